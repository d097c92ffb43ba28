// bench_solver: the solver on the 20 standard positions under the benchmark's rule, at 1 s on one
// thread and at 60 s on every thread, beside the published totals and a plain beam search; then on
// seeded random boards of the game. Flags choose the runs; see Usage.
#include "BeamSearch.h"
#include "BoardText.h"
#include "Cubes.h"
#include "LineReplay.h"
#include "Position.h"
#include "Solver.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Usage() {
    std::puts(
        "bench_solver [--short] [--long-seconds S] [--short-seconds S] [--threads T]\n"
        "             [--random N] [--seed X] [--boards FILE] [--only N] [--core S]\n"
        "             [--no-plain]\n"
        "  --short          skip the long run on every thread\n"
        "  --short-seconds  budget per board of the one-thread runs (default 1, 0: none)\n"
        "  --long-seconds   budget per board of the run on every thread (default 60)\n"
        "  --threads        threads of the long run (default: every hardware thread)\n"
        "  --random         random game boards after the standard ones (default 20, 0: none)\n"
        "  --seed           seed of the random boards (default: from the clock)\n"
        "  --only           the first N standard boards only\n"
        "  --no-plain       without the plain beam search beside the solver\n"
        "  --core           only the speed of the position: S seconds of greedy playouts and of\n"
        "                   making every child of the standard boards, in operations per second");
}

// A plain beam search: points alone, no repeated positions dropped, width doubling while time
// is left. What one writes in an afternoon, to compare against.
SolverLine PlainBeam(const Board& board, double seconds) {
    // The cast is needed because a duration counted in double does not convert by itself to the
    // clock's integer ticks. The deadline is set once, before the first width, so all widths share
    // one budget.
    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                             std::chrono::duration<double>(seconds));
    // The one stop signal for the width loop, the running beam and the timer thread, atomic
    // because two threads use it. The timer looks every 2 ms, so it is raised slightly after the
    // deadline, not exactly on it.
    std::atomic<bool> stop{false};
    std::thread timer([&] {
        while (!stop.load() && Clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stop.store(true);
    });
    SolverLine best;
    // Starts below zero so that even a line worth 0 points replaces it. The callback compares with
    // a strict greater-than, so among equal scores the line found first stays.
    best.score = -1;
    BeamSearch beam;
    BeamSettings settings;
    settings.playouts = false;
    settings.overSample = 1;
    settings.colourWeight = 0;
    settings.blockWeight = 0;
    settings.dropRepeats = false;
    const Position root = Position::FromBoard(board);
    // Widths go 1, 2, 4, 8 and so on, each a new search from the same root. Lines that a run
    // reports before it is stopped still count, since best is updated inside the callback.
    for (int width = 1; !stop.load(); width *= 2) {
        settings.width = width;
        beam.Run(root, settings, stop, [&](const SolverLine& line) {
            if (line.score > best.score) best = line;
        });
    }
    stop.store(true);
    // The timer holds stop and deadline by reference, so it must finish before they go out of
    // scope; destroying a thread that is still joinable would also end the process.
    timer.join();
    return best;
}

struct Totals {
    long long score = 0;
    int cleared = 0;
    int failed = 0; // lines whose replay disagreed
};

// Solves the boards one after another and adds up their lines. With perBoard unset only the
// heading and the total are printed.
Totals RunSolver(const std::vector<Board>& boards, double seconds, int threads, const char* title,
                 bool perBoard) {
    std::printf("-- %s: %.3g s per board, %d thread(s)\n", title, seconds, threads);
    Totals totals;
    for (std::size_t index = 0; index < boards.size(); ++index) {
        // A new solver for each board, so no state held in the object passes from one board to the
        // next.
        Solver solver;
        SolveRequest request;
        request.board = boards[index];
        request.seconds = seconds;
        request.threads = threads;
        const SolveResult result = solver.Solve(request);
        // A board without a found result is counted here, while the score and cleared flag of its
        // line still go into the totals below.
        if (!result.found) ++totals.failed;
        totals.score += result.line.score;
        totals.cleared += result.line.cleared ? 1 : 0;
        if (perBoard)
            std::printf("board %2zu: %5d %s %3zu moves, %d beams, widest %d, %llu expanded\n",
                        index + 1, result.line.score, result.line.cleared ? "cleared" : "left   ",
                        result.line.moves.size(), result.beams, result.widest,
                        static_cast<unsigned long long>(result.expanded));
        // Shows progress at once when the output goes to a file or pipe: 20 boards at 60 s take
        // about 20 minutes.
        std::fflush(stdout);
    }
    std::printf("total %lld, %d of %zu cleared%s\n", totals.score, totals.cleared, boards.size(),
                totals.failed ? ", SOME LINES FAILED THEIR REPLAY" : "");
    return totals;
}

// The speed of the search's core on the standard boards: whole greedy playouts (the valuation of
// every child in the beam), and finding the blocks of a position and making each of its children.
void RunCore(const std::vector<Board>& boards, double seconds) {
    std::printf("-- core: %.3g s each\n", seconds);
    // Runs step over the boards in turn until the time is used up. Each step returns how many
    // operations it did, and the rate divides by the time really spent, since the last step may
    // run past the budget: 5000 operations in 2.5 s print as 2000.
    const auto measure = [&](const char* what, const auto& step) {
        const auto start = Clock::now();
        std::uint64_t done = 0;
        double spent = 0;
        for (std::uint64_t round = 0; spent < seconds; ++round) {
            done += step(boards[round % boards.size()], round);
            spent = std::chrono::duration<double>(Clock::now() - start).count();
        }
        std::printf("%-32s %12.0f per second\n", what, double(done) / spent);
    };
    BeamSearch beam;
    BeamSettings settings;
    // Collects something from every result and is printed at the end, so the compiler cannot drop
    // the measured work as unused. The number of timed rounds varies, so the checksum may differ
    // between runs.
    long long sum = 0;
    measure("greedy playouts", [&](const Board& board, std::uint64_t round) {
        settings.seed = round + 1;
        sum += beam.Greedy(Position::FromBoard(board), settings).score;
        return 1;
    });
    // The playouts timed above ran on this same beam, so its count is taken here and subtracted
    // after the loop.
    const std::uint64_t before = beam.Expanded();
    const auto start = Clock::now();
    // A fixed number of rounds, not a timed one: with 20 boards each is played 100 times, each
    // time under another seed.
    for (std::uint64_t round = 0; round < 2000; ++round) {
        settings.seed = round + 1;
        sum += beam.Greedy(Position::FromBoard(boards[round % boards.size()]), settings).score;
    }
    const double spent = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%-32s %12.0f per second\n", "positions of greedy playouts",
                double(beam.Expanded() - before) / spent);
    // The children of the positions along greedy lines: blocks found, each block taken out.
    std::vector<Position> positions;
    for (const Board& board : boards) {
        Position position = Position::FromBoard(board);
        // The seed is still 2000 from the loop above, whatever the time budget was, so the sampled
        // lines do not depend on how many timed rounds ran.
        const SolverLine line = beam.Greedy(position, settings);
        for (const LineMove& move : line.moves) {
            // Stored before the move is made, so each sample has at least the block that the line
            // takes next; the position at the end of a line is left out.
            positions.push_back(position);
            // Moves count rows from the opposite edge to Position::Square, so row 0 becomes
            // boardRows - 1.
            position.TakeOut(Position::Square(move.column, boardRows - 1 - move.row));
        }
    }
    // The board handed in is ignored; the rounds cycle through the sampled positions instead. The
    // count returned is of children, so a position with five blocks, two of them single squares,
    // adds 3.
    measure("children made", [&](const Board&, std::uint64_t round) {
        const Position& position = positions[round % positions.size()];
        PositionBlocks blocks;
        position.FindBlocks(blocks);
        int made = 0;
        for (int index = 0; index < blocks.count; ++index) {
            if (blocks.blocks[index].size < 2) continue;
            // Taken out of a copy, because the blocks still to come were found in the unchanged
            // position.
            Position child = position;
            child.TakeOut(blocks.blocks[index].square);
            sum += static_cast<long long>(child.Hash() & 1);
            ++made;
        }
        return made;
    });
    std::printf("(checksum %lld)\n", sum);
}

Totals RunPlain(const std::vector<Board>& boards, double seconds) {
    std::printf("-- plain beam search: %.3g s per board, 1 thread\n", seconds);
    Totals totals;
    for (const Board& board : boards) {
        const SolverLine line = PlainBeam(board, seconds);
        // The beam's own score is not taken on trust: the moves are played again under the
        // same-game rule, and a line that cannot be replayed or scores differently counts as
        // failed.
        const auto replay = ReplayLine(board, line.moves, ScoringRule::SameGame);
        if (!replay || replay->score != line.score) ++totals.failed;
        totals.score += line.score;
        totals.cleared += line.cleared ? 1 : 0;
    }
    std::printf("total %lld, %d of %zu cleared\n", totals.score, totals.cleared, boards.size());
    return totals;
}

} // namespace

int main(int argc, char** argv) {
    bool longRun = true;
    double shortSeconds = 1;
    double longSeconds = 60;
    // hardware_concurrency may return 0 when the number is unknown; at least one thread is used
    // then.
    int threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    int randomBoards = 20;
    int only = 0;
    double core = 0;
    bool plain = true;
    std::uint32_t seed =
        static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count());
    std::string file = MORVANE_STANDARD_BOARDS;
    for (int arg = 1; arg < argc; ++arg) {
        const std::string name = argv[arg];
        // Null when the flag is the last argument. A flag that needs a value then matches no
        // branch and ends in the usage text.
        const char* value = arg + 1 < argc ? argv[arg + 1] : nullptr;
        if (name == "--short")
            longRun = false;
        else if (name == "--short-seconds" && value)
            shortSeconds = std::atof(argv[++arg]);
        else if (name == "--long-seconds" && value)
            longSeconds = std::atof(argv[++arg]);
        else if (name == "--threads" && value)
            threads = std::atoi(argv[++arg]);
        else if (name == "--random" && value)
            randomBoards = std::atoi(argv[++arg]);
        else if (name == "--seed" && value)
            seed = static_cast<std::uint32_t>(std::strtoul(argv[++arg], nullptr, 10));
        else if (name == "--boards" && value)
            file = argv[++arg];
        else if (name == "--no-plain")
            plain = false;
        else if (name == "--core" && value)
            core = std::atof(argv[++arg]);
        else if (name == "--only" && value)
            only = std::atoi(argv[++arg]);
        else {
            // Asking for help is a success; any other argument that lands here ends with code 1.
            Usage();
            return name == "--help" ? 0 : 1;
        }
    }
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    BoardTextResult read = ParseBoardText(text.str());
    if (!in || !read.error.empty()) {
        std::fprintf(stderr, "bench_solver: %s: %s\n", file.c_str(),
                     in ? read.error.c_str() : "cannot be read");
        return 1;
    }
    // Zero, a negative number or one not below the number of boards read keeps them all.
    if (only > 0 && only < static_cast<int>(read.boards.size())) read.boards.resize(only);
    std::printf("bench_solver: %zu standard boards from %s, %u hardware threads\n",
                read.boards.size(), file.c_str(), std::thread::hardware_concurrency());
    // These totals are for all 20 boards, so a run shortened by --only cannot be compared with
    // them.
    std::puts("published totals over the 20: NRPA level 4 80,030; a beam-search program 84,414; "
              "best known lines 87,858");

    // Replaces all the solver runs, whatever other flags were given.
    if (core > 0) {
        RunCore(read.boards, core);
        return 0;
    }
    if (shortSeconds > 0) {
        RunSolver(read.boards, shortSeconds, 1, "solver, standard boards", true);
        if (plain) RunPlain(read.boards, shortSeconds);
    }
    if (longRun) RunSolver(read.boards, longSeconds, threads, "solver, standard boards", true);

    // Random boards use the one-thread budget, so --short-seconds 0 turns them off too, whatever
    // --random says.
    if (randomBoards > 0 && shortSeconds > 0) {
        // Printed so that a run seeded from the clock can be repeated with --seed and the same
        // number of boards.
        std::printf("random boards: seed %u\n", seed);
        SeedRandom(seed);
        std::vector<Board> boards(static_cast<std::size_t>(randomBoards));
        for (Board& board : boards) {
            std::array<std::int32_t, colourCount> counts{};
            FillRandom(board, counts);
        }
        RunSolver(boards, shortSeconds, 1, "solver, random boards", false);
        if (plain) RunPlain(boards, shortSeconds);
    }
    return 0;
}
