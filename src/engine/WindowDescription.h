// WindowDescription: what an OWindow is built from, its background colour, frame style, outer size
// and placement. Each window keeps its own, and the dialogs it opens start from it.
#pragma once

#include <cstdint>

struct WindowDescription {
    std::uint32_t colour = 0; // background, 0x00BBGGRR
    int style = 4;            // frame style bits: 1 no caption, 2 no sizing, 4 frame
    int width = 800;          // outer size; 0 means the screen's
    int height = 600;
    int placement = 15; // bits 1, 2 horizontal and 4, 8 vertical placement; 15 centres

    // The same description with another outer size: a dialog keeps the colour, frame and placement
    // of the window that opens it.
    constexpr WindowDescription Sized(int outerWidth, int outerHeight) const {
        WindowDescription sized = *this;
        sized.width = outerWidth;
        sized.height = outerHeight;
        return sized;
    }
};
