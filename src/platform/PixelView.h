// PixelView, a view of a picture stored bottom row first: the back buffer as the blitter, the text
// drawer and presentation see it. Plain value type, standard library only; owns nothing.
#pragma once

#include <cstddef>
#include <cstdint>

struct PixelView {
    std::uint8_t* pixels = nullptr;
    std::int32_t width = 0;
    std::int32_t height = 0; // rows
    std::int32_t stride = 0; // bytes per row, at least width times the bytes of one pixel
    std::uint16_t bpp = 24;  // bits per pixel

    // The first byte of picture line `line`, counted from the top: the one place that knows the
    // rows are stored bottom up. line must lie in 0 .. height - 1.
    std::uint8_t* Row(std::int32_t line) const {
        return pixels + static_cast<std::ptrdiff_t>(height - 1 - line) * stride;
    }
    bool Empty() const { return pixels == nullptr || width <= 0 || height <= 0; }
};
