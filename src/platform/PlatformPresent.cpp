// The row flip and channel swizzle of presentation, several pixels per step, and its enlarged form
// for scaled windows: each row widened once, then copied into the rows below it. Pure pixel code.
#include "PlatformPresent.h"

#include "PlatformScale.h"

#include <algorithm>
#include <cstring>
#include <utility>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVANE_PRESENT_SSSE3 1
#endif

namespace {

#ifdef MORVANE_PRESENT_SSSE3
// Four pixels per shuffle: 12 source bytes spread into four 32-bit words, the fourth byte set.
// Each load reads 16 bytes, so the loop stops while at least 6 pixels (18 bytes) remain.
__attribute__((target("ssse3"))) int CopyRowBgrxVector(const uint8_t* source, uint8_t* destination,
                                                       int width) {
    const __m128i spread = _mm_setr_epi8(0, 1, 2, -1, 3, 4, 5, -1, 6, 7, 8, -1, 9, 10, 11, -1);
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 6 <= width; x += 4, source += 12, destination += 16) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        const __m128i out = _mm_or_si128(_mm_shuffle_epi8(in, spread), opaque);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), out);
    }
    return x;
}

bool HasSsse3() {
    static const bool supported = __builtin_cpu_supports("ssse3");
    return supported;
}
#endif

// Four BGR pixels (12 bytes) become four 32-bit words per step; the loads and stores go through
// memcpy so that unaligned rows are fine and the compiler emits plain moves.
void CopyRowBgrx(const uint8_t* source, uint8_t* destination, int width) {
    int x = 0;
#ifdef MORVANE_PRESENT_SSSE3
    if (HasSsse3()) {
        x = CopyRowBgrxVector(source, destination, width);
        source += x * 3;
        destination += x * 4;
    }
#endif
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

#ifdef MORVANE_PRESENT_SSSE3
// Four source pixels become 4 * scale 32-bit words: one shuffle per group of four words, whose
// masks pick source pixel (word / scale). Stops while at least 6 pixels remain, as above.
__attribute__((target("ssse3"))) int WidenRowBgrxVector(const uint8_t* source, uint8_t* destination,
                                                        int width, int scale) {
    __m128i spread[PlatformScale::Largest];
    for (int part = 0; part < scale; ++part) {
        alignas(16) int8_t mask[16];
        for (int word = 0; word < 4; ++word) {
            const int pixel = (part * 4 + word) / scale;
            mask[word * 4] = static_cast<int8_t>(pixel * 3);
            mask[word * 4 + 1] = static_cast<int8_t>(pixel * 3 + 1);
            mask[word * 4 + 2] = static_cast<int8_t>(pixel * 3 + 2);
            mask[word * 4 + 3] = -1;
        }
        spread[part] = _mm_load_si128(reinterpret_cast<const __m128i*>(mask));
    }
    const __m128i opaque = _mm_set1_epi32(static_cast<int>(0xff000000u));
    int x = 0;
    for (; x + 6 <= width; x += 4, source += 12) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source));
        for (int part = 0; part < scale; ++part, destination += 16) {
            const __m128i out = _mm_or_si128(_mm_shuffle_epi8(in, spread[part]), opaque);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(destination), out);
        }
    }
    return x;
}
#endif

// One source row written `scale` times wider into one destination row.
void WidenRow(const uint8_t* source, uint8_t* destination, int width, int scale,
              PlatformPresent::Layout layout) {
    using Layout = PlatformPresent::Layout;
    int x = 0;
#ifdef MORVANE_PRESENT_SSSE3
    if (layout == Layout::Bgrx && HasSsse3()) {
        x = WidenRowBgrxVector(source, destination, width, scale);
        source += x * 3;
        destination += static_cast<size_t>(x) * 4 * scale;
    }
#endif
    const int bytes = (layout == Layout::Bgrx || layout == Layout::Rgbx) ? 4 : 3;
    for (; x < width; ++x, source += 3) {
        uint8_t pixel[4] = {source[0], source[1], source[2], 0xff};
        if (layout == Layout::Rgbx || layout == Layout::Rgb) std::swap(pixel[0], pixel[2]);
        for (int copy = 0; copy < scale; ++copy, destination += bytes)
            std::memcpy(destination, pixel, static_cast<size_t>(bytes));
    }
}

} // namespace

namespace {

// Cuts width and height to the source; false when nothing can be copied.
bool FitToSource(const PixelView& source, const uint8_t* destination, int& width, int& height) {
    if (source.Empty() || source.bpp != 24 || destination == nullptr) return false;
    width = std::min(width, source.width);
    height = std::min(height, source.height);
    return width > 0 && height > 0;
}

} // namespace

void PlatformPresent::Copy(const PixelView& source, int width, int height, uint8_t* destination,
                           int pitch, Layout layout) {
    if (!FitToSource(source, destination, width, height)) return;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = source.Row(row);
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

void PlatformPresent::CopyScaled(const PixelView& source, int width, int height,
                                 uint8_t* destination, int pitch, Layout layout, int scale) {
    if (scale == 1) {
        Copy(source, width, height, destination, pitch, layout);
        return;
    }
    if (scale < 1 || scale > PlatformScale::Largest) return;
    if (!FitToSource(source, destination, width, height)) return;
    const int bytes = (layout == Layout::Bgrx || layout == Layout::Rgbx) ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * scale * bytes;
    for (int row = 0; row < height; ++row) {
        const uint8_t* in = source.Row(row);
        uint8_t* out = destination + static_cast<int64_t>(row) * scale * pitch;
        WidenRow(in, out, width, scale, layout);
        for (int copy = 1; copy < scale; ++copy)
            std::memcpy(out + static_cast<int64_t>(copy) * pitch, out, rowBytes);
    }
}
