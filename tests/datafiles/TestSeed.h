// The seed of the randomised tests: taken from MORVANE_TEST_SEED when set, otherwise fresh, and
// always printed so that a failure can be replayed.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

inline std::uint64_t TestSeed(const std::string& testName) {
    std::uint64_t seed = 0;
    if (const char* fixed = std::getenv("MORVANE_TEST_SEED"); fixed != nullptr && *fixed != '\0')
        seed = std::strtoull(fixed, nullptr, 10);
    else
        seed = std::random_device{}();
    std::cout << testName << ": MORVANE_TEST_SEED=" << seed << "\n";
    return seed;
}
