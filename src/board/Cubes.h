// The board model: Node, block search, take-out with gravity and column closing, the random source.
// Standard library only; nothing here knows about windows.
#pragma once

#include <cstdint>

// The process-wide pseudo-random source: one 64-bit state shared by the board generator, the
// computer's tie-break and the filler bytes of sealed files.
void SeedRandom(std::uint32_t x);
int Random31();
int Random15();
