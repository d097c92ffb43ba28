// The solver's threads and their beam schedule.
#include "Solver.h"

#include "LayerWorkers.h"
#include "LineReplay.h"
#include "Position.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Which colour, in the order of the first rounds' results, each group of threads holds back in
// its long beams: half the groups the best, a quarter the second, and so on.
constexpr int threadRanks[] = {0, 1, 0, 2, 0, 1, 0, 3, 0, 1, 0, 2, 0, 1, 0, 4};

constexpr int groupLimit = 3;

// Where along the best line so far the beams after the first long one start.
constexpr double along[] = {0.25, 0.5, 0.75};

} // namespace

SolveResult Solver::Solve(const SolveRequest& request) {
    int threads = request.threads;
    if (threads <= 0) threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(
                           std::chrono::duration<double>(std::max(0.0, request.seconds)));
    // The threads in groups of up to three, the first groups one larger: a group's first thread
    // runs a schedule of beams and the others share its beams' playouts. Groups of one to six
    // threads scored alike for the same processor time; groups of three make each beam wider
    // while two or more groups still hold back different colours.
    const int groups = (threads + groupLimit - 1) / groupLimit;
    const auto groupSize = [threads, groups](int group) {
        return threads / groups + (group < threads % groups ? 1 : 0);
    };
    std::vector<std::thread> workers;
    for (int group = 1; group < groups; ++group)
        workers.emplace_back([this, &request, group, deadline, helpers = groupSize(group) - 1] {
            Work(request, group, deadline, helpers);
        });
    // The caller's thread is the first worker, and it keeps the time.
    const std::atomic<bool>* cancel = request.cancel;
    std::thread timer([this, deadline, cancel] {
        while (!stop.load() && Clock::now() < deadline && !(cancel && cancel->load()))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        stop.store(true);
    });
    Work(request, 0, deadline, groupSize(0) - 1);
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

void Solver::Work(const SolveRequest& request, int thread, Clock::time_point deadline,
                  int helpers) {
    const Position root = Position::FromBoard(request.board);
    BeamSearch beam;
    std::unique_ptr<LayerWorkers> shared;
    if (helpers > 0) {
        shared = std::make_unique<LayerWorkers>(helpers);
        beam.UseWorkers(shared.get());
    }
    BeamSettings settings;
    settings.rule = request.rule;
    settings.firstMin = request.firstMin;
    settings.firstMax = request.firstMax;
    settings.seed = request.seed * 1000003u + static_cast<std::uint64_t>(thread) * 7919u;
    settings.noise = thread == 0 ? 0.0 : 0.1;

    const auto found = [this](const SolverLine& line) { Found(line); };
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
    // The long beams: the first from the root with a quarter of the time left; then one from
    // each of three positions along the best line found so far, with a third, a half and all of
    // the time left, the width of each grown by how much smaller its start is; then from the
    // root again as long as time is left.
    settings.heldBack = trials[std::min(trials.size() - 1, static_cast<std::size_t>(rank))].colour;
    for (int round = 1; !stop.load(); ++round) {
        const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
        const int planned = round <= 4 ? 5 - round : 1;
        const double fits = perWidth > 0 ? left * 0.85 / perWidth / planned : width;
        settings.seed += static_cast<std::uint64_t>(round);
        if (round > 1) settings.noise = std::max(settings.noise, 0.1);
        if (round >= 2 && round <= 4) {
            if (!AlongBestLine(request, root, beam, settings, along[round - 2], fits)) break;
            continue;
        }
        settings.width = static_cast<int>(std::clamp(fits, 1.0, double(request.widthCap)));
        const auto started = Clock::now();
        if (!beam.Run(root, settings, stop, found)) break;
        finished(settings.width);
        perWidth = std::max(perWidth, SecondsSince(started) / settings.width);
    }
    std::lock_guard<std::mutex> guard(lock);
    expanded += beam.Expanded();
}

void Solver::Found(const SolverLine& line) {
    std::lock_guard<std::mutex> guard(lock);
    if (haveBest && line.score <= best.score) return;
    best = line;
    haveBest = true;
    bestScore.store(line.score);
}

bool Solver::AlongBestLine(const SolveRequest& request, const Position& root, BeamSearch& beam,
                           const BeamSettings& settings, double share, double fits) {
    SolverLine line;
    {
        std::lock_guard<std::mutex> guard(lock);
        line = best;
    }
    const std::size_t prefix = static_cast<std::size_t>(double(line.moves.size()) * share);
    Position start = root;
    int prefixScore = 0;
    for (std::size_t index = 0; index < prefix; ++index)
        prefixScore += RulePoints(
            request.rule, start.TakeOut(Position::Square(line.moves[index].column,
                                                         boardRows - 1 - line.moves[index].row)));
    if (prefix == 0 || start.Empty()) return true;
    // A beam's time grows faster than its squares: each layer has more squares to play out.
    const double ratio = double(root.Squares()) / double(start.Squares());
    BeamSettings later = settings;
    later.width = static_cast<int>(
        std::clamp(fits * std::min(8.0, ratio * std::sqrt(ratio)), 1.0, double(request.widthCap)));
    later.movesBefore = static_cast<int>(prefix);
    // Only the line's first take-out keeps to the bounds, and it is in the line's first moves.
    later.firstMin = 2;
    later.firstMax = 100000;
    const std::vector<LineMove> head(line.moves.begin(),
                                     line.moves.begin() + static_cast<long>(prefix));
    return beam.Run(start, later, stop, [&](const SolverLine& rest) {
        SolverLine whole;
        whole.moves = head;
        whole.moves.insert(whole.moves.end(), rest.moves.begin(), rest.moves.end());
        whole.score = prefixScore + rest.score;
        whole.cleared = rest.cleared;
        Found(whole);
    });
}
