// WindowDefaults, the window description a suite builds its windows with: the colour, frame style,
// outer size and placement of the game's dialogs unless the suite says otherwise.
#pragma once

#include "WindowDescription.h"

#include <cstdint>

struct WindowDefaults {
    std::uint32_t colour = 0xffc0c0; // 0x00BBGGRR: a pale lavender no fixture picture uses
    int style = 7;                   // no caption, no sizing, a frame: the game's dialogs
    int width = 710;                 // the game window's outer size
    int height = 490;
    int placement = 15; // centred both ways

    WindowDescription Description() const {
        return {.colour = colour,
                .style = style,
                .width = width,
                .height = height,
                .placement = placement};
    }
    // The same description with another outer size.
    WindowDescription Sized(int outerWidth, int outerHeight) const {
        return Description().Sized(outerWidth, outerHeight);
    }
};
