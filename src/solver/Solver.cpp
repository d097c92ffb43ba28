// The solver's threads and their beam schedule.
#include "Solver.h"

#include "LineReplay.h"
#include "Position.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Which colour, in the order of the first rounds' results, each thread holds back in its long
// beams: half the threads the best, a quarter the second, and so on.
constexpr int threadRanks[] = {0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0, 4};

} // namespace

SolveResult Solver::Solve(const SolveRequest& request) {
    int threads = request.threads;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, request.seconds)));
    std::vector<std::thread> workers;
    for (int thread = 1; thread < threads; ++thread)
        workers.emplace_back(
            [this, &request, thread, deadline] { Work(request, thread, deadline); });
    // The caller's thread is the first worker, and it keeps the time.
    const std::atomic<bool>* cancel = request.cancel;
    std::thread timer([this, deadline, cancel] {
        while (!stop.load() && Clock::now() < deadline && !(cancel && cancel->load()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stop.store(true);
    });
    Work(request, 0, deadline);
    stop.store(true);
    timer.join();
    for (std::thread& worker : workers)
        worker.join();

    SolveResult result;
    std::lock_guard<std::mutex> guard(lock);
    result.expanded = expanded;
    result.beams = beams;
    result.widest = widest;
    result.optimal = exhausted;
    if (haveBest) {
        const auto replay =
            ReplayLine(request.board, best.moves, request.rule, request.firstMin, request.firstMax);
        if (replay && replay->score == best.score && replay->cleared == best.cleared) {
            result.line = best;
            result.found = true;
        }
    }
    return result;
}

void Solver::Work(const SolveRequest& request, int thread, Clock::time_point deadline) {
    const Position root = Position::FromBoard(request.board);
    BeamSearch beam;
    BeamSettings settings;
    settings.rule = request.rule;
    settings.firstMin = request.firstMin;
    settings.firstMax = request.firstMax;
    settings.seed = request.seed * 1000003u + static_cast<std::uint64_t>(thread) * 7919u;
    settings.noise = thread == 0 ? 0.0 : 0.1;

    const auto found = [this](const SolverLine& line) {
        std::lock_guard<std::mutex> guard(lock);
        if (haveBest && line.score <= best.score) return;
        best = line;
        haveBest = true;
        bestScore.store(line.score);
    };
    // A beam that kept every position has found the best line there is: the search is over.
    const auto finished = [this, &beam](int width) {
        std::lock_guard<std::mutex> guard(lock);
        ++beams;
        widest = std::max(widest, width);
        if (beam.Exhaustive()) {
            exhausted = true;
            stop.store(true);
        }
    };
    // A line at once, so that even a search cancelled straight away has one.
    found(beam.Greedy(root, settings));

    // Every colour that can form a block is tried as the held-back one with narrow beams; each
    // round keeps the better half of the colours and doubles the width, as long as the next round
    // fits well inside the time left. The rest goes to beams as wide as the time left allows.
    struct Trial {
        int colour;
        int score;
    };
    std::vector<Trial> trials;
    for (int colour = 1; colour <= colourCount; ++colour)
        if (root.Count(colour) >= 2) trials.push_back({colour, INT32_MIN});
    std::stable_sort(trials.begin(), trials.end(), [&root](const Trial& a, const Trial& b) {
        return root.Count(a.colour) > root.Count(b.colour);
    });
    if (trials.empty()) trials.push_back({0, INT32_MIN});
    const int rank = threadRanks[thread % std::size(threadRanks)];
    int width = 2;
    double perWidth = 0; // seconds per unit of width of one beam, from the last round
    while (!stop.load()) {
        const auto start = Clock::now();
        for (Trial& trial : trials) {
            settings.width = width;
            settings.heldBack = trial.colour;
            int score = INT32_MIN;
            if (!beam.Run(root, settings, stop, [&](const SolverLine& line) {
                    score = std::max(score, line.score);
                    found(line);
                }))
                break;
            finished(width);
            trial.score = std::max(trial.score, score);
        }
        if (stop.load()) break;
        perWidth = SecondsSince(start) / (double(width) * double(trials.size()));
        std::stable_sort(trials.begin(), trials.end(),
                         [](const Trial& a, const Trial& b) { return a.score > b.score; });
        const std::size_t keep =
            std::max<std::size_t>(static_cast<std::size_t>(rank) + 1, (trials.size() + 1) / 2);
        if (keep < trials.size()) trials.resize(keep);
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        if (perWidth * 2.0 * width * double(trials.size()) > left * 0.4 || trials.size() == 1)
            break;
        width *= 2;
    }
    settings.heldBack = trials[std::min(trials.size() - 1, static_cast<std::size_t>(rank))].colour;
    for (int round = 1; !stop.load(); ++round) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        const double fits = perWidth > 0 ? left * 0.85 / perWidth : width;
        settings.width = static_cast<int>(std::clamp(fits, 1.0, double(request.widthCap)));
        settings.seed += static_cast<std::uint64_t>(round);
        if (round > 1) settings.noise = std::max(settings.noise, 0.1);
        const auto start = Clock::now();
        if (!beam.Run(root, settings, stop, found)) break;
        finished(settings.width);
        perWidth = std::max(perWidth, SecondsSince(start) / settings.width);
    }
    std::lock_guard<std::mutex> guard(lock);
    expanded += beam.Expanded();
}
