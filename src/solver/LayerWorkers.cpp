// The helper threads of a beam: each round of work is handed out in small runs of indices from
// one counter, so that a slow playout holds up nobody.
#include "LayerWorkers.h"

#include <algorithm>

namespace {

// Indices taken at a time: enough to keep the counter quiet, few enough to even out the ends.
constexpr std::size_t runLength = 8;
// Looks at the round counter before a helper sleeps: some tens of microseconds.
constexpr int spinLimit = 20000;

} // namespace

LayerWorkers::LayerWorkers(int helpers) {
    for (int worker = 1; worker <= helpers; ++worker)
        threads.emplace_back([this, worker] { Serve(worker); });
}

LayerWorkers::~LayerWorkers() {
    {
        std::lock_guard<std::mutex> guard(lock);
        quit.store(true);
    }
    wake.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void LayerWorkers::ForEach(std::size_t count, const std::function<void(int, std::size_t)>& work) {
    {
        std::lock_guard<std::mutex> guard(lock);
        job = &work;
        jobCount = count;
        nextIndex.store(0);
        busy = static_cast<int>(threads.size());
        generation.fetch_add(1);
    }
    wake.notify_all();
    Share(0);
    std::unique_lock<std::mutex> guard(lock);
    done.wait(guard, [this] { return busy == 0; });
    job = nullptr;
}

void LayerWorkers::Share(int worker) {
    while (true) {
        const std::size_t first = nextIndex.fetch_add(runLength);
        if (first >= jobCount) return;
        const std::size_t end = std::min(jobCount, first + runLength);
        for (std::size_t index = first; index < end; ++index)
            (*job)(worker, index);
    }
}

void LayerWorkers::Serve(int worker) {
    std::uint64_t seen = 0;
    while (true) {
        for (int look = 0; look < spinLimit && generation.load() == seen && !quit.load(); ++look) {
        }
        {
            std::unique_lock<std::mutex> guard(lock);
            wake.wait(guard, [this, seen] { return quit.load() || generation.load() != seen; });
            if (quit.load()) return;
            seen = generation.load();
        }
        Share(worker);
        std::lock_guard<std::mutex> guard(lock);
        if (--busy == 0) done.notify_one();
    }
}
