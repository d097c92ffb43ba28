// ServiceMetrics, the results service's counters for /metrics in the Prometheus text format:
// requests by route and status, a latency histogram per route, publishes stored, repeated and
// refused, and store failures. Safe to use from every thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

class ServiceMetrics {
  public:
    enum class Publish { stored, repeated, refused };

    // The route label of a path ("publish", "games", "leaderboard", "board", "healthz",
    // "metrics" or "other").
    static std::string RouteOf(const std::string& path);

    void Answered(const std::string& path, int status, double seconds);
    void Published(Publish outcome);
    void StoreFailed();

    // Everything in the Prometheus text format (version 0.0.4).
    std::string Text();

  private:
    // Every answer counts here, on the network threads and the workers alike: fixed arrays of
    // atomic counters, so that counting takes no lock and allocates nothing.
    static constexpr std::size_t routes = 7;
    static constexpr int lowestStatus = 100;
    static constexpr std::size_t statuses = 500; // 100 to 599
    static constexpr std::array<double, 12> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    2.5};
    struct Histogram {
        std::array<std::atomic<std::uint64_t>, bounds.size()> below{}; // answers within each bound
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> microseconds{0}; // the sum of the times
    };

    static std::size_t RouteIndex(const std::string& path);

    std::array<std::array<std::atomic<std::uint64_t>, statuses>, routes> requests{};
    std::array<Histogram, routes> latency{};
    std::array<std::atomic<std::uint64_t>, 3> publishes{};
    std::atomic<std::uint64_t> storeFailures{0};
};
