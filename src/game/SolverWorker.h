// SolverWorker, one search at a time on a thread of its own, for the game window's hints, its
// clearability question and the best line of a board: the window never waits for a search, and a
// new request, the window's end or a cancel stops the one running.
#pragma once

#include "Solver.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class SolverWorker {
  public:
    // What a job searches with: its own Solver, and the flag that a cancel raises.
    struct Job {
        Solver& solver;
        const std::atomic<bool>& cancelled;
    };

    SolverWorker() = default;
    SolverWorker(const SolverWorker&) = delete;
    SolverWorker& operator=(const SolverWorker&) = delete;
    ~SolverWorker() { Stop(); }

    // Stops the job running, if any, and runs `job` on a new thread, at the lowest priority when
    // `background`. The job hands its result on itself (the game window posts it to its UI
    // thread).
    void Start(std::function<void(const Job&)> job, bool background = false);
    // Asks the job running to end soon, with the best it found; returns at once.
    void Cancel();
    // Cancels the job and waits for its thread.
    void Stop();
    // True while a job runs; for tests.
    bool Busy() const { return busy.load(); }

  private:
    std::mutex lock; // guards solver and the thread's start and end
    std::unique_ptr<Solver> solver;
    std::shared_ptr<std::atomic<bool>> cancelled;
    std::thread thread;
    std::atomic<bool> busy{false};
};
