// The process clock and the local date. Standard library and localtime_r only.
#include "PlatformClock.h"

#include <chrono>
#include <ctime>

namespace {

// Taken while the program is loaded, before main, so every thread measures from the same start.
const std::chrono::steady_clock::time_point processStart = std::chrono::steady_clock::now();

} // namespace

std::int64_t PlatformClock::Milliseconds() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 processStart)
        .count();
}

PlatformClock::Date PlatformClock::Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    // localtime_r rather than localtime: any thread may ask. It need not read the time zone
    // itself, so tzset picks up the current one first.
    tzset();
    if (localtime_r(&now, &local) == nullptr) return {};
    return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}
