// One change report of a drawable, queued by the window until its next Render, and the two report
// modes. Plain value type; touches nothing.
#pragma once

#include "tagRECT.h"

#include <cstdint>

class OGraph;

// The drawable is shown in the rectangle now: erase it and let the drawable paint it again.
constexpr int InvalidateDraw = 0;
// The drawable no longer covers the rectangle: erase it only.
constexpr int InvalidateErase = 1;

struct OGraphNotify {
    OGraph* graph = nullptr; // null marks a record already consumed by the merge
    tagRECT rect;
    int32_t z = 0; // the drawable's winZ when reported; a frame draws lower depths first
    int mode = InvalidateDraw;
};
