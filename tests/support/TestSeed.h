// The seed of the randomised tests: MORVANE_TEST_SEED when it is set, otherwise a fresh one, and
// always printed (and recorded in the test's XML properties) so that a failure can be replayed.
#pragma once

#include <cstdint>
#include <string>

// The variable that fixes the seed of every randomised test.
constexpr const char* TestSeedVariable = "MORVANE_TEST_SEED";

// The seed, printed after testName (by default the running test's suite and name).
std::uint64_t TestSeed(const std::string& testName = {});
