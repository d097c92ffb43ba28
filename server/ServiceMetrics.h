// ServiceMetrics, the results service's counters for /metrics in the Prometheus text format:
// requests by route and status, a latency histogram per route, publishes stored, repeated and
// refused, and store failures. Safe to use from every thread.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>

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
    static constexpr std::array<double, 12> bounds = {0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                      0.05,   0.1,   0.25,   0.5,   1,    2.5};
    struct Histogram {
        std::array<std::uint64_t, bounds.size()> below{}; // answers within each bound
        std::uint64_t count = 0;
        double sum = 0;
    };

    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::uint64_t> requests;
    std::map<std::string, Histogram> latency;
    std::array<std::uint64_t, 3> publishes{};
    std::uint64_t storeFailures = 0;
};
