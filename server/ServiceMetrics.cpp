// ServiceMetrics: atomic counters in fixed arrays, read whole only for /metrics; the route label
// keeps the number of series fixed whatever paths clients ask for.
#include "ServiceMetrics.h"

#include <cmath>
#include <cstdio>

namespace {

// The routes, in the order of their labels.
constexpr const char* routeNames[] = {"board",   "games", "healthz", "leaderboard",
                                      "metrics", "other", "publish"};

} // namespace

// The numbers index routeNames, requests and latency alike, so a new route needs its place in all
// of them and a larger routes constant. Paths are compared whole: "/board" gives 0, but "/board/"
// falls to 5, "other".
std::size_t ServiceMetrics::RouteIndex(const std::string& path) {
    if (path == "/cgi-bin/gameres.pl") return 6;
    if (path == "/") return 1;
    if (path == "/api/v1/leaderboard") return 3;
    if (path == "/board") return 0;
    if (path == "/healthz") return 2;
    if (path == "/metrics") return 4;
    return 5;
}

std::string ServiceMetrics::RouteOf(const std::string& path) {
    return routeNames[RouteIndex(path)];
}

// Adds one answer to the status counter and the latency histogram of its route. Relaxed ordering
// is enough because each counter stands alone and no other data is published through it.
void ServiceMetrics::Answered(const std::string& path, int status, double seconds) {
    const std::size_t route = RouteIndex(path);
    // Status 404 lands in slot 304. A status outside 100 to 599 has no slot and is left out of
    // requests, yet its time still enters the histogram.
    const int at = status - lowestStatus;
    if (at >= 0 && at < static_cast<int>(statuses))
        requests[route][static_cast<std::size_t>(at)].fetch_add(1, std::memory_order_relaxed);
    Histogram& histogram = latency[route];
    // The buckets are cumulative, as Prometheus expects, so one answer raises every bound it fits
    // under: 0.003 seconds counts for 0.005 and all larger bounds. One slower than 2.5 seconds
    // raises none of them and shows up only in count.
    for (std::size_t i = 0; i < bounds.size(); ++i)
        if (seconds <= bounds[i]) histogram.below[i].fetch_add(1, std::memory_order_relaxed);
    histogram.count.fetch_add(1, std::memory_order_relaxed);
    // The sum is kept in whole microseconds so that an integer fetch_add can do it; Text divides
    // by 1e6 to get seconds back.
    histogram.microseconds.fetch_add(static_cast<std::uint64_t>(std::llround(seconds * 1e6)),
                                     std::memory_order_relaxed);
}

void ServiceMetrics::Published(Publish outcome) {
    // The enum's order is the index here and in the outcomes array of Text, so the two must change
    // together.
    publishes[static_cast<std::size_t>(outcome)].fetch_add(1, std::memory_order_relaxed);
}

void ServiceMetrics::StoreFailed() {
    storeFailures.fetch_add(1, std::memory_order_relaxed);
}

std::string ServiceMetrics::Text() {
    std::string out;
    // Reused for every sample. snprintf cuts what does not fit, and the largest use writes three
    // samples at once, so longer metric or route names must still fit in 256 bytes.
    char line[256];
    out += "# HELP morvane_requests_total Requests answered, by route and status.\n"
           "# TYPE morvane_requests_total counter\n";
    for (std::size_t route = 0; route < routes; ++route)
        for (std::size_t at = 0; at < statuses; ++at) {
            const std::uint64_t count = requests[route][at].load(std::memory_order_relaxed);
            // Leaves out pairs never seen; otherwise each scrape would carry 3500 lines, 7 routes
            // times 500 statuses, nearly all zero.
            if (count == 0) continue;
            std::snprintf(line, sizeof line,
                          "morvane_requests_total{route=\"%s\",status=\"%d\"} %llu\n",
                          routeNames[route], static_cast<int>(at) + lowestStatus,
                          static_cast<unsigned long long>(count));
            out += line;
        }
    out += "# HELP morvane_request_seconds Time from a request's arrival to its answer.\n"
           "# TYPE morvane_request_seconds histogram\n";
    for (std::size_t route = 0; route < routes; ++route) {
        const Histogram& histogram = latency[route];
        const std::uint64_t count = histogram.count.load(std::memory_order_relaxed);
        if (count == 0) continue;
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            std::snprintf(line, sizeof line,
                          "morvane_request_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                          routeNames[route], bounds[i],
                          static_cast<unsigned long long>(
                              histogram.below[i].load(std::memory_order_relaxed)));
            out += line;
        }
        // The "+Inf" bucket covers every answer, so it is written from the same loaded count as
        // the _count sample and the two always agree.
        std::snprintf(line, sizeof line,
                      "morvane_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n"
                      "morvane_request_seconds_sum{route=\"%s\"} %.6f\n"
                      "morvane_request_seconds_count{route=\"%s\"} %llu\n",
                      routeNames[route], static_cast<unsigned long long>(count), routeNames[route],
                      static_cast<double>(histogram.microseconds.load(std::memory_order_relaxed)) /
                          1e6,
                      routeNames[route], static_cast<unsigned long long>(count));
        out += line;
    }
    out += "# HELP morvane_publishes_total Published results: stored, repeats of a stored one, "
           "refused by a check.\n"
           "# TYPE morvane_publishes_total counter\n";
    const char* outcomes[] = {"stored", "repeated", "refused"};
    // Unlike the requests, these are written even at zero, so all three outcomes exist from the
    // first scrape.
    for (std::size_t i = 0; i < publishes.size(); ++i) {
        std::snprintf(
            line, sizeof line, "morvane_publishes_total{outcome=\"%s\"} %llu\n", outcomes[i],
            static_cast<unsigned long long>(publishes[i].load(std::memory_order_relaxed)));
        out += line;
    }
    std::snprintf(line, sizeof line,
                  "# HELP morvane_store_errors_total Store operations that failed.\n"
                  "# TYPE morvane_store_errors_total counter\n"
                  "morvane_store_errors_total %llu\n",
                  static_cast<unsigned long long>(storeFailures.load(std::memory_order_relaxed)));
    out += line;
    return out;
}
