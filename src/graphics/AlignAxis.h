// AlignAxis: one axis of an alignment pair (low bit: the near edge, high bit: the far edge, both:
// centred), shared by a drawable aligned in its parent and a window placed on its parent or screen.
#pragma once

#include <cstdint>

// The new coordinate on one axis of something extent long inside [low, high): flags 1 gives 0,
// 2 the far edge, 3 the middle (the division truncating toward zero); 0 leaves current.
constexpr std::int32_t AlignAxis(std::int32_t flags, std::int32_t current, std::int32_t low,
                                 std::int32_t high, std::int32_t extent) {
    switch (flags) {
    case 1:
        return 0;
    case 2:
        return high - extent;
    case 3:
        return low + (high - low - extent) / 2;
    default:
        return current;
    }
}
