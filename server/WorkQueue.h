// WorkQueue, a fixed set of threads that run posted tasks in order of arrival: where the service's
// answers that read or write the store run, away from the threads that serve the network.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkQueue {
  public:
    explicit WorkQueue(int threads);
    ~WorkQueue(); // runs the tasks still waiting, then joins the threads
    WorkQueue(const WorkQueue&) = delete;
    WorkQueue& operator=(const WorkQueue&) = delete;

    void Post(std::function<void()> task);

    // Tasks waiting or running.
    std::size_t Pending();

    // Waits until no task waits or runs, or until the time (milliseconds) is up; true when idle.
    bool WaitIdle(int milliseconds);

  private:
    void Serve();

    std::mutex mutex;
    std::condition_variable posted;
    std::condition_variable idle;
    std::deque<std::function<void()>> tasks;
    std::size_t running = 0;
    bool ending = false;
    std::vector<std::thread> threads;
};
