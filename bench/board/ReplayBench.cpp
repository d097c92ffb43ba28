// The cost of checking a published result: GameLine::Check over seeded whole games of each type,
// the player's blocks drawn at random (Turn Play's computer searching every one of its moves), as
// the results service's suites play them.
#include "BoardNumber.h"
#include "GameLine.h"
#include "HonestGames.h"
#include "Rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <vector>

namespace {

// Checks 200 seeded lines of the game type once each; reports the mean and the slowest check
// and the take-outs of the longest line.
void BM_CheckLines(benchmark::State& state) {
    const GameType gameType = static_cast<GameType>(state.range(0));
    std::mt19937 random(20270104);
    std::vector<GameLine> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back(LineOf(PlayedGame(gameType, random() % boardNumberLimit, random)));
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
    ->Arg(GameTypeNumber(GameType::Collector))
    ->Arg(GameTypeNumber(GameType::Remover))
    ->Arg(GameTypeNumber(GameType::TurnPlay))
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
