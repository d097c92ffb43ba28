// RateLimiter: token buckets refilled by the time since each address's last request.
#include "RateLimiter.h"

#include <algorithm>

// A burst holds at least one request: a smaller bucket would never fill up to one, and a rate
// below one a second would then refuse every request for good.
RateLimiter::RateLimiter(double rate) : perSecond(rate), burst(std::max(1.0, 2 * rate)) {}

bool RateLimiter::Allow(const std::string& address, std::int64_t nowMs) {
    if (perSecond <= 0) return true;
    const std::lock_guard<std::mutex> guard(mutex);
    // One sweep per refill time at most: while the addresses in the table are all busy, a sweep
    // on every request would scan the whole table under the lock each time.
    if (buckets.size() > sweepAbove && nowMs >= nextSweepMs) {
        const auto refillMs = static_cast<std::int64_t>(burst / perSecond * 1000) + 1;
        for (auto it = buckets.begin(); it != buckets.end();) {
            it = nowMs - it->second.lastMs > refillMs ? buckets.erase(it) : std::next(it);
        }
        nextSweepMs = nowMs + refillMs;
    }
    auto [it, added] = buckets.try_emplace(address, Bucket{burst, nowMs});
    Bucket& bucket = it->second;
    if (!added) {
        const double elapsed =
            static_cast<double>(std::max<std::int64_t>(0, nowMs - bucket.lastMs));
        bucket.tokens = std::min(burst, bucket.tokens + elapsed * perSecond / 1000.0);
        bucket.lastMs = nowMs;
    }
    if (bucket.tokens < 1.0) return false;
    bucket.tokens -= 1.0;
    return true;
}

std::size_t RateLimiter::Tracked() {
    const std::lock_guard<std::mutex> guard(mutex);
    return buckets.size();
}
