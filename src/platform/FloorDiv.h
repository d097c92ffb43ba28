// FloorDiv: integer division that rounds toward minus infinity, for positions left of or above an
// origin (screen pixels to unscaled ones, pointer positions to board cells). Standard library only.
#pragma once

#include <cstdint>

// value / divisor rounded down, for a positive divisor: FloorDiv(-1, 32) is -1, not 0.
constexpr std::int64_t FloorDiv(std::int64_t value, std::int64_t divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}
