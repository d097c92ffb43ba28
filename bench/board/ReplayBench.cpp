// The cost of checking a published result: GameLine::Check over seeded whole games of each type,
// the player's blocks drawn at random (Turn Play's computer searching every one of its moves).
#include "BoardNumber.h"
#include "GameLine.h"
#include "Rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

GameLine PlayedLine(int gameType, std::uint32_t board, std::mt19937& random) {
    GameState state;
    state.gameType = gameType;
    NewGame(state, board);
    for (;;) {
        Node& live = state.live;
        if (state.playerTurn) {
            std::vector<std::int32_t> starts;
            for (int cell = 0; cell < boardCells; ++cell) {
                if (live.board[cell] == 0) continue;
                live.cells.clear();
                ClearVisitMarks();
                const int n = FloodFill(live, cell, live.board[cell], 1);
                if (n >= live.minBlock && n <= live.maxBlock) starts.push_back(cell);
            }
            if (starts.empty()) break;
            const std::int32_t cell = starts[random() % starts.size()];
            live.cells.clear();
            ClearVisitMarks();
            FloodFill(live, cell, live.board[cell], 1);
        } else {
            ChooseComputerBlock(state);
        }
        if (!TakeOutBlock(state) || FinishMove(state).next == NextMove::GameOver) break;
    }
    GameLine line;
    line.gameType = gameType;
    line.board = board;
    line.moves = ::PlayedLine(state);
    return line;
}

// Checks 200 seeded lines of the game type once each; reports the mean and the slowest check
// and the take-outs of the longest line.
void BM_CheckLines(benchmark::State& state) {
    const int gameType = static_cast<int>(state.range(0));
    std::mt19937 random(20270104);
    std::vector<GameLine> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(PlayedLine(gameType, random() % boardNumberLimit, random));
    double slowest = 0, total = 0;
    std::size_t longest = 0;
    for (auto _ : state) {
        for (const GameLine& line : lines) {
            const auto start = std::chrono::steady_clock::now();
            const GameLine::Outcome outcome = line.Check();
            const std::chrono::duration<double, std::micro> spent =
                std::chrono::steady_clock::now() - start;
            benchmark::DoNotOptimize(outcome.playerScore);
            if (outcome.status != GameLine::Replay::ok) state.SkipWithError("a line was refused");
            slowest = std::max(slowest, spent.count());
            total += spent.count();
            longest = std::max(longest, line.moves.size());
        }
    }
    state.counters["mean_us"] = total / static_cast<double>(lines.size() * state.iterations());
    state.counters["slowest_us"] = slowest;
    state.counters["longest_line"] = static_cast<double>(longest);
}
BENCHMARK(BM_CheckLines)
    ->Arg(gameCollector)
    ->Arg(gameRemover)
    ->Arg(gameTurnPlay)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
