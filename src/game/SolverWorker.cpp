// SolverWorker: a thread per job, each job with its own Solver and cancel flag.
#include "SolverWorker.h"

#include "PlatformThread.h"

// Start and Stop both retire the previous job completely, cancelling and then joining it, before
// its Solver is freed, because the running thread reaches that Solver through a plain pointer.
void SolverWorker::Start(std::function<void(const Job&)> job, bool background) {
    // Must come before the guard: Stop locks the same non-recursive mutex.
    Stop();
    std::lock_guard guard(lock);
    solver = std::make_unique<Solver>();
    cancelled = std::make_shared<std::atomic<bool>>(false);
    busy.store(true);
    thread = std::thread(
        [this, job = std::move(job), search = solver.get(), flag = cancelled, background] {
            if (background) PlatformThread::LowerPriority();
            job(Job{*search, *flag});
            busy.store(false);
        });
}

void SolverWorker::Cancel() {
    std::lock_guard guard(lock);
    if (cancelled) cancelled->store(true);
    if (solver) solver->Cancel();
}

void SolverWorker::Stop() {
    Cancel();
    std::thread ending;
    {
        std::lock_guard guard(lock);
        // Moved out so that the join runs without the lock and Cancel can still take it meanwhile.
        ending = std::move(thread);
    }
    if (ending.joinable()) ending.join();
    std::lock_guard guard(lock);
    solver.reset();
    cancelled.reset();
}
