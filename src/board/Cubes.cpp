// The board model and the process-wide random source.
#include "Cubes.h"

namespace {

// The state before any seeding is 1: low word 1, high word 0.
std::uint64_t randomState = 1;

constexpr std::uint64_t randomMultiplier = (std::uint64_t{346} << 32) + 20021;

} // namespace

int Random31() {
    randomState = randomState * randomMultiplier + 1;
    return static_cast<int>((randomState >> 32) & 0x7fffffffu);
}

int Random15() {
    // Only the low word steps; the high word is left as it is.
    std::uint32_t low = static_cast<std::uint32_t>(randomState);
    low = low * 22695477u + 1u;
    randomState = (randomState & 0xffffffff00000000ull) | low;
    return static_cast<int>((low >> 16) & 0x7fffu);
}

void SeedRandom(std::uint32_t x) {
    randomState = x;
    Random15();
}
