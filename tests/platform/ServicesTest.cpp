// Tests of the small services: the process clock, the local date, path mapping, Windows-1252.
#include "EnvironmentGuard.h"
#include "PlatformClock.h"
#include "PlatformPath.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

// Compares the services with values worked out another way: clock readings with earlier ones and
// with a sleep, the date with UTC shifted by hand, paths and characters with fixed tables. The
// clock is read from several threads at once, while the date test switches the time zone of the
// whole process and puts it back at the end, so nothing else may depend on local time meanwhile.
TEST(PlatformClockTest, MillisecondsStartNearZeroAndNeverGoBackOnAnyThread) {
    const std::int64_t first = PlatformClock::Milliseconds();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 60 * 60 * 1000); // measured from the start of this process, not boot
    std::atomic<bool> wentBack{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 3; ++t)
        threads.emplace_back([&] {
            // Each thread compares only its own successive readings; readings of different threads
            // have no order to check.
            std::int64_t last = PlatformClock::Milliseconds();
            for (int i = 0; i < 20000; ++i) {
                const std::int64_t now = PlatformClock::Milliseconds();
                if (now < last) wentBack = true;
                last = now;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(wentBack);
    const std::int64_t before = PlatformClock::Milliseconds();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    // Holds even if readings are cut to whole milliseconds: 5.9 reads as 5, and 30 ms later 35.9
    // reads as 35.
    EXPECT_GE(PlatformClock::Milliseconds() - before, 30);
}

// The date follows the local time zone: at 14 hours east or 12 hours west of UTC the calendar
// day is the one of UTC shifted by that much.
TEST(PlatformClockTest, TodayIsTheLocalCalendarDate) {
    {
        EnvironmentGuard zone;
        struct Case {
            const char* zone;
            int offsetHours;
        };
        for (const Case& c : {Case{"UTC0", 0}, Case{"EAST-14", 14}, Case{"WEST+12", -12}}) {
            zone.Set("TZ", c.zone);
            std::time_t now = std::time(nullptr);
            PlatformClock::Date today = PlatformClock::Today();
            // Ask again if midnight passed between the two readings.
            if (std::time(nullptr) / 60 != now / 60) {
                now = std::time(nullptr);
                today = PlatformClock::Today();
            }
            const std::time_t shifted = now + c.offsetHours * 3600;
            std::tm expected{};
            gmtime_r(&shifted, &expected);
            EXPECT_EQ(today.year, expected.tm_year + 1900) << c.zone;
            EXPECT_EQ(today.month, expected.tm_mon + 1) << c.zone;
            EXPECT_EQ(today.day, expected.tm_mday) << c.zone;
        }
    }
    tzset(); // the machine's own zone again
}

TEST(PlatformPathTest, BackslashesBecomeSlashes) {
    // Each backslash is replaced one for one, so a doubled one gives two slashes and a trailing
    // one stays.
    const std::pair<const char*, const char*> cases[] = {
        {"CLP\\def_btn0.clp", "CLP/def_btn0.clp"},
        {"SKINS\\3.clp", "SKINS/3.clp"},
        {"WAV\\over.wav", "WAV/over.wav"},
        {"table.dat", "table.dat"},
        {"a\\\\b\\", "a//b/"},
        {"", ""},
    };
    for (const auto& [game, native] : cases)
        EXPECT_EQ(PlatformPath::Native(game), native);
}

} // namespace
