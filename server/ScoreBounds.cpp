// ScoreBounds: the reachable final scores per game type, computed once from BlockPoints and the
// board size by small dynamic programmes over the squares a game can take out.
#include "ScoreBounds.h"

#include "Cubes.h"
#include "Rules.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int smallestBlock = 2;

// The most points that blocks of smallestBlock or more squares, taken out of at most boardCells
// squares, can add up to: the best partition of the board.
std::int64_t BestPartition(GameType gameType) {
    std::vector<std::int64_t> best(boardCells + 1, 0);
    for (int used = smallestBlock; used <= boardCells; ++used) {
        for (int n = smallestBlock; n <= used; ++n)
            best[used] = std::max(best[used], best[used - n] + BlockPoints(n, gameType));
    }
    return best[boardCells];
}

// Turn Play: the turn with turnCount t allows blocks of 2 ... t / 2 + 2 squares, each block of a
// turn larger than the one before, and every turn takes out at least one block (a side without a
// block at its turn's start ends the game). A player who is not behind adds the computer's points,
// so the final score is at most every point of the game: the best sum over such turns.
std::int64_t BestTurnPlay() {
    constexpr std::int64_t none = -1;
    // best[c]: the most points of the turns so far taking out exactly c squares.
    std::vector<std::int64_t> best(boardCells + 1, none);
    best[0] = 0;
    std::int64_t highest = 0;
    for (int turn = 0; 2 * (turn + 1) <= boardCells; ++turn) {
        const int largest = turn / 2 + smallestBlock;
        // One turn's blocks: distinct sizes 2 ... largest, at least one; most points per squares.
        std::vector<std::int64_t> turnBest(boardCells + 1, none);
        turnBest[0] = 0;
        for (int n = smallestBlock; n <= largest; ++n) {
            for (int c = boardCells; c >= n; --c) {
                if (turnBest[c - n] != none)
                    turnBest[c] =
                        std::max(turnBest[c], turnBest[c - n] + BlockPoints(n, GameType::TurnPlay));
            }
        }
        std::vector<std::int64_t> next(boardCells + 1, none);
        for (int c = 0; c <= boardCells; ++c) {
            if (best[c] == none) continue;
            for (int t = smallestBlock; c + t <= boardCells; ++t) {
                if (turnBest[t] != none) next[c + t] = std::max(next[c + t], best[c] + turnBest[t]);
            }
        }
        best = std::move(next);
        for (const std::int64_t points : best)
            highest = std::max(highest, points);
    }
    return highest;
}

// Remover: every square is worth the same, so the points depend only on how many squares were
// taken out; clearing the board adds clearBonus less clearBonusPerMove per take-out.
bool RemoverReachable(std::int64_t score) {
    for (int taken = 0; taken < boardCells; ++taken) {
        if (taken == 1) continue; // the smallest block has two squares
        if (score == BlockPoints(taken, GameType::Remover)) return true;
    }
    const std::int64_t cleared = BlockPoints(boardCells, GameType::Remover);
    for (int moves = 1; moves * smallestBlock <= boardCells; ++moves) {
        if (score == cleared + clearBonus - static_cast<std::int64_t>(clearBonusPerMove) * moves)
            return true;
    }
    return false;
}

std::int64_t RemoverHighest() {
    const std::int64_t cleared =
        BlockPoints(boardCells, GameType::Remover) + clearBonus - clearBonusPerMove;
    return std::max(cleared,
                    static_cast<std::int64_t>(BlockPoints(boardCells - 1, GameType::Remover)));
}

} // namespace

std::int64_t ScoreBounds::Highest(GameType gameType) {
    static const std::int64_t collector = BestPartition(GameType::Collector);
    static const std::int64_t remover = RemoverHighest();
    static const std::int64_t turnPlay = BestTurnPlay();
    switch (gameType) {
    case GameType::Collector:
        break;
    case GameType::Remover:
        return remover;
    case GameType::TurnPlay:
        return turnPlay;
    }
    return collector;
}

bool ScoreBounds::IsReachable(GameType gameType, std::int64_t score) {
    if (score < 0 || score > Highest(gameType)) return false;
    return gameType != GameType::Remover || RemoverReachable(score);
}
