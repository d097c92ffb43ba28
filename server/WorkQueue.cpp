// WorkQueue: one mutex over the queue; a task runs without it held.
#include "WorkQueue.h"

#include <chrono>

WorkQueue::WorkQueue(int count) {
    for (int i = 0; i < count; ++i)
        threads.emplace_back([this] { Serve(); });
}

WorkQueue::~WorkQueue() {
    {
        // Set under the mutex, so that no thread can test the flag, miss the notification and then
        // sleep for good.
        const std::lock_guard<std::mutex> guard(mutex);
        ending = true;
    }
    posted.notify_all();
    for (std::thread& thread : threads)
        thread.join();
}

void WorkQueue::Post(std::function<void()> task) {
    {
        const std::lock_guard<std::mutex> guard(mutex);
        tasks.push_back(std::move(task));
    }
    // Notified after the mutex is released, so that the woken thread need not wait for it.
    posted.notify_one();
}

std::size_t WorkQueue::Pending() {
    const std::lock_guard<std::mutex> guard(mutex);
    return tasks.size() + running;
}

bool WorkQueue::WaitIdle(int milliseconds) {
    std::unique_lock<std::mutex> guard(mutex);
    return idle.wait_for(guard, std::chrono::milliseconds(milliseconds),
                         [this] { return tasks.empty() && running == 0; });
}

void WorkQueue::Serve() {
    std::unique_lock<std::mutex> guard(mutex);
    for (;;) {
        posted.wait(guard, [this] { return ending || !tasks.empty(); });
        // Woken with an empty queue means ending is set; while tasks remain, an ending queue keeps
        // serving them.
        if (tasks.empty()) return;
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        // Counted before the mutex is released, so that Pending and WaitIdle never miss a task
        // between queue and run.
        ++running;
        guard.unlock();
        task();
        guard.lock();
        --running;
        if (tasks.empty() && running == 0) idle.notify_all();
    }
}
