// The clearability check: a proof by exhaustion on small boards, the solver under Remover's
// scoring (which prizes a cleared board above all) on large ones.
#include "Clearability.h"

#include "LineReplay.h"
#include "Position.h"
#include "Solver.h"

#include <chrono>
#include <unordered_set>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Two independent 64-bit hashes, so that a proof never rests on one hash colliding.
struct Key {
    std::uint64_t first;
    std::uint64_t second;
    bool operator==(const Key&) const = default;
};
struct KeyHash {
    std::size_t operator()(const Key& key) const { return key.first; }
};

class Exhaustion {
  public:
    Exhaustion(std::uint64_t limit, Clock::time_point deadline, const std::atomic<bool>* cancel)
        : limit(limit), deadline(deadline), cancel(cancel) {}

    // True when some line from `position` clears it; the line's squares are left in `line`, last
    // move first. `complete` turns false when the search gave up on the way.
    bool Clears(const Position& position) {
        if (position.Empty()) return true;
        if (Stranded(position)) return false;
        const Key key{position.Hash(), position.HashAgain()};
        if (dead.count(key)) return false;
        if (++visited > limit || ((visited & 1023) == 0 && Stopped())) {
            complete = false;
            return false;
        }
        PositionBlocks blocks;
        position.FindMoves(blocks);
        for (int index = 0; index < blocks.count && complete; ++index) {
            if (blocks.blocks[index].size < 2) continue;
            Position child = position;
            child.TakeOut(blocks.blocks[index].square);
            if (Clears(child)) {
                line.push_back(blocks.blocks[index].square);
                return true;
            }
        }
        if (complete) dead.insert(key);
        return false;
    }

    bool complete = true;
    std::uint64_t visited = 0;
    std::vector<std::uint16_t> line;

  private:
    static bool Stranded(const Position& position) {
        for (int colour = 1; colour <= colourCount; ++colour)
            if (position.Count(colour) == 1) return true;
        return false;
    }
    bool Stopped() const { return (cancel && cancel->load()) || Clock::now() >= deadline; }

    std::uint64_t limit;
    Clock::time_point deadline;
    const std::atomic<bool>* cancel;
    std::unordered_set<Key, KeyHash> dead;
};

// The line of squares as moves of the game, replayed from the first.
SolverLine LineOf(const std::vector<std::uint16_t>& lastFirst) {
    SolverLine line;
    for (auto square = lastFirst.rbegin(); square != lastFirst.rend(); ++square)
        line.moves.push_back({static_cast<std::int8_t>(Position::ColumnOf(*square)),
                              static_cast<std::int8_t>(Position::RowOf(*square))});
    return line;
}

} // namespace

ClearCheck CheckClearable(const ClearRequest& request, const std::atomic<bool>* cancel) {
    ClearCheck check;
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(request.seconds));
    const Position root = Position::FromBoard(request.board);
    // A clearing line is checked by the board library before it is believed.
    const auto accept = [&](const SolverLine& candidate) {
        const auto replay = ReplayLine(request.board, candidate.moves, ScoringRule::Remover);
        if (!replay || !replay->cleared) return false;
        check.answer = ClearAnswer::Clearable;
        check.line = candidate;
        check.line.score = replay->score;
        check.line.cleared = true;
        return true;
    };

    // Lines found quickly settle most boards that can be cleared.
    {
        Solver solver;
        SolveRequest quick;
        quick.board = request.board;
        quick.rule = ScoringRule::Remover;
        quick.seconds = std::min(request.seconds * 0.1, 0.3);
        quick.threads = request.threads;
        quick.cancel = cancel;
        const SolveResult result = solver.Solve(quick);
        if (result.found && result.line.cleared && accept(result.line)) return check;
    }

    Exhaustion exhaustion(request.positionLimit, deadline, cancel);
    const bool clears = exhaustion.Clears(root);
    check.positions = exhaustion.visited;
    if (clears) {
        if (accept(LineOf(exhaustion.line))) return check;
    } else if (exhaustion.complete) {
        check.answer = ClearAnswer::NotClearable;
        return check;
    }

    // No proof: the rest of the time goes to the solver, cancellable.
    const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
    if (left <= 0 || (cancel && cancel->load())) return check;
    Solver solver;
    SolveRequest rest;
    rest.board = request.board;
    rest.rule = ScoringRule::Remover;
    rest.seconds = left;
    rest.threads = request.threads;
    rest.seed = 2;
    rest.cancel = cancel;
    const SolveResult result = solver.Solve(rest);
    if (result.found && result.line.cleared) accept(result.line);
    return check;
}
