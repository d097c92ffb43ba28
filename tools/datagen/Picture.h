// Picture: one finished 24-bit image of a clip, anti-aliased onto the window background with its
// untouched pixels set to the colour key. Touches only its own pixels.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

class Picture {
  public:
    // The raw pixel value of the window background (blue + 256 * green + 65536 * red), used as
    // the colour key: keyed areas look right even where a blit draws them.
    static constexpr std::int32_t ColourKey = 0xc0c0ff;

    Picture() = default;

    // Flattens a premultiplied ARGB surface: every pixel is blended onto the background, and
    // pixels that are (almost) fully transparent become the key. An opaque pixel that happens to
    // equal the key is moved one step in blue so that it stays visible over other pictures.
    static Picture FromSurface(cairo_surface_t* surface);

    int Width() const { return width; }
    int Height() const { return height; }
    // Blue, green, red bytes, top row first, no padding.
    const std::vector<std::uint8_t>& Bgr() const { return bgr; }
    std::int32_t PixelAt(int x, int y) const;

  private:
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bgr;
};
