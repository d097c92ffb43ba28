// Helper threads that share out the work of one layer of a beam with the thread running the beam,
// so that one beam is as wide as the time of every thread allows.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class LayerWorkers {
  public:
    // Starts `helpers` threads, which wait for work.
    explicit LayerWorkers(int helpers);
    ~LayerWorkers();
    LayerWorkers(const LayerWorkers&) = delete;
    LayerWorkers& operator=(const LayerWorkers&) = delete;

    // The workers, the calling thread (worker 0) included.
    int Count() const { return static_cast<int>(threads.size()) + 1; }

    // Calls work(worker, index) once for every index below `count`, on the calling thread and
    // the helpers, and returns when every call has returned. One call at a time.
    void ForEach(std::size_t count, const std::function<void(int, std::size_t)>& work);

  private:
    void Serve(int worker);
    void Share(int worker);

    std::vector<std::thread> threads;
    std::mutex lock; // guards what follows
    std::condition_variable wake;
    std::condition_variable done;
    // Raised for each round; a helper looks at it for a while before it sleeps, since the next
    // layer's round mostly follows within microseconds.
    std::atomic<std::uint64_t> generation{0};
    int busy = 0;
    std::atomic<bool> quit{false};
    const std::function<void(int, std::size_t)>* job = nullptr;
    std::size_t jobCount = 0;
    std::atomic<std::size_t> nextIndex{0};
};
