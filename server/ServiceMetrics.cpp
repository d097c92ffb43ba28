// ServiceMetrics: one mutex over a few small maps; the route label keeps the number of series
// fixed whatever paths clients ask for.
#include "ServiceMetrics.h"

#include <cstdio>

std::string ServiceMetrics::RouteOf(const std::string& path) {
    if (path == "/cgi-bin/gameres.pl") return "publish";
    if (path == "/") return "games";
    if (path == "/api/v1/leaderboard") return "leaderboard";
    if (path == "/board") return "board";
    if (path == "/healthz") return "healthz";
    if (path == "/metrics") return "metrics";
    return "other";
}

void ServiceMetrics::Answered(const std::string& path, int status, double seconds) {
    const std::string route = RouteOf(path);
    const std::lock_guard<std::mutex> guard(mutex);
    ++requests[{route, status}];
    Histogram& histogram = latency[route];
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) ++histogram.below[i];
    ++histogram.count;
    histogram.sum += seconds;
}

void ServiceMetrics::Published(Publish outcome) {
    const std::lock_guard<std::mutex> guard(mutex);
    ++publishes[static_cast<std::size_t>(outcome)];
}

void ServiceMetrics::StoreFailed() {
    const std::lock_guard<std::mutex> guard(mutex);
    ++storeFailures;
}

std::string ServiceMetrics::Text() {
    const std::lock_guard<std::mutex> guard(mutex);
    std::string out;
    char line[256];
    out += "# HELP morvane_requests_total Requests answered, by route and status.\n"
           "# TYPE morvane_requests_total counter\n";
    for (const auto& [key, count] : requests) {
        std::snprintf(line, sizeof line,
                      "morvane_requests_total{route=\"%s\",status=\"%d\"} %llu\n",
                      key.first.c_str(), key.second, static_cast<unsigned long long>(count));
        out += line;
    }
    out += "# HELP morvane_request_seconds Time from a request's arrival to its answer.\n"
           "# TYPE morvane_request_seconds histogram\n";
    for (const auto& [route, histogram] : latency) {
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            std::snprintf(
                line, sizeof line, "morvane_request_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                route.c_str(), bounds[i], static_cast<unsigned long long>(histogram.below[i]));
            out += line;
        }
        std::snprintf(line, sizeof line,
                      "morvane_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n"
                      "morvane_request_seconds_sum{route=\"%s\"} %.6f\n"
                      "morvane_request_seconds_count{route=\"%s\"} %llu\n",
                      route.c_str(), static_cast<unsigned long long>(histogram.count),
                      route.c_str(), histogram.sum, route.c_str(),
                      static_cast<unsigned long long>(histogram.count));
        out += line;
    }
    out += "# HELP morvane_publishes_total Published results: stored, repeats of a stored one, "
           "refused by a check.\n"
           "# TYPE morvane_publishes_total counter\n";
    const char* outcomes[] = {"stored", "repeated", "refused"};
    for (std::size_t i = 0; i < publishes.size(); ++i) {
        std::snprintf(line, sizeof line, "morvane_publishes_total{outcome=\"%s\"} %llu\n",
                      outcomes[i], static_cast<unsigned long long>(publishes[i]));
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "# HELP morvane_store_errors_total Store operations that failed.\n"
                  "# TYPE morvane_store_errors_total counter\n"
                  "morvane_store_errors_total %llu\n",
                  static_cast<unsigned long long>(storeFailures));
    out += line;
    return out;
}
