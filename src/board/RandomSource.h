// RandomSource, the game's pseudo-random generator: a 64-bit linear congruential state stepped in
// two ways. A numbered board and each game's computer draw from sources of their own.
#pragma once

#include <cstdint>

class RandomSource {
  public:
    // The state before any seeding is 1: low word 1, high word 0.
    explicit RandomSource(std::uint64_t state = 1) : state(state) {}

    // The state becomes x, then the low word steps once.
    void Seed(std::uint32_t x);
    // The whole state steps; bits 32 ... 62 of the new state.
    int Next31();
    // Only the low word steps; bits 16 ... 30 of the new low word.
    int Next15();

    std::uint64_t State() const { return state; }
    void SetState(std::uint64_t value) { state = value; }

  private:
    std::uint64_t state;
};

// The process-wide source: the filler bytes of sealed files, and whatever draws without a source
// of its own.
RandomSource& ProcessRandom();
