// A rectangle in window client coordinates: left and top inside, right and bottom outside.
// Plain value type shared by the engine, the drawables and the controls; touches nothing.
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
