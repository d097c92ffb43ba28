// TestSeed: the one place that reads MORVANE_TEST_SEED.
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <random>

std::uint64_t TestSeed(const std::string& testName) {
    std::uint64_t seed = 0;
    // An empty variable counts as unset. Text that does not start with a number parses as 0, which
    // is then used as the seed.
    if (const char* fixed = std::getenv(TestSeedVariable); fixed != nullptr && *fixed != '\0')
        seed = std::strtoull(fixed, nullptr, 10);
    else
        seed = std::random_device{}();
    std::string name = testName;
    if (name.empty()) {
        // Outside a running test there is no test info, and the name stays empty.
        if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info())
            name = std::string(info->test_suite_name()) + "." + info->name();
    }
    // endl flushes, so the seed is already out if the test crashes later.
    std::cout << name << ": " << TestSeedVariable << "=" << seed << std::endl;
    ::testing::Test::RecordProperty("seed", std::to_string(seed));
    return seed;
}
