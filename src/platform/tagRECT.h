// A rectangle, left and top inside, right and bottom outside: in window client coordinates for the
// engine, the drawables, the controls and text drawing, in screen coordinates for window
// placement. Plain value type shared from the platform layer up; touches nothing.
#pragma once

#include <cstdint>

struct tagRECT {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    bool IsEmpty() const { return left >= right || top >= bottom; }
    bool Contains(int32_t x, int32_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    friend bool operator==(const tagRECT&, const tagRECT&) = default;
};
