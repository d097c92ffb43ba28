// WindowDefaults, the next-window settings a suite builds its windows with: the colour, frame
// style, outer size and placement that every OWindow constructor reads.
#pragma once

#include <cstdint>

struct WindowDefaults {
    std::uint32_t colour = 0xffc0c0; // 0x00BBGGRR: a pale lavender no fixture picture uses
    int style = 7;                   // no caption, no sizing, a frame: the game's dialogs
    int width = 710;                 // the game window's outer size
    int height = 490;
    int placement = 15; // centred both ways

    // Sets nextWindowColour ... nextWindowPlacement for the windows constructed next.
    void Apply() const;
};
