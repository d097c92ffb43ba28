// Benchmarks of the board: FloodFill, CountMoves and TakeOut on full boards, and 200 seeded Turn
// Play games with the computer's search on both sides, timing the whole-tree and the depth-first
// choice on every move and counting the heap each one holds at its peak.
#include "Cubes.h"
#include "Opponent.h"
#include "Rules.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <string>
#include <vector>

// Every heap block carries its size in front of it, so that the bytes alive and their peak can be
// followed through a search.
namespace {

std::size_t liveBytes = 0;
std::size_t peakBytes = 0;
constexpr std::size_t header = alignof(std::max_align_t);

void* Allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + header));
    if (block == nullptr) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    liveBytes += size;
    peakBytes = std::max(peakBytes, liveBytes);
    return block + header;
}

void Free(void* pointer) noexcept {
    if (pointer == nullptr) return;
    auto* block = static_cast<unsigned char*>(pointer) - header;
    liveBytes -= *reinterpret_cast<std::size_t*>(block);
    std::free(block);
}

} // namespace

void* operator new(std::size_t size) {
    return Allocate(size);
}
void* operator new[](std::size_t size) {
    return Allocate(size);
}
void operator delete(void* pointer) noexcept {
    Free(pointer);
}
void operator delete[](void* pointer) noexcept {
    Free(pointer);
}
void operator delete(void* pointer, std::size_t) noexcept {
    Free(pointer);
}
void operator delete[](void* pointer, std::size_t) noexcept {
    Free(pointer);
}

namespace {

Node FullBoard(std::uint32_t seed) {
    SeedRandom(seed);
    Node node;
    std::array<std::int32_t, colourCount> counts{};
    FillRandom(node.board, counts);
    node.minBlock = 2;
    node.maxBlock = unboundedBlock;
    return node;
}

void BM_FloodFillWholeBoard(benchmark::State& state) {
    Node node = FullBoard(1);
    node.cells.reserve(boardCells);
    for (auto _ : state) {
        // Every block of the board, one after another, as a search level does.
        ClearVisitMarks();
        node.cells.clear();
        int mark = 1;
        for (int cell = 0; cell < boardCells; ++cell) {
            if (FloodFill(node, cell, node.board[cell], static_cast<std::uint8_t>(mark)) > 0)
                ++mark;
        }
        benchmark::DoNotOptimize(node.cells.data());
    }
}
BENCHMARK(BM_FloodFillWholeBoard);

void BM_CountMovesFullBoard(benchmark::State& state) {
    Node node = FullBoard(2);
    node.cells.reserve(boardCells);
    for (auto _ : state)
        benchmark::DoNotOptimize(CountMoves(node));
}
BENCHMARK(BM_CountMovesFullBoard);

void BM_TakeOut(benchmark::State& state) {
    // A pair at the bottom left: the most squares fall and every column moves when it empties.
    Node start = FullBoard(3);
    start.board[14 * boardColumns] = start.board[13 * boardColumns] = 1;
    ClearVisitMarks();
    FloodFill(start, 14 * boardColumns, 1, 1);
    Node node = start;
    for (auto _ : state) {
        node.board = start.board;
        node.cells.assign(start.cells.begin(), start.cells.end());
        TakeOut(node);
        benchmark::DoNotOptimize(node.board.data());
    }
}
BENCHMARK(BM_TakeOut);

// Time on this thread's processor clock: what a search costs, whatever else the machine is running.
double ThreadMicroseconds() {
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

double Slowest(const std::vector<double>& times) {
    return *std::max_element(times.begin(), times.end());
}

double Median(std::vector<double> times) {
    std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
    return times[times.size() / 2];
}

double Total(const std::vector<double>& times) {
    double total = 0;
    for (const double time : times)
        total += time;
    return total;
}

struct SearchFigures {
    std::vector<double> processorMicroseconds;
    std::vector<double> wallMicroseconds;
    std::size_t peakBytes = 0;
};

// Runs one choice on a copy of the position, from the given random state, and measures it.
Node TimedChoice(int (*choose)(Node&, int), const Node& live, std::uint64_t randomState,
                 SearchFigures& figures) {
    Node root = live;
    const int depthLimit = root.maxBlock - root.minBlock + 1;
    SetRandomState(randomState);
    const std::size_t before = liveBytes;
    peakBytes = liveBytes;
    const auto wallStart = std::chrono::steady_clock::now();
    const double processorStart = ThreadMicroseconds();
    choose(root, depthLimit);
    const double processor = ThreadMicroseconds() - processorStart;
    const auto wallEnd = std::chrono::steady_clock::now();
    // Read before the figures below grow their own vectors.
    figures.peakBytes = std::max(figures.peakBytes, peakBytes - before);
    figures.processorMicroseconds.push_back(processor);
    figures.wallMicroseconds.push_back(
        std::chrono::duration<double, std::micro>(wallEnd - wallStart).count());
    return root;
}

// 200 Turn Play games in which both sides let the computer choose. Each move is chosen by both
// searches from the same random state; a disagreement stops the benchmark.
void BM_TurnPlayGames(benchmark::State& state) {
    SearchFigures wholeTree, depthFirst;
    int deepestTurn = 0;
    for (auto _ : state) {
        for (std::uint32_t game = 0; game < 200; ++game) {
            GameState play;
            play.gameType = GameType::TurnPlay;
            SeedRandom(game + 1);
            NewGame(play);
            for (NextMove next = NextMove::Player; next != NextMove::GameOver;) {
                const std::uint64_t randomState = RandomState();
                const Node reference =
                    TimedChoice(ChooseMoveWholeTree, play.live, randomState, wholeTree);
                const std::uint64_t referenceRandom = RandomState();
                const Node chosen = TimedChoice(ChooseMove, play.live, randomState, depthFirst);
                if (chosen.cells != reference.cells || RandomState() != referenceRandom) {
                    state.SkipWithError("the depth-first search disagrees with the whole tree");
                    return;
                }
                play.live.cells = chosen.cells;
                deepestTurn = std::max(deepestTurn, play.live.maxBlock);
                if (!TakeOutBlock(play)) {
                    state.SkipWithError("the computer chose an illegal block");
                    return;
                }
                next = FinishMove(play).next;
            }
        }
    }
    const auto report = [&state](const std::string& name, const SearchFigures& figures) {
        const auto& processor = figures.processorMicroseconds;
        const auto& wall = figures.wallMicroseconds;
        state.counters[name + "_slowest_ms"] = Slowest(processor) / 1000;
        state.counters[name + "_median_us"] = Median(processor);
        state.counters[name + "_total_ms"] = Total(processor) / 1000;
        state.counters[name + "_peak_KiB"] = static_cast<double>(figures.peakBytes) / 1024;
        std::printf(
            "  %-12s %9.3f ms %10.1f us %10.1f ms   %9.3f ms %10.1f us %10.1f ms   %10.1f KiB\n",
            name.c_str(), Slowest(processor) / 1000, Median(processor), Total(processor) / 1000,
            Slowest(wall) / 1000, Median(wall), Total(wall) / 1000,
            static_cast<double>(figures.peakBytes) / 1024);
    };
    std::printf(
        "\n200 Turn Play games, the search on both sides: %zu moves, upper bounds up to %d\n",
        depthFirst.processorMicroseconds.size(), deepestTurn);
    std::printf("  %-12s %34s   %34s   %14s\n", "", "processor time of this thread", "wall clock",
                "");
    std::printf("  %-12s %12s %13s %13s   %12s %13s %13s   %14s\n", "search", "slowest", "median",
                "total", "slowest", "median", "total", "peak heap");
    report("whole tree", wholeTree);
    report("depth first", depthFirst);
    const double ratio =
        Total(wholeTree.processorMicroseconds) / Total(depthFirst.processorMicroseconds);
    std::printf("  whole tree / depth first, total processor time: %.1f\n\n", ratio);
    state.counters["total_ratio"] = ratio;
}
BENCHMARK(BM_TurnPlayGames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
