// The pixel conversion of presentation: the top-left area of a bottom-up 24-bit BGR buffer copied
// upright into a window surface of 32 or 24 bits per pixel, at 1:1, enlarged by a whole number or
// reduced by area averaging.
// Pure pixel code: no SDL, no locks.
#pragma once

#include "PixelView.h"

#include <cstdint>

class PlatformPresent {
  public:
    // Byte orders of the destination pixels, lowest address first.
    enum class Layout {
        Bgrx, // 32-bit XRGB words on a little-endian machine (the usual X11 and dummy surface)
        Rgbx, // 32-bit XBGR words
        Bgr,  // 24-bit, blue first
        Rgb,  // 24-bit, red first
    };

    // Copies width x height pixels (cut to the source's size) from the top-left of the 24-bit
    // picture source to destination (pitch bytes per row, top row first), flipping the rows and
    // ordering the channels for layout. The fourth byte of 32-bit pixels is written as 0xff.
    static void Copy(const PixelView& source, int width, int height, uint8_t* destination,
                     int pitch, Layout layout);

    // As Copy, with every source pixel written as a scale x scale square (nearest neighbour), so
    // the destination receives (width * scale) x (height * scale) pixels. A scale below 1 copies
    // nothing.
    static void CopyScaled(const PixelView& source, int width, int height, uint8_t* destination,
                           int pitch, Layout layout, int scale);

    // As Copy, with the width x height source area reduced to reducedWidth x reducedHeight
    // destination pixels (each cut to the source's side; nothing when below 1): every destination
    // pixel is the average of the source area it covers, partly covered source pixels weighted by
    // the part, so thin lines and text stay visible.
    static void CopyReduced(const PixelView& source, int width, int height, uint8_t* destination,
                            int pitch, Layout layout, int reducedWidth, int reducedHeight);
};
