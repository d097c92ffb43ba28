// The row flip and channel swizzle of presentation, several pixels per step, and its enlarged form
// for scaled windows: each row widened once, then copied into the rows below it; and the reduced
// form, a box filter in whole numbers, one pass down the rows and one along them. Pure pixel code.
#include "PlatformPresent.h"

#include "PlatformScale.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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

namespace {

// The weights by which `to` destination pixels average `from` source pixels along one axis.
// Destination pixel d covers source span [d * from / to, (d + 1) * from / to); each source pixel
// it touches gets a weight in proportion to the part covered, rounded so that a pixel's weights
// add up to exactly 256. Every destination pixel has `span` weights, the most any of them needs,
// padded with zeros (at the front where the axis ends), so that the loops run a fixed count.
struct AxisTaps {
    int span = 0;
    std::vector<int> first;       // per destination pixel: the source pixel of its first weight
    std::vector<uint16_t> weight; // span weights per destination pixel
};

constexpr int WeightBits = 8;
constexpr int64_t WeightSum = 1 << WeightBits;

AxisTaps MakeTaps(int from, int to) {
    AxisTaps taps;
    // A span of from / to source pixels touches at most ceil(from / to) + 1 of them.
    taps.span = std::min(from, (from + to - 1) / to + 1);
    taps.first.resize(static_cast<size_t>(to));
    taps.weight.assign(static_cast<size_t>(to) * taps.span, 0);
    // In units of 1 / to source pixel: source pixel i spans [i * to, (i + 1) * to).
    for (int d = 0; d < to; ++d) {
        const int64_t low = int64_t{d} * from, high = int64_t{d + 1} * from;
        const int firstPixel = static_cast<int>(low / to);
        const int lastPixel = static_cast<int>((high - 1) / to);
        const int start = std::min(firstPixel, from - taps.span);
        taps.first[static_cast<size_t>(d)] = start;
        uint16_t* w = &taps.weight[static_cast<size_t>(d) * taps.span];
        int64_t covered = 0, given = 0;
        for (int i = firstPixel; i <= lastPixel; ++i) {
            covered += std::min(high, int64_t{i + 1} * to) - std::max(low, int64_t{i} * to);
            const int64_t upTo = (covered * WeightSum + from / 2) / from;
            w[i - start] = static_cast<uint16_t>(upTo - given);
            given = upTo;
        }
    }
    return taps;
}

// Rows of the source summed down, weighted, into `summed` (three sums per source pixel, each at
// most 255 * 256): plain loops over contiguous bytes, which the compiler turns into vector code.
void SumRows(const PixelView& source, int firstLine, const uint16_t* weights, int span, int width,
             uint16_t* summed) {
    const size_t count = static_cast<size_t>(width) * 3;
    std::fill(summed, summed + count, uint16_t{0});
    for (int tap = 0; tap < span; ++tap) {
        const uint16_t w = weights[tap];
        if (w == 0) continue;
        const uint8_t* in = source.Row(firstLine + tap);
        for (size_t i = 0; i < count; ++i)
            summed[i] = static_cast<uint16_t>(summed[i] + w * in[i]);
    }
}

// One summed row averaged along x into `sums` (three per destination pixel, each at most
// 255 * 256 * 256), with a span known at compile time (0: read it from the taps).
template <int Span> void ReduceRow(const uint16_t* summed, const AxisTaps& taps, uint32_t* sums) {
    const int span = Span != 0 ? Span : taps.span;
    const int count = static_cast<int>(taps.first.size());
    const int* first = taps.first.data();
    const uint16_t* w = taps.weight.data();
    for (int d = 0; d < count; ++d, sums += 3, w += span) {
        const uint16_t* in = summed + first[d] * 3;
        uint32_t blue = 0, green = 0, red = 0;
        for (int t = 0; t < span; ++t) {
            blue += uint32_t{w[t]} * in[t * 3];
            green += uint32_t{w[t]} * in[t * 3 + 1];
            red += uint32_t{w[t]} * in[t * 3 + 2];
        }
        sums[0] = blue;
        sums[1] = green;
        sums[2] = red;
    }
}

void ReduceRowAnySpan(const uint16_t* summed, const AxisTaps& taps, uint32_t* sums) {
    switch (taps.span) {
    case 2:
        ReduceRow<2>(summed, taps, sums);
        break;
    case 3:
        ReduceRow<3>(summed, taps, sums);
        break;
    case 4:
        ReduceRow<4>(summed, taps, sums);
        break;
    default:
        ReduceRow<0>(summed, taps, sums);
        break;
    }
}

// The summed rows (weights 256 x 256 in all) rounded into destination pixels of the layout.
template <int Bytes, bool Swap>
void WriteReducedRow(const uint32_t* sums, int width, uint8_t* destination) {
    constexpr uint32_t half = uint32_t{1} << (2 * WeightBits - 1);
    for (int x = 0; x < width; ++x, sums += 3, destination += Bytes) {
        const uint8_t blue = static_cast<uint8_t>((sums[0] + half) >> (2 * WeightBits));
        const uint8_t green = static_cast<uint8_t>((sums[1] + half) >> (2 * WeightBits));
        const uint8_t red = static_cast<uint8_t>((sums[2] + half) >> (2 * WeightBits));
        destination[0] = Swap ? red : blue;
        destination[1] = green;
        destination[2] = Swap ? blue : red;
        if constexpr (Bytes == 4) destination[3] = 0xff;
    }
}

void WriteReducedRow(const uint32_t* sums, int width, uint8_t* destination,
                     PlatformPresent::Layout layout) {
    using Layout = PlatformPresent::Layout;
    switch (layout) {
    case Layout::Bgrx:
        WriteReducedRow<4, false>(sums, width, destination);
        break;
    case Layout::Rgbx:
        WriteReducedRow<4, true>(sums, width, destination);
        break;
    case Layout::Bgr:
        WriteReducedRow<3, false>(sums, width, destination);
        break;
    case Layout::Rgb:
        WriteReducedRow<3, true>(sums, width, destination);
        break;
    }
}

} // namespace

void PlatformPresent::CopyReduced(const PixelView& source, int width, int height,
                                  uint8_t* destination, int pitch, Layout layout, int reducedWidth,
                                  int reducedHeight) {
    if (!FitToSource(source, destination, width, height)) return;
    reducedWidth = std::min(reducedWidth, width);
    reducedHeight = std::min(reducedHeight, height);
    if (reducedWidth < 1 || reducedHeight < 1) return;
    const AxisTaps across = MakeTaps(width, reducedWidth);
    const AxisTaps down = MakeTaps(height, reducedHeight);
    // Down first, then across: the pass down works on whole contiguous rows, and the pass
    // across then runs once per destination row rather than once per source row.
    std::vector<uint16_t> summed(static_cast<size_t>(width) * 3);
    std::vector<uint32_t> sums(static_cast<size_t>(reducedWidth) * 3);
    for (int row = 0; row < reducedHeight; ++row) {
        SumRows(source, down.first[static_cast<size_t>(row)],
                &down.weight[static_cast<size_t>(row) * down.span], down.span, width,
                summed.data());
        ReduceRowAnySpan(summed.data(), across, sums.data());
        WriteReducedRow(sums.data(), reducedWidth, destination + static_cast<int64_t>(row) * pitch,
                        layout);
    }
}
