// ConnectionPool, a fixed set of database connections lent to one request at a time, so that the
// server's worker threads never share a connection.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

template <class Connection> class ConnectionPool {
  public:
    // A lent connection, given back when the lease ends.
    class Lease {
      public:
        Lease(ConnectionPool& pool, std::unique_ptr<Connection> connection)
            : owner(pool), held(std::move(connection)) {}
        Lease(Lease&& other) noexcept : owner(other.owner), held(std::move(other.held)) {}
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;
        ~Lease() { owner.GiveBack(std::move(held)); }
        // False when no connection came free in time.
        explicit operator bool() const { return held != nullptr; }
        Connection& operator*() { return *held; }
        Connection* operator->() { return held.get(); }
        // Replaces a connection that broke; the new one goes back to the pool in its place.
        void Replace(std::unique_ptr<Connection> connection) { held = std::move(connection); }

      private:
        ConnectionPool& owner;
        std::unique_ptr<Connection> held;
    };

    void Add(std::unique_ptr<Connection> connection) { GiveBack(std::move(connection)); }

    // Waits until a connection is free, at most `waitMs` milliseconds; an empty lease after that.
    Lease Borrow(int waitMs) {
        std::unique_lock<std::mutex> guard(mutex);
        if (!freed.wait_for(guard, std::chrono::milliseconds(waitMs),
                            [this] { return !idle.empty(); }))
            return Lease(*this, nullptr);
        std::unique_ptr<Connection> connection = std::move(idle.back());
        idle.pop_back();
        return Lease(*this, std::move(connection));
    }

  private:
    void GiveBack(std::unique_ptr<Connection> connection) {
        if (!connection) return;
        {
            const std::lock_guard<std::mutex> guard(mutex);
            idle.push_back(std::move(connection));
        }
        freed.notify_one();
    }

    std::mutex mutex;
    std::condition_variable freed;
    std::vector<std::unique_ptr<Connection>> idle;
};
