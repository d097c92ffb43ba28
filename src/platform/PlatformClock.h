// The millisecond clock since the process started (steady, never goes back) and the local date.
// Standard library and the C library's local time only.
#pragma once

#include <cstdint>

class PlatformClock {
  public:
    struct Date {
        int year = 0;  // e.g. 2001
        int month = 0; // 1 to 12
        int day = 0;   // 1 to 31
    };

    // Milliseconds since the process started, from a steady clock. Safe from any thread.
    static std::int64_t Milliseconds();

    // Today's date in the local time zone.
    static Date Today();
};
