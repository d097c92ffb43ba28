// RateLimiter, a token bucket per client address: each address may make `perSecond` requests a
// second on average, in bursts of up to twice that (and at least one). Safe to use from every
// worker thread.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
  public:
    // perSecond 0 lets every request through.
    explicit RateLimiter(double perSecond);

    // True when the address may make one more request at this moment (milliseconds of any
    // steady clock), which it then uses up.
    bool Allow(const std::string& address, std::int64_t nowMs);

    // How many addresses the table holds now.
    std::size_t Tracked();

  private:
    struct Bucket {
        double tokens;
        std::int64_t lastMs;
    };

    // Addresses idle long enough to have a full bucket again are forgotten when the table grows
    // past this, so that a flood of addresses cannot grow it without end.
    static constexpr std::size_t sweepAbove = 10000;

    double perSecond;
    double burst;
    std::int64_t nextSweepMs = 0; // no sweep before this moment
    std::mutex mutex;
    std::unordered_map<std::string, Bucket> buckets;
};
