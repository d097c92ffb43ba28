// The solver: iterated beam searches of growing width on one or more threads, each thread with
// its own evaluation weights, sharing the best line; every line it returns has been replayed by
// the board library.
#pragma once

#include "BeamSearch.h"
#include "Cubes.h"
#include "Position.h"
#include "ScoringRule.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>

struct SolveRequest {
    Board board{};
    ScoringRule rule = ScoringRule::SameGame;
    double seconds = 1.0; // the time budget, on the wall clock
    int threads = 1;      // 0 or less: one per hardware thread
    int firstMin = 2;     // the bounds of the first take-out (Turn Play's turn)
    int firstMax = 100000;
    std::uint64_t seed = 1;
    // When given, raising it ends the search as Cancel does; read from the solver's own threads.
    const std::atomic<bool>* cancel = nullptr;
    // The widest beam a thread runs; the memory of one beam grows with it (about 1 KiB per unit).
    int widthCap = 1 << 17;
};

struct SolveResult {
    SolverLine line;    // replayed and scored by the board library; empty when none was legal
    bool found = false; // a line was found and its replay agreed with the search
    std::uint64_t expanded = 0; // positions expanded over every thread
    int beams = 0;              // beams run to their end
    int widest = 0;             // the widest beam that ended
    bool optimal = false;       // a beam kept every position: no line scores more
};

class Solver {
  public:
    // Searches until the budget is spent or Cancel is called. One Solver answers one search.
    SolveResult Solve(const SolveRequest& request);

    // Ends the search from any thread, before or during Solve; Solve then returns the best line
    // found so far.
    void Cancel() { stop.store(true); }

    // The score of the best line found so far, from any thread (INT32_MIN before the first).
    int BestScore() const { return bestScore.load(); }

  private:
    // One schedule of beams; `helpers` more threads share the playouts of its beams.
    void Work(const SolveRequest& request, int thread,
              std::chrono::steady_clock::time_point deadline, int helpers);

    // Keeps `line` when it scores more than the best so far.
    void Found(const SolverLine& line);
    // A beam from the position `share` of the way along the best line so far, `fits` wide for a
    // beam from the root; its lines are reported whole. False when the search was stopped.
    bool AlongBestLine(const SolveRequest& request, const Position& root, BeamSearch& beam,
                       const BeamSettings& settings, double share, double fits);

    std::atomic<bool> stop{false};
    std::atomic<int> bestScore{INT32_MIN};
    std::mutex lock; // guards what follows
    SolverLine best;
    bool haveBest = false;
    std::uint64_t expanded = 0;
    int beams = 0;
    int widest = 0;
    bool exhausted = false;
};
