// The row flip and channel swizzle of presentation, several pixels per step. Pure pixel code.
#include "PlatformPresent.h"

#include <cstring>

namespace {

// Four BGR pixels (12 bytes) become four 32-bit words per step; the loads and stores go through
// memcpy so that unaligned rows are fine and the compiler emits plain moves.
void CopyRowBgrx(const uint8_t* source, uint8_t* destination, int width) {
    int x = 0;
    for (; x + 4 <= width; x += 4, source += 12, destination += 16) {
        uint32_t a, b, c;
        std::memcpy(&a, source, 4);     // b0 g0 r0 b1
        std::memcpy(&b, source + 4, 4); // g1 r1 b2 g2
        std::memcpy(&c, source + 8, 4); // r2 b3 g3 r3
        const uint32_t out[4] = {
            (a & 0x00ffffffu) | 0xff000000u,
            (a >> 24) | ((b & 0x0000ffffu) << 8) | 0xff000000u,
            (b >> 16) | ((c & 0x000000ffu) << 16) | 0xff000000u,
            (c >> 8) | 0xff000000u,
        };
        std::memcpy(destination, out, 16);
    }
    for (; x < width; ++x, source += 3, destination += 4) {
        destination[0] = source[0];
        destination[1] = source[1];
        destination[2] = source[2];
        destination[3] = 0xff;
    }
}

void CopyRowRgbx(const uint8_t* source, uint8_t* destination, int width) {
    for (int x = 0; x < width; ++x, source += 3, destination += 4) {
        const uint32_t pixel = 0xff000000u | (uint32_t(source[0]) << 16) |
                               (uint32_t(source[1]) << 8) | uint32_t(source[2]);
        std::memcpy(destination, &pixel, 4);
    }
}

void CopyRowRgb(const uint8_t* source, uint8_t* destination, int width) {
    for (int x = 0; x < width; ++x, source += 3, destination += 3) {
        destination[0] = source[2];
        destination[1] = source[1];
        destination[2] = source[0];
    }
}

} // namespace

void PlatformPresent::Copy(const uint8_t* source, int sourceHeight, int sourceStride, int width,
                           int height, uint8_t* destination, int pitch, Layout layout) {
    if (source == nullptr || destination == nullptr || width <= 0 || height <= 0) return;
    if (height > sourceHeight) height = sourceHeight;
    for (int row = 0; row < height; ++row) {
        // Picture line `row` sits in memory row sourceHeight - 1 - row of the bottom-up buffer.
        const uint8_t* in = source + static_cast<int64_t>(sourceHeight - 1 - row) * sourceStride;
        uint8_t* out = destination + static_cast<int64_t>(row) * pitch;
        switch (layout) {
        case Layout::Bgrx:
            CopyRowBgrx(in, out, width);
            break;
        case Layout::Rgbx:
            CopyRowRgbx(in, out, width);
            break;
        case Layout::Bgr:
            std::memcpy(out, in, static_cast<size_t>(width) * 3);
            break;
        case Layout::Rgb:
            CopyRowRgb(in, out, width);
            break;
        }
    }
}
