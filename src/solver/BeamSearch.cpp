// The beam search. Strong lines in this game gather one colour into a single large block while the
// others are taken out around it, so one colour is held back: the cheap evaluation counts what it
// could score whole, and the playouts leave it for last.
#include "BeamSearch.h"

#include <algorithm>

namespace {

// What the held-back colour could score as one block, and a charge when some colour has a single
// square left: no take-out can remove it, so the board cannot be cleared.
double ColourValue(ScoringRule rule, const std::uint8_t* counts, int heldBack, double weight) {
    bool stranded = false;
    for (int colour = 1; colour <= colourCount; ++colour)
        stranded = stranded || counts[colour] == 1;
    const int count = counts[heldBack];
    double value = count >= 2 ? weight * RulePoints(rule, count) : 0.0;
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

void CountsOf(const Position& position, std::uint8_t* counts) {
    for (int colour = 0; colour <= colourCount; ++colour)
        counts[colour] = static_cast<std::uint8_t>(position.Count(colour));
}

} // namespace

// Xorshift: small and fast, for the playouts' ties and the evaluation's spread; in [-0.5, 0.5).
double BeamSearch::Spread() {
    spread ^= spread << 13;
    spread ^= spread >> 7;
    spread ^= spread << 17;
    return double(spread >> 11) * (1.0 / 9007199254740992.0) - 0.5;
}

int BeamSearch::HeldBack(const Position& root, const BeamSettings& settings) {
    if (settings.heldBack >= 1 && settings.heldBack <= colourCount) return settings.heldBack;
    int most = 1;
    for (int colour = 2; colour <= colourCount; ++colour)
        if (root.Count(colour) > root.Count(most)) most = colour;
    return most;
}

// Greedy: the largest block of another colour than the held-back one (ties and near ties by
// chance); the held-back colour only when nothing else is left, and then its smallest block, which
// frees the squares it traps and keeps the rest of the colour together.
BeamSearch::Ending BeamSearch::PlayOut(Position position, int score, int moves, bool bounded) {
    playout.clear();
    const double tieSpread = 1.0 + settings.noise * 4.0;
    // How far chance can lift a block's weight above its size.
    const double reach = 0.5 * tieSpread;
    while (true) {
        ++expanded;
        // The colours with the most joined squares first: once a block is found, a colour with
        // fewer joined squares than it cannot hold a larger one and is not looked at.
        SquareMask joined[colourCount];
        int joinedCount[colourCount];
        int order[colourCount];
        int colours = 0;
        for (int colour = 1; colour <= colourCount; ++colour) {
            if (colour == heldBack || position.Count(colour) < 2) continue;
            const SquareMask mask = position.Joined(colour);
            const int count = mask.Count();
            if (count == 0) continue;
            int at = colours++;
            for (; at > 0 && joinedCount[at - 1] < count; --at) {
                joined[at] = joined[at - 1];
                joinedCount[at] = joinedCount[at - 1];
                order[at] = order[at - 1];
            }
            joined[at] = mask;
            joinedCount[at] = count;
            order[at] = colour;
        }
        double pickWeight = -1;
        int pickColour = 0;
        SquareMask pick;
        for (int index = 0; index < colours; ++index) {
            const int colour = order[index];
            const SquareMask& squares = position.Squares(colour);
            SquareMask left = joined[index];
            int count = joinedCount[index];
            while (count > 0 && count + reach > pickWeight) {
                SquareMask seed;
                seed.Set(left.Lowest());
                const SquareMask block = seed.GrownIn(squares);
                const int size = block.Count();
                left = Without(left, block);
                count -= size;
                if (bounded && (size < settings.firstMin || size > settings.firstMax)) continue;
                const double weight = size + tieSpread * Spread();
                if (weight > pickWeight) {
                    pickWeight = weight;
                    pickColour = colour;
                    pick = block;
                }
            }
        }
        if (pickColour == 0 && position.Count(heldBack) >= 2) {
            const SquareMask& squares = position.Squares(heldBack);
            SquareMask left = position.Joined(heldBack);
            int smallest = 0;
            while (!left.Empty() && smallest != 2) {
                SquareMask seed;
                seed.Set(left.Lowest());
                const SquareMask block = seed.GrownIn(squares);
                const int size = block.Count();
                left = Without(left, block);
                if (bounded && (size < settings.firstMin || size > settings.firstMax)) continue;
                if (smallest == 0 || size < smallest) {
                    smallest = size;
                    pick = block;
                    pickColour = heldBack;
                }
            }
        }
        bounded = false;
        if (pickColour == 0) break;
        playout.push_back(static_cast<std::uint16_t>(pick.Lowest() + Position::border));
        score += RulePoints(settings.rule, position.TakeOutBlock(pickColour, pick));
        ++moves;
    }
    if (position.Empty()) score += RuleClearBonus(settings.rule, moves);
    return {score, position.Empty()};
}

SolverLine BeamSearch::MakeLine(int score, bool cleared, std::int32_t trail,
                                const std::uint16_t* extra, int extraCount) const {
    std::vector<std::uint16_t> squares;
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

SolverLine BeamSearch::Greedy(const Position& root, const BeamSettings& chosen) {
    settings = chosen;
    heldBack = HeldBack(root, settings);
    spread = settings.seed * 0x9e3779b97f4a7c15ull + 0x2545f4914f6cdd1dull;
    trails.clear();
    const Ending ending = PlayOut(root, 0, 0, true);
    return MakeLine(ending.score, ending.cleared, -1, playout.data(),
                    static_cast<int>(playout.size()));
}

bool BeamSearch::Run(const Position& root, const BeamSettings& chosen,
                     const std::atomic<bool>& stop,
                     const std::function<void(const SolverLine&)>& found) {
    settings = chosen;
    heldBack = HeldBack(root, settings);
    spread = settings.seed * 0x9e3779b97f4a7c15ull + 0x2545f4914f6cdd1dull;
    Spread();
    const int width = std::max(1, settings.width);
    const ScoringRule rule = settings.rule;

    PositionBlocks blocks;
    root.FindMoves(blocks);
    ++expanded;
    layer.clear();
    trails.clear();
    layer.push_back({root, 0, -1, 0, 0, BlockValue(rule, blocks)});
    int bestScore = INT32_MIN;
    int depth = 0;
    exhaustive = settings.dropRepeats;
    const auto report = [&](int score, bool cleared, std::int32_t trail, const std::uint16_t* extra,
                            int extraCount) {
        if (score <= bestScore) return;
        bestScore = score;
        found(MakeLine(score, cleared, trail, extra, extraCount));
    };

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
                if (depth == 0 &&
                    (block.size < settings.firstMin || block.size > settings.firstMax))
                    continue;
                any = true;
                const int points = RulePoints(rule, block.size);
                counts[block.colour] = static_cast<std::uint8_t>(counts[block.colour] - block.size);
                // The child's blocks are guessed from the parent's: all but the one taken out.
                double value = entry.score + points +
                               ColourValue(rule, counts, heldBack, settings.colourWeight) +
                               settings.blockWeight * (entry.blocks - points);
                counts[block.colour] = static_cast<std::uint8_t>(counts[block.colour] + block.size);
                if (spreadScale > 0) value += spreadScale * Spread();
                candidates.push_back({value, static_cast<std::int32_t>(parent), block.square});
            }
            if (!any) {
                const bool cleared = entry.position.Empty();
                report(entry.score + (cleared ? RuleClearBonus(rule, depth) : 0), cleared,
                       entry.trail, nullptr, 0);
            }
        }
        if (candidates.empty()) break;
        const std::size_t sampled = static_cast<std::size_t>(width) *
                                    static_cast<std::size_t>(std::max(1, settings.overSample));
        const auto better = [](const Candidate& a, const Candidate& b) {
            return a.value > b.value;
        };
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
        while (tableSize < candidates.size() * 2)
            tableSize <<= 1;
        if (settings.dropRepeats) {
            seen.assign(tableSize, 0);
            seenAt.resize(tableSize);
        }
        next.clear();
        for (const Candidate& candidate : candidates) {
            if (stop.load(std::memory_order_relaxed)) return false;
            const Entry& parent = layer[static_cast<std::size_t>(candidate.parent)];
            Entry child{parent.position,  parent.score,    candidate.parent,
                        candidate.square, candidate.value, 0};
            const int size = child.position.TakeOut(candidate.square);
            child.score += RulePoints(rule, size);
            if (settings.dropRepeats) {
                const std::uint64_t hash = child.position.Hash() | 1;
                std::size_t slot = hash & (tableSize - 1);
                while (seen[slot] != 0 && seen[slot] != hash)
                    slot = (slot + 1) & (tableSize - 1);
                if (seen[slot] == hash) {
                    // One position reached twice: the line with more points so far stays, since
                    // both have the same future.
                    Entry& kept = next[static_cast<std::size_t>(seenAt[slot])];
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
            child.position.FindMoves(blocks);
            ++expanded;
            child.blocks = BlockValue(rule, blocks);
            if (settings.playouts) {
                const Ending ending = PlayOut(child.position, child.score, depth + 1, false);
                // The blocks break ties between equal playouts.
                child.value = ending.score + 0.01 * child.blocks;
                if (ending.score > bestScore) {
                    moves.assign(1, candidate.square);
                    moves.insert(moves.end(), playout.begin(), playout.end());
                    report(ending.score, ending.cleared, parent.trail, moves.data(),
                           static_cast<int>(moves.size()));
                }
            } else {
                std::uint8_t counts[colourCount + 1];
                CountsOf(child.position, counts);
                child.value = child.score +
                              ColourValue(rule, counts, heldBack, settings.colourWeight) +
                              settings.blockWeight * child.blocks;
            }
            next.push_back(child);
        }
        if (next.size() > static_cast<std::size_t>(width)) {
            exhaustive = false;
            std::nth_element(next.begin(), next.begin() + width, next.end(),
                             [](const Entry& a, const Entry& b) { return a.value > b.value; });
            next.resize(static_cast<std::size_t>(width));
        }
        for (Entry& child : next) {
            trails.push_back({layer[static_cast<std::size_t>(child.trail)].trail, child.square});
            child.trail = static_cast<std::int32_t>(trails.size() - 1);
        }
        layer.swap(next);
        ++depth;
    }
    return true;
}
