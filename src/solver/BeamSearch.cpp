// The beam search. Strong lines in this game gather one colour into a single large block while the
// others are taken out around it, so one colour is held back: the cheap evaluation counts what it
// could score whole, and the playouts leave it for last.
#include "BeamSearch.h"

#include "LayerWorkers.h"

#include <algorithm>

namespace {

// What the held-back colour could score as one block, and a charge when some colour has a single
// square left: no take-out can remove it, so the board cannot be cleared.
double ColourValue(ScoringRule rule, const std::uint8_t* counts, int heldBack, double weight) {
    // Exactly one square counts as stranded; a colour already gone (count 0) does not.
    bool stranded = false;
    for (int colour = 1; colour <= colourCount; ++colour)
        stranded = stranded || counts[colour] == 1;
    const int count = counts[heldBack];
    double value = count >= 2 ? weight * RulePoints(rule, count) : 0.0;
    // The charge is the clearing bonus for zero take-outs, since this function is not told the
    // depth.
    if (stranded) value -= RuleClearBonus(rule, 0);
    return value;
}

// What the blocks of a position could score if each were taken out as it stands.
double BlockValue(ScoringRule rule, const PositionBlocks& blocks) {
    double value = 0;
    for (int index = 0; index < blocks.count; ++index)
        if (blocks.blocks[index].size >= 2) value += RulePoints(rule, blocks.blocks[index].size);
    return value;
}

// Writes indices 0 to colourCount, so the caller's array needs colourCount + 1 entries.
void CountsOf(const Position& position, std::uint8_t* counts) {
    for (int colour = 0; colour <= colourCount; ++colour)
        counts[colour] = static_cast<std::uint8_t>(position.Count(colour));
}

} // namespace

// Xorshift: small and fast, for the evaluation's spread; in [-0.5, 0.5).
double BeamSearch::Spread() {
    spread ^= spread << 13;
    spread ^= spread >> 7;
    spread ^= spread << 17;
    // The shift leaves the top 53 bits, which a double holds exactly; the factor is 2^-53, so the
    // quotient stays below 1 before 0.5 is taken off.
    return double(spread >> 11) * (1.0 / 9007199254740992.0) - 0.5;
}

// A setting outside 1 .. colourCount falls back to the most common colour. The comparison is
// strict, so a tie goes to the lower number: counts 12, 15, 15 give colour 2.
int BeamSearch::HeldBack(const Position& root, const BeamSettings& settings) {
    if (settings.heldBack >= 1 && settings.heldBack <= colourCount) return settings.heldBack;
    int most = 1;
    for (int colour = 2; colour <= colourCount; ++colour)
        if (root.Count(colour) > root.Count(most)) most = colour;
    return most;
}

// The trail holds only the moves up to some beam position; a playout's moves come in `extra` and
// are appended in playing order. A trail of -1 contributes nothing.
SolverLine BeamSearch::MakeLine(int score, bool cleared, std::int32_t trail,
                                const std::uint16_t* extra, int extraCount) const {
    std::vector<std::uint16_t> squares;
    // Each trail entry knows only its predecessor, so the squares come out last move first and are
    // reversed afterwards.
    for (std::int32_t at = trail; at >= 0; at = trails[static_cast<std::size_t>(at)].previous)
        squares.push_back(trails[static_cast<std::size_t>(at)].square);
    std::reverse(squares.begin(), squares.end());
    squares.insert(squares.end(), extra, extra + extraCount);
    SolverLine line;
    line.score = score;
    line.cleared = cleared;
    line.moves.reserve(squares.size());
    for (const std::uint16_t square : squares)
        line.moves.push_back({static_cast<std::int8_t>(Position::ColumnOf(square)),
                              static_cast<std::int8_t>(Position::RowOf(square))});
    return line;
}

// Overwrites the settings, the held-back colour and the trails that Run works with, so it must not
// be called on an object whose Run is still going.
SolverLine BeamSearch::Greedy(const Position& root, const BeamSettings& chosen) {
    settings = chosen;
    heldBack = HeldBack(root, settings);
    Prepare(1);
    trails.clear();
    const PlayoutEnding ending = playouts[0].Run(root, 0, 0, true);
    const std::vector<std::uint16_t>& moves = playouts[0].Moves();
    return MakeLine(ending.score, ending.cleared, -1, moves.data(), static_cast<int>(moves.size()));
}

// Needs settings and heldBack to be set already, because both are handed to the playouts. The
// playouts only grow in number, which keeps the counts that Expanded sums.
void BeamSearch::Prepare(int workerCount) {
    spread = settings.seed * 0x9e3779b97f4a7c15ull + 0x2545f4914f6cdd1dull;
    Spread();
    if (playouts.size() < static_cast<std::size_t>(workerCount))
        playouts.resize(static_cast<std::size_t>(workerCount));
    bests.resize(playouts.size());
    // Each worker gets its own seed, so that noisy playouts differ between them: seed 1 gives 1,
    // 7920, 15839 and so on.
    for (std::size_t worker = 0; worker < playouts.size(); ++worker)
        playouts[worker].Prepare(settings.rule, heldBack, settings.noise, settings.firstMin,
                                 settings.firstMax, settings.seed + 7919u * worker);
}

std::uint64_t BeamSearch::Expanded() const {
    std::uint64_t total = expanded;
    for (const Playout& playout : playouts)
        total += playout.Expanded();
    return total;
}

// Each pass of the loop makes one take-out: expand the layer into candidates, cut them by the
// cheap value, build the children without repeats, value them, cut to `width`, and record the
// survivors' moves. `found` is called only on the calling thread, never from a worker.
bool BeamSearch::Run(const Position& root, const BeamSettings& chosen,
                     const std::atomic<bool>& stop,
                     const std::function<void(const SolverLine&)>& found) {
    settings = chosen;
    heldBack = HeldBack(root, settings);
    Prepare(workers ? workers->Count() : 1);
    // At least one position must survive each cut, or the beam would end before reaching a
    // finished line.
    const int width = std::max(1, settings.width);
    const ScoringRule rule = settings.rule;

    PositionBlocks blocks;
    root.FindMoves(blocks);
    ++expanded;
    layer.clear();
    trails.clear();
    layer.push_back({root, 0, -1, 0, 0, BlockValue(rule, blocks)});
    // Lower than any real score, so the first complete line is reported even if its score is
    // negative.
    int bestScore = INT32_MIN;
    int depth = 0;
    exhaustive = settings.dropRepeats;
    // The only place where bestScore rises. Equal scores are not reported again.
    const auto report = [&](int score, bool cleared, std::int32_t trail, const std::uint16_t* extra,
                            int extraCount) {
        if (score <= bestScore) return;
        bestScore = score;
        found(MakeLine(score, cleared, trail, extra, extraCount));
    };

    // The noise is measured against the points of a block of eight. If that were worth 36, noise
    // 0.1 would shift a value by at most 1.8 either way.
    const double spreadScale =
        settings.noise * std::max(1.0, static_cast<double>(RulePoints(rule, 8)));
    std::vector<std::uint16_t> moves;
    while (!layer.empty()) {
        candidates.clear();
        for (std::size_t parent = 0; parent < layer.size(); ++parent) {
            if ((parent & 15) == 0 && stop.load(std::memory_order_relaxed)) return false;
            const Entry& entry = layer[parent];
            entry.position.FindMoves(blocks);
            ++expanded;
            bool any = false;
            std::uint8_t counts[colourCount + 1];
            CountsOf(entry.position, counts);
            for (int index = 0; index < blocks.count; ++index) {
                const PositionBlock& block = blocks.blocks[index];
                if (block.size < 2) continue;
                // The size bounds apply to the first take-out of the beam alone; deeper layers
                // accept every block of two or more.
                if (depth == 0 &&
                    (block.size < settings.firstMin || block.size > settings.firstMax))
                    continue;
                any = true;
                // With a parent score of 40, blocks worth 30 and a block worth 16, the child is
                // guessed at 56 points so far plus 14 in remaining blocks (at weight 1), plus the
                // colour value. Blocks that merge after the take-out are not seen until the child
                // is built.
                const int points = RulePoints(rule, block.size);
                counts[block.colour] = static_cast<std::uint8_t>(counts[block.colour] - block.size);
                // The child's blocks are guessed from the parent's: all but the one taken out.
                double value = entry.score + points +
                               ColourValue(rule, counts, heldBack, settings.colourWeight) +
                               settings.blockWeight * (entry.blocks - points);
                // One counts array serves all blocks of this parent, so the take-out is undone
                // before the next block is tried.
                counts[block.colour] = static_cast<std::uint8_t>(counts[block.colour] + block.size);
                if (spreadScale > 0) value += spreadScale * Spread();
                candidates.push_back({value, static_cast<std::int32_t>(parent), block.square});
            }
            // A finished position: its line is complete. At the root this also happens when no
            // block fits the size bounds, and the line then has no moves.
            if (!any) {
                const bool cleared = entry.position.Empty();
                // Depth equals the take-outs made since the root, because each layer adds exactly
                // one.
                report(entry.score +
                           (cleared ? RuleClearBonus(rule, depth + settings.movesBefore) : 0),
                       cleared, entry.trail, nullptr, 0);
            }
        }
        if (candidates.empty()) break;
        const std::size_t sampled = static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(std::max(1, settings.overSample));
        const auto better = [](const Candidate& a, const Candidate& b) {
            return a.value > b.value;
        };
        // Anything cut here might have led to the best line, so the beam can no longer claim to be
        // exhaustive.
        if (candidates.size() > sampled) {
            exhaustive = false;
            std::nth_element(candidates.begin(), candidates.begin() + static_cast<long>(sampled),
                             candidates.end(), better);
            candidates.resize(sampled);
        }
        // Best first, so that of two children with one position the better valued one stays.
        std::sort(candidates.begin(), candidates.end(), better);
        // Open addressing over the hashes of this layer; a table at most half full.
        std::size_t tableSize = 16;
        // The size stays a power of two so that a mask can wrap the slot: 100 candidates give 256.
        // The empty slots guarantee that probing ends.
        while (tableSize < candidates.size() * 2)
            tableSize <<= 1;
        if (settings.dropRepeats) {
            // Only `seen` needs zeroing; seenAt is read solely where `seen` holds a hash.
            seen.assign(tableSize, 0);
            seenAt.resize(tableSize);
        }
        next.clear();
        for (std::size_t index = 0; index < candidates.size(); ++index) {
            if ((index & 63) == 0 && stop.load(std::memory_order_relaxed)) return false;
            const Candidate& candidate = candidates[index];
            const Entry& parent = layer[static_cast<std::size_t>(candidate.parent)];
            // Until the survivors are recorded, the child's trail field holds its parent's index
            // in `layer`.
            Entry child{parent.position,  parent.score,    candidate.parent,
                        candidate.square, candidate.value, 0};
            const int size = child.position.TakeOut(candidate.square);
            child.score += RulePoints(rule, size);
            if (settings.dropRepeats) {
                // Zero marks an empty slot, so the lowest bit is set to keep every hash nonzero.
                // Positions are matched by this hash alone.
                const std::uint64_t hash = child.position.Hash() | 1;
                std::size_t slot = hash & (tableSize - 1);
                while (seen[slot] != 0 && seen[slot] != hash)
                    slot = (slot + 1) & (tableSize - 1);
                if (seen[slot] == hash) {
                    // One position reached twice: the line with more points so far stays, since
                    // both have the same future.
                    Entry& kept = next[static_cast<std::size_t>(seenAt[slot])];
                    // The position is the same, so only the way to it changes; the value is
                    // computed later from the new score.
                    if (child.score > kept.score) {
                        kept.score = child.score;
                        kept.trail = child.trail;
                        kept.square = child.square;
                    }
                    continue;
                }
                seen[slot] = hash;
                seenAt[slot] = static_cast<std::int32_t>(next.size());
            }
            next.push_back(child);
        }
        // Each child is valued by its playout, on every worker at once; each worker keeps the
        // best line it played.
        for (Best& best : bests)
            best.score = INT32_MIN;
        // May run on several threads at once: each call writes only its own child and its worker's
        // playout and best, while bestScore and the size of `next` stay fixed until all are done.
        const auto value = [&](int worker, std::size_t index) {
            // Leaves the child without a fresh value, which is why `stop` is tested again before
            // the ranking.
            if (stop.load(std::memory_order_relaxed)) return;
            Entry& child = next[index];
            PositionBlocks childBlocks;
            child.position.FindMoves(childBlocks);
            child.blocks = BlockValue(rule, childBlocks);
            if (!settings.playouts) {
                std::uint8_t counts[colourCount + 1];
                CountsOf(child.position, counts);
                child.value = child.score +
                              ColourValue(rule, counts, heldBack, settings.colourWeight) +
                              settings.blockWeight * child.blocks;
                return;
            }
            Playout& playout = playouts[static_cast<std::size_t>(worker)];
            const PlayoutEnding ending =
                playout.Run(child.position, child.score, depth + 1 + settings.movesBefore, false);
            // The blocks break ties between equal playouts.
            child.value = ending.score + 0.01 * child.blocks;
            Best& best = bests[static_cast<std::size_t>(worker)];
            // Moves are copied only for a line that beats both this worker's best and the beam's.
            if (ending.score > best.score && ending.score > bestScore) {
                best.score = ending.score;
                best.cleared = ending.cleared;
                best.child = index;
                best.moves = playout.Moves();
            }
        };
        // Small layers stay on the calling thread as worker 0: with 8 workers, fewer than 16
        // children are not shared out.
        if (workers && next.size() >= 2 * static_cast<std::size_t>(workers->Count()))
            workers->ForEach(next.size(), value);
        else
            for (std::size_t index = 0; index < next.size(); ++index)
                value(0, index);
        for (const Best& best : bests) {
            if (best.score <= bestScore) continue;
            const Entry& child = next[best.child];
            // The child's own move is not in `trails` yet, so it goes in front of the playout's
            // moves, and the line continues from the parent's trail.
            moves.assign(1, child.square);
            moves.insert(moves.end(), best.moves.begin(), best.moves.end());
            report(best.score, best.cleared, layer[static_cast<std::size_t>(child.trail)].trail,
                   moves.data(), static_cast<int>(moves.size()));
        }
        if (stop.load(std::memory_order_relaxed)) return false;
        if (next.size() > static_cast<std::size_t>(width)) {
            exhaustive = false;
            std::nth_element(next.begin(), next.begin() + width, next.end(),
                             [](const Entry& a, const Entry& b) { return a.value > b.value; });
            next.resize(static_cast<std::size_t>(width));
        }
        // Done after the cut, so `trails` grows by at most `width` a layer, and before the swap,
        // since the parents' trails are read from `layer`.
        for (Entry& child : next) {
            trails.push_back({layer[static_cast<std::size_t>(child.trail)].trail, child.square});
            child.trail = static_cast<std::int32_t>(trails.size() - 1);
        }
        layer.swap(next);
        ++depth;
    }
    return true;
}
