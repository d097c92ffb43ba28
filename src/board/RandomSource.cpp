// RandomSource: the two steps of the generator and the process-wide instance.
#include "RandomSource.h"

namespace {

constexpr std::uint64_t randomMultiplier = (std::uint64_t{346} << 32) + 20021;

} // namespace

void RandomSource::Seed(std::uint32_t x) {
    state = x;
    Next15();
}

int RandomSource::Next31() {
    state = state * randomMultiplier + 1;
    return static_cast<int>((state >> 32) & 0x7fffffffu);
}

int RandomSource::Next15() {
    // Only the low word steps; the high word is left as it is.
    std::uint32_t low = static_cast<std::uint32_t>(state);
    low = low * 22695477u + 1u;
    state = (state & 0xffffffff00000000ull) | low;
    return static_cast<int>((low >> 16) & 0x7fffu);
}

RandomSource& ProcessRandom() {
    static RandomSource source;
    return source;
}
