// The pixel blitter: clipping, row order, and the colour key and blend rules per pixel format, in a
// plain reference form and a fast form (AVX2 where the processor has it) that match bit for bit.
#include "Blit.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define MORVANE_BLIT_X86 1
#endif

namespace {

int32_t BytesPerPixel(uint16_t bpp) {
    switch (bpp) {
    case 15:
    case 16:
        return 2;
    case 24:
        return 3;
    case 32:
        return 4;
    default:
        return 0;
    }
}

// One colour channel of a 16-bit pixel word: its lowest bit and its mask before shifting.
struct Channel {
    int shift;
    uint32_t mask;
};
constexpr Channel channels16[3] = {{0, 0x1F}, {5, 0x3F}, {11, 0x1F}};
constexpr Channel channels15[3] = {{0, 0x1F}, {5, 0x1F}, {10, 0x1F}};

const Channel* ChannelsOf(uint16_t bpp) {
    return bpp == 16 ? channels16 : channels15;
}

uint32_t Load16(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8;
}
void Store16(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
uint32_t Load24(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

// A lone pixel at 15 and 16 bits: each channel d + floor(a * (s - d) / 256), a being the source's
// share.
uint32_t MixLone(uint32_t s, uint32_t d, int32_t a, const Channel* channels) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        int32_t sc = int32_t((s >> channels[c].shift) & channels[c].mask);
        int32_t dc = int32_t((d >> channels[c].shift) & channels[c].mask);
        out |= uint32_t(dc + ((a * (sc - dc)) >> 8)) << channels[c].shift;
    }
    return out;
}

// A pixel of a pair at 15 and 16 bits: d + floor(a * (s - d + 64) / 256) - floor(a / 4).
uint32_t MixPaired(uint32_t s, uint32_t d, int32_t a, const Channel* channels) {
    uint32_t out = 0;
    for (int c = 0; c < 3; ++c) {
        int32_t sc = int32_t((s >> channels[c].shift) & channels[c].mask);
        int32_t dc = int32_t((d >> channels[c].shift) & channels[c].mask);
        out |= uint32_t(dc + ((a * (sc - dc + 64)) >> 8) - (a >> 2)) << channels[c].shift;
    }
    return out;
}

void ReferenceRow(uint8_t* d, const uint8_t* s, int32_t width, int32_t a, uint32_t key,
                  uint16_t bpp) {
    if (bpp == 24 || bpp == 32) {
        const int32_t step = bpp / 8;
        for (int32_t i = 0; i < width; ++i, d += step, s += step) {
            if (Load24(s) == key) continue;
            for (int c = 0; c < 3; ++c) {
                int32_t sc = s[c], dc = d[c];
                d[c] = uint8_t(a == 0 ? sc : sc + ((a * (dc - sc)) >> 8));
            }
        }
        return;
    }
    const Channel* channels = ChannelsOf(bpp);
    int32_t i = 0;
    if (width & 1) {
        uint32_t sp = Load16(s);
        if (sp != key) Store16(d, a == 0 ? sp : MixLone(sp, Load16(d), a, channels));
        i = 1;
    }
    for (; i + 2 <= width; i += 2) {
        const uint8_t* sp = s + 2 * i;
        uint8_t* dp = d + 2 * i;
        uint32_t left = Load16(sp), right = Load16(sp + 2);
        uint32_t destLeft = Load16(dp), destRight = Load16(dp + 2);
        if (left == key && right == key) continue;
        uint32_t outLeft = a == 0 ? left : MixPaired(left, destLeft, a, channels);
        uint32_t outRight = a == 0 ? right : MixPaired(right, destRight, a, channels);
        if (right == key)
            outRight = destRight;
        else if (left == key)
            outLeft = destLeft;
        Store16(dp, outLeft);
        Store16(dp + 2, outRight);
    }
}

// The fast 24-bit row without vectors: the mix s + floor(a * (d - s) / 256) is computed as
// (s * (256 - a) + d * a) / 256, which is the same integer and needs no signed arithmetic.
void FastRow24(uint8_t* d, const uint8_t* s, int32_t width, int32_t step, uint32_t a,
               uint32_t key) {
    if (a == 0) {
        for (int32_t i = 0; i < width; ++i, d += step, s += step)
            if (Load24(s) != key) std::memcpy(d, s, 3);
        return;
    }
    const uint32_t inverse = 256 - a;
    for (int32_t i = 0; i < width; ++i, d += step, s += step) {
        if (Load24(s) == key) continue;
        d[0] = uint8_t((s[0] * inverse + d[0] * a) >> 8);
        d[1] = uint8_t((s[1] * inverse + d[1] * a) >> 8);
        d[2] = uint8_t((s[2] * inverse + d[2] * a) >> 8);
    }
}

// The fast 15/16-bit row: each pair of pixels is one 32-bit word and each channel of both pixels is
// mixed with one multiplication. The +64 bias keeps every lane positive, so no lane borrows from or
// carries into its neighbour.
void FastRow16(uint8_t* d, const uint8_t* s, int32_t width, uint32_t a, uint32_t key,
               uint16_t bpp) {
    const Channel* channels = ChannelsOf(bpp);
    int32_t i = 0;
    if (width & 1) {
        uint32_t sp = Load16(s);
        if (sp != key) Store16(d, a == 0 ? sp : MixLone(sp, Load16(d), int32_t(a), channels));
        i = 1;
    }
    const uint32_t bias = 0x00400040u;
    const uint32_t quarter = (a >> 2) * 0x00010001u;
    for (; i + 2 <= width; i += 2) {
        uint32_t source, dest;
        std::memcpy(&source, s + 2 * i, 4);
        std::memcpy(&dest, d + 2 * i, 4);
        const uint32_t left = source & 0xFFFF, right = source >> 16;
        if (left == key && right == key) continue;
        uint32_t out = source;
        if (a != 0) {
            out = 0;
            for (int c = 0; c < 3; ++c) {
                const uint32_t lanes = channels[c].mask * 0x00010001u;
                const uint32_t sc = (source >> channels[c].shift) & lanes;
                const uint32_t dc = (dest >> channels[c].shift) & lanes;
                const uint32_t mixed = (((sc + bias - dc) * a) >> 8) & 0x00FF00FFu;
                out |= ((dc + mixed - quarter) & lanes) << channels[c].shift;
            }
        }
        if (right == key)
            out = (out & 0x0000FFFFu) | (dest & 0xFFFF0000u);
        else if (left == key)
            out = (out & 0xFFFF0000u) | (dest & 0x0000FFFFu);
        std::memcpy(d + 2 * i, &out, 4);
    }
}

#ifdef MORVANE_BLIT_X86

// Mixes every byte as (s * (256 - a) + d * a) / 256; all products and sums fit 16-bit lanes.
__attribute__((target("avx2"))) inline __m256i MixBytes(__m256i s, __m256i d, __m256i inverse,
                                                        __m256i share) {
    const __m256i zero = _mm256_setzero_si256();
    __m256i low = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(s, zero), inverse),
                                   _mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), share));
    __m256i high = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(s, zero), inverse),
                                    _mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), share));
    return _mm256_packus_epi16(_mm256_srli_epi16(low, 8), _mm256_srli_epi16(high, 8));
}

// Eight 24-bit pixels per step. The low lane holds bytes 0-15 of the block, the high lane bytes
// 8-23, so no load reaches past the block; the colour key is compared as whole 32-bit words after
// a shuffle, and one permutation packs the 24 result bytes together again. The whole block is one
// call so that the constants stay in registers from row to row.
template <bool Mix>
__attribute__((target("avx2"))) void VectorBlock24(uint8_t* d, const uint8_t* s, int32_t width,
                                                   int32_t rows, ptrdiff_t destinationStep,
                                                   ptrdiff_t sourceStep, uint32_t a, uint32_t key) {
    const __m256i gather =
        _mm256_setr_epi8(0, 1, 2, -128, 3, 4, 5, -128, 6, 7, 8, -128, 9, 10, 11, -128, 4, 5, 6,
                         -128, 7, 8, 9, -128, 10, 11, 12, -128, 13, 14, 15, -128);
    const __m256i spread = _mm256_setr_epi8(0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12, 12, 12, 12, 12,
                                            0, 0, 0, 0, 0, 0, 0, 4, 4, 4, 8, 8, 8, 12, 12, 12);
    const __m256i pack = _mm256_setr_epi32(0, 1, 2, 5, 6, 7, 7, 7);
    const __m256i keys = _mm256_set1_epi32(int32_t(key));
    const __m256i inverse = _mm256_set1_epi16(int16_t(256 - a));
    const __m256i share = _mm256_set1_epi16(int16_t(a));
    for (int32_t row = 0; row < rows; ++row, d += destinationStep, s += sourceStep) {
        uint8_t* dp = d;
        const uint8_t* sp = s;
        int32_t i = 0;
        for (; i + 8 <= width; i += 8, dp += 24, sp += 24) {
            const __m256i source = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sp))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(sp + 8)), 1);
            const __m256i dest = _mm256_inserti128_si256(
                _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(dp))),
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(dp + 8)), 1);
            const __m256i keyed = _mm256_shuffle_epi8(
                _mm256_cmpeq_epi32(_mm256_shuffle_epi8(source, gather), keys), spread);
            __m256i mixed = source;
            if constexpr (Mix) mixed = MixBytes(source, dest, inverse, share);
            const __m256i out =
                _mm256_permutevar8x32_epi32(_mm256_blendv_epi8(mixed, dest, keyed), pack);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dp), _mm256_castsi256_si128(out));
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dp + 16), _mm256_extracti128_si256(out, 1));
        }
        if (i < width) FastRow24(dp, sp, width - i, 3, a, key);
    }
}

// Eight 32-bit pixels per step; the fourth byte of every destination pixel is kept.
template <bool Mix>
__attribute__((target("avx2"))) void VectorBlock32(uint8_t* d, const uint8_t* s, int32_t width,
                                                   int32_t rows, ptrdiff_t destinationStep,
                                                   ptrdiff_t sourceStep, uint32_t a, uint32_t key) {
    const __m256i low24 = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i fourth = _mm256_set1_epi32(int32_t(0xFF000000u));
    const __m256i keys = _mm256_set1_epi32(int32_t(key));
    const __m256i inverse = _mm256_set1_epi16(int16_t(256 - a));
    const __m256i share = _mm256_set1_epi16(int16_t(a));
    for (int32_t row = 0; row < rows; ++row, d += destinationStep, s += sourceStep) {
        uint8_t* dp = d;
        const uint8_t* sp = s;
        int32_t i = 0;
        for (; i + 8 <= width; i += 8, dp += 32, sp += 32) {
            const __m256i source = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
            const __m256i dest = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
            const __m256i keep =
                _mm256_or_si256(_mm256_cmpeq_epi32(_mm256_and_si256(source, low24), keys), fourth);
            __m256i mixed = source;
            if constexpr (Mix) mixed = MixBytes(source, dest, inverse, share);
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dp),
                                _mm256_blendv_epi8(mixed, dest, keep));
        }
        if (i < width) FastRow24(dp, sp, width - i, 4, a, key);
    }
}

bool ProcessorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

#else

bool ProcessorHasAvx2() {
    return false;
}

#endif

std::atomic<bool>& VectorsWanted() {
    static std::atomic<bool> wanted{ProcessorHasAvx2()};
    return wanted;
}

// The block of a Blend call: first rows of both sides, its size and the row steps.
struct Block {
    uint8_t* destination;
    const uint8_t* source;
    int32_t width;
    int32_t rows;
};

bool MakeBlock(Block& block, uint8_t* destination, const uint8_t* source, int32_t destinationLeft,
               int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
               int32_t sourceBottom, uint16_t destinationStride, uint16_t sourceStride,
               uint16_t bpp) {
    const int32_t bytes = BytesPerPixel(bpp);
    if (bytes == 0 || destination == nullptr || source == nullptr) return false;
    const int64_t width = int64_t(sourceRight) - sourceLeft;
    const int64_t rows = int64_t(sourceBottom) - sourceTop;
    if (width <= 0 || rows <= 0 || destinationLeft < 0 || destinationTop < 0 || sourceLeft < 0 ||
        sourceTop < 0)
        return false;
    block.destination = destination + size_t(destinationTop) * destinationStride +
                        size_t(destinationLeft) * size_t(bytes);
    block.source = source + size_t(sourceTop) * sourceStride + size_t(sourceLeft) * size_t(bytes);
    block.width = int32_t(width);
    block.rows = int32_t(rows);
    return true;
}

} // namespace

void BlendReference(uint8_t* destination, const uint8_t* source, int32_t destinationLeft,
                    int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop,
                    int32_t sourceRight, int32_t sourceBottom, uint16_t destinationStride,
                    uint16_t sourceStride, uint32_t alpha, int32_t colourKey, uint16_t bpp) {
    Block block;
    if (!MakeBlock(block, destination, source, destinationLeft, destinationTop, sourceLeft,
                   sourceTop, sourceRight, sourceBottom, destinationStride, sourceStride, bpp))
        return;
    const int32_t a = int32_t(std::min<uint32_t>(alpha, 256));
    for (int32_t row = 0; row < block.rows; ++row)
        ReferenceRow(block.destination + size_t(row) * destinationStride,
                     block.source + size_t(row) * sourceStride, block.width, a, uint32_t(colourKey),
                     bpp);
}

namespace {

// The fast loop over the rows of a block. The steps are signed so that BlitClipped can walk the
// rows of a top-down image backwards while the bottom-up buffer is walked forwards.
void FastBlock(uint8_t* d, const uint8_t* s, int32_t width, int32_t rows, ptrdiff_t destinationStep,
               ptrdiff_t sourceStep, uint32_t alpha, int32_t colourKey, uint16_t bpp) {
    const uint32_t a = std::min<uint32_t>(alpha, 256);
    const uint32_t key = uint32_t(colourKey);
#ifdef MORVANE_BLIT_X86
    if ((bpp == 24 || bpp == 32) && VectorsWanted().load(std::memory_order_relaxed)) {
        if (bpp == 24 && a == 0)
            VectorBlock24<false>(d, s, width, rows, destinationStep, sourceStep, a, key);
        else if (bpp == 24)
            VectorBlock24<true>(d, s, width, rows, destinationStep, sourceStep, a, key);
        else if (a == 0)
            VectorBlock32<false>(d, s, width, rows, destinationStep, sourceStep, a, key);
        else
            VectorBlock32<true>(d, s, width, rows, destinationStep, sourceStep, a, key);
        return;
    }
#endif
    for (int32_t row = 0; row < rows; ++row, d += destinationStep, s += sourceStep) {
        if (bpp == 24 || bpp == 32)
            FastRow24(d, s, width, bpp / 8, a, key);
        else
            FastRow16(d, s, width, a, key, bpp);
    }
}

} // namespace

void Blend(uint8_t* destination, const uint8_t* source, int32_t destinationLeft,
           int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
           int32_t sourceBottom, uint16_t destinationStride, uint16_t sourceStride, uint32_t alpha,
           int32_t colourKey, uint16_t bpp) {
    Block block;
    if (!MakeBlock(block, destination, source, destinationLeft, destinationTop, sourceLeft,
                   sourceTop, sourceRight, sourceBottom, destinationStride, sourceStride, bpp))
        return;
    FastBlock(block.destination, block.source, block.width, block.rows, destinationStride,
              sourceStride, alpha, colourKey, bpp);
}

bool BlendUsesVectors() {
    return VectorsWanted().load(std::memory_order_relaxed);
}

void SetBlendVectors(bool on) {
    VectorsWanted().store(on && ProcessorHasAvx2(), std::memory_order_relaxed);
}

void BlitClipped(const PixelView& target, const BlitImage& image, int32_t x, int32_t y,
                 int32_t width, int32_t height, int32_t sourceX, int32_t sourceY,
                 int32_t sourceWidth, int32_t sourceHeight, uint8_t alpha, int32_t colourKey) {
    if (target.pixels == nullptr || image.pixels == nullptr) return;
    // No conversion: an image in another pixel format than the buffer's cannot be drawn into it.
    if (image.bpp != target.bpp || BytesPerPixel(image.bpp) == 0) return;
    const int64_t imageStride = ImageStride(image.width, image.bpp);
    if (image.width <= 0 || imageStride > 0xFFFF || target.stride <= 0 || target.stride > 0xFFFF) {
        return;
    }

    const int64_t W = target.width, H = target.height;
    const int64_t w = image.width, h = std::abs(int64_t(image.height));
    int64_t dLeft = x, dTop = y, dRight = int64_t(x) + width, dBottom = int64_t(y) + height;
    int64_t sLeft = sourceX, sTop = sourceY;
    int64_t sRight = int64_t(sourceX) + sourceWidth, sBottom = int64_t(sourceY) + sourceHeight;

    // Clip against the buffer, moving the source in step.
    if (dRight > W) sRight -= dRight - W, dRight = W;
    if (dLeft < 0) sLeft -= dLeft, dLeft = 0;
    if (dBottom > H) sBottom -= dBottom - H, dBottom = H;
    if (dTop < 0) sTop -= dTop, dTop = 0;
    // Clip against the image, moving the destination in step.
    if (sRight > w) dRight -= sRight - w, sRight = w;
    if (sLeft < 0) dLeft -= sLeft, sLeft = 0;
    if (sBottom > h) dBottom -= sBottom - h, sBottom = h;
    if (sTop < 0) dTop -= sTop, sTop = 0;
    if (sLeft >= sRight || sTop >= sBottom || dLeft >= dRight || dTop >= dBottom) return;

    // Blend walks the source's size; unequal sizes are cut to the smaller so nothing lands outside
    // D.
    const int64_t columns = std::min(sRight - sLeft, dRight - dLeft);
    const int64_t rows = std::min(sBottom - sTop, dBottom - dTop);
    sBottom = sTop + rows;
    dBottom = dTop + rows;

    // The buffer's first memory row of the block is the block's bottom line. A bottom-up image
    // pairs it with its own memory row h - sBottom and walks upwards in memory like the buffer; a
    // top-down image holds that line at memory row sBottom - 1 and is walked downwards, so that
    // both are drawn upright.
    const int64_t bytes = BytesPerPixel(image.bpp);
    uint8_t* destination = target.Row(int32_t(dBottom - 1)) + dLeft * bytes;
    const bool bottomUp = image.height > 0;
    const int64_t sourceRow = bottomUp ? h - sBottom : sBottom - 1;
    const uint8_t* source = image.pixels + sourceRow * imageStride + sLeft * bytes;
    FastBlock(destination, source, int32_t(columns), int32_t(rows), ptrdiff_t(target.stride),
              bottomUp ? ptrdiff_t(imageStride) : -ptrdiff_t(imageStride), alpha, colourKey,
              image.bpp);
}
