// The pixel blitter: clips an image rectangle against a back buffer and copies it with the colour
// key and blending at 15, 16, 24 and 32 bits per pixel. Pure pixel code: no drawables, no locks.
#pragma once

#include "PixelView.h"

#include <cstdint>

// An image handed to BlitClipped. A positive height stores the bottom row first, a negative one
// the top row first. Rows are ImageStride bytes long and the buffer carries 4 spare bytes.
struct BlitImage {
    const uint8_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    uint16_t bpp = 24;
};

// Bytes of one row of an image: rows are padded to whole 32-bit words. A 15-bit pixel is stored in
// a 16-bit word, so its rows are as long as 16-bit ones.
constexpr int64_t ImageStride(int64_t width, int64_t bpp) {
    return ((width * (bpp == 15 ? 16 : bpp) + 31) / 32) * 4;
}

// Copies the source rectangle (sourceX, sourceY, sourceWidth, sourceHeight; y counted from the
// image's top row) to the destination rectangle (x, y, width, height; window coordinates) after
// clipping both against the buffer and the image. The caller holds the buffer's lock. An image
// whose pixel format differs from the buffer's, or whose rows are too long for 16-bit strides,
// draws nothing. The window's BlitToBuffer calls this on its back buffer.
void BlitClipped(const PixelView& target, const BlitImage& image, int32_t x, int32_t y,
                 int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                 int32_t sourceWidth, int32_t sourceHeight, uint8_t alpha, int32_t colourKey);

// Copies the block (sourceLeft, sourceTop) to (sourceRight, sourceBottom) of source, in memory
// rows, to (destinationLeft, destinationTop) of destination. Pixels equal to colourKey are skipped;
// alpha 0 copies, other values mix (at 24 and 32 bits alpha is the share of the destination, at 15
// and 16 bits the share of the source). Both buffers have the pixel format bpp. This is the fast
// version, bit for bit equal to BlendReference.
void Blend(uint8_t* destination, const uint8_t* source, int32_t destinationLeft,
           int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
           int32_t sourceBottom, uint16_t destinationStride, uint16_t sourceStride, uint32_t alpha,
           int32_t colourKey, uint16_t bpp);

// The plain version of Blend: one pixel and one channel at a time, written as the formulas read.
void BlendReference(uint8_t* destination, const uint8_t* source, int32_t destinationLeft,
                    int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop,
                    int32_t sourceRight, int32_t sourceBottom, uint16_t destinationStride,
                    uint16_t sourceStride, uint32_t alpha, int32_t colourKey, uint16_t bpp);

// Whether Blend uses the AVX2 paths on this processor (they give the same pixels as the others).
bool BlendUsesVectors();
// Turns the AVX2 paths off or back on (they stay off on a processor without AVX2); for tests and
// benchmarks that compare the paths.
void SetBlendVectors(bool on);
