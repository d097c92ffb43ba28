// Tests of the pixel blitter: the mix formulas, the colour key rules, clipping and row order, and
// the fast paths against the plain reference on random blocks.
#include "Blit.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// A picture in memory in the blitter's layout, addressed by picture coordinates (y from the top).
struct Picture {
    int32_t width;
    int32_t height; // signed as in an image header
    uint16_t bpp;
    uint32_t stride;
    std::vector<uint8_t> bytes;

    // Rows are zeroed, padding included, and a few spare zero bytes may follow the last one; the
    // destinations in these tests pass 0, so their bytes end exactly with the last row. Members
    // are initialised in declaration order, so stride has to stay declared before bytes, whose
    // size is computed from it.
    Picture(int32_t w, int32_t h, uint16_t bits, uint32_t spare = 4)
        : width(w), height(h), bpp(bits), stride(uint32_t(ImageStride(w, bits))),
          bytes(size_t(stride) * size_t(std::abs(h)) + spare, 0) {}

    int32_t Rows() const { return std::abs(height); }
    // 15-bit pixels fill a two-byte word, but 15 / 8 would give 1, hence the special case.
    int32_t PixelBytes() const { return bpp == 15 ? 2 : bpp / 8; }
    uint8_t* At(int32_t x, int32_t y) {
        // A positive height means the bottom row comes first in memory: with height 5, y = 0 is
        // memory row 4, while with height -5 it is memory row 0. Coordinates are not checked
        // against the size.
        const int32_t memoryRow = height > 0 ? Rows() - 1 - y : y;
        return bytes.data() + size_t(memoryRow) * stride + size_t(x) * size_t(PixelBytes());
    }
    // The lowest byte comes first, so a 24-bit pixel reads back as the same number that Rgb
    // builds, with blue in the low byte.
    uint32_t Get(int32_t x, int32_t y) {
        uint32_t value = 0;
        for (int32_t i = 0; i < PixelBytes(); ++i)
            value |= uint32_t(At(x, y)[i]) << (8 * i);
        return value;
    }
    // Bits above the pixel size are dropped, so a full 32-bit random number can be stored in a
    // picture of any format.
    void Set(int32_t x, int32_t y, uint32_t value) {
        for (int32_t i = 0; i < PixelBytes(); ++i)
            At(x, y)[i] = uint8_t(value >> (8 * i));
    }
    // Writes pixels only; the padding at the end of each row keeps its bytes, which lets a test
    // detect stray writes there.
    void Fill(uint32_t value) {
        for (int32_t y = 0; y < Rows(); ++y)
            for (int32_t x = 0; x < width; ++x)
                Set(x, y, value);
    }
    // Both views point into bytes, so they are valid only while the picture lives and the vector
    // is not reallocated. Image passes no stride, so the row length has to follow from width and
    // bpp.
    PixelView Target() { return {bytes.data(), width, height, int32_t(stride), bpp}; }
    BlitImage Image() const { return {bytes.data(), width, height, bpp}; }
};

// The blend implementations under test: the reference, the fast one without and with vectors.
enum class Path { Reference, Scalar, Vector };
const char* PathName(Path path) {
    return path == Path::Reference ? "reference" : path == Path::Scalar ? "scalar" : "vector";
}

// Blend is given no height, so the tops and bottoms here count rows in memory order, not picture
// rows from the top. Only the source's bpp is passed, so both pictures must have the same format,
// and both strides must fit in 16 bits.
void RunBlend(Path path, Picture& destination, const Picture& source, int32_t destinationLeft,
              int32_t destinationTop, int32_t sourceLeft, int32_t sourceTop, int32_t sourceRight,
              int32_t sourceBottom, uint32_t alpha, int32_t colourKey) {
    if (path == Path::Reference) {
        BlendReference(destination.bytes.data(), source.bytes.data(), destinationLeft,
                       destinationTop, sourceLeft, sourceTop, sourceRight, sourceBottom,
                       uint16_t(destination.stride), uint16_t(source.stride), alpha, colourKey,
                       source.bpp);
        return;
    }
    // The vector switch is shared state outside this call, so the previous setting is saved and
    // put back for whatever runs next.
    const bool before = BlendUsesVectors();
    SetBlendVectors(path == Path::Vector);
    Blend(destination.bytes.data(), source.bytes.data(), destinationLeft, destinationTop,
          sourceLeft, sourceTop, sourceRight, sourceBottom, uint16_t(destination.stride),
          uint16_t(source.stride), alpha, colourKey, source.bpp);
    SetBlendVectors(before);
}

std::vector<Path> Paths() {
    std::vector<Path> paths = {Path::Reference, Path::Scalar};
    const bool before = BlendUsesVectors();
    SetBlendVectors(true);
    // Asking for vectors may not turn them on, so the setting is read back and Vector is listed
    // only if it took effect. The list therefore has two entries or three, which ClipsAtEveryEdge
    // uses as its test for vectors.
    if (BlendUsesVectors()) paths.push_back(Path::Vector);
    SetBlendVectors(before);
    return paths;
}

// Channels are not masked: a value above 255 would spill into the next channel.
uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return blue | green << 8 | red << 16;
}

// Mixes a row of identical 24-bit pixels long enough for the vector loop and returns one result.
uint32_t Mix24(Path path, uint32_t source, uint32_t destination, uint32_t alpha, int32_t key) {
    // 19 pixels are not a multiple of 2, 4, 8 or 16, so a loop working in such groups has a
    // remainder to finish. Comparing each pixel with the first shows whether both parts mix alike.
    Picture s(19, 1, 24), d(19, 1, 24, 0);
    s.Fill(source);
    d.Fill(destination);
    RunBlend(path, d, s, 0, 0, 0, 0, 19, 1, alpha, key);
    for (int32_t x = 1; x < 19; ++x)
        EXPECT_EQ(d.Get(x, 0), d.Get(0, 0)) << "pixel " << x;
    return d.Get(18, 0);
}

// Each channel becomes source + floor(alpha * (destination - source) / 256), so alpha is the
// weight of the destination: 0 gives the source and 256 the destination. The floor shows at 255: 0
// over 255 gives floor(65025 / 256) = 254, while 255 over 0 gives 255 - 255 = 0, because a
// negative quotient rounds away from zero.
TEST(Blend, TwentyFourBitMixTable) {
    struct Case {
        uint32_t source, destination, alpha, expected;
    } cases[] = {
        {200, 100, 128, 150}, {100, 200, 128, 150}, {0, 255, 255, 254}, {255, 0, 255, 0},
        {77, 3, 0, 77},       {10, 250, 256, 250},  {90, 90, 200, 90},  {255, 255, 1, 255},
    };
    for (Path path : Paths())
        for (const Case& c : cases) {
            // The same value in all three channels, and the channels apart, must agree.
            const uint32_t grey =
                Mix24(path, Rgb(c.source, c.source, c.source),
                      Rgb(c.destination, c.destination, c.destination), c.alpha, 0x01000000);
            EXPECT_EQ(grey, Rgb(c.expected, c.expected, c.expected))
                << PathName(path) << " " << c.source << " over " << c.destination << " at "
                << c.alpha;
            // Only red differs from zero here, so a borrow or carry leaking out of the red mix
            // would show up in green or blue. The key 0x01000000 has a bit above the 24 of a pixel
            // and so matches none.
            const uint32_t red =
                Mix24(path, Rgb(c.source, 0, 0), Rgb(c.destination, 0, 0), c.alpha, 0x01000000);
            EXPECT_EQ(red, Rgb(c.expected, 0, 0)) << PathName(path);
        }
}

// Alpha 0 would otherwise copy the source whole, so the key has to win over the factor, not just
// be mixed in.
TEST(Blend, TwentyFourBitKeyLeavesBufferWhateverAlpha) {
    for (Path path : Paths())
        for (uint32_t alpha : {0u, 1u, 128u, 255u}) {
            EXPECT_EQ(Mix24(path, Rgb(1, 2, 3), Rgb(9, 8, 7), alpha, int32_t(Rgb(1, 2, 3))),
                      Rgb(9, 8, 7))
                << PathName(path) << " alpha " << alpha;
            // Key 0 makes pure black transparent, and only pure black.
            EXPECT_EQ(Mix24(path, 0, Rgb(9, 8, 7), alpha, 0), Rgb(9, 8, 7)) << PathName(path);
            // One step of blue is enough to miss the key. Even at alpha 255 the result differs
            // from the buffer: blue gives 1 + floor(255 * 6 / 256) = 6, not 7. Alpha 256 would
            // return the buffer's own colour and make this check fail.
            EXPECT_NE(Mix24(path, Rgb(0, 0, 1), Rgb(9, 8, 7), alpha, 0), Rgb(9, 8, 7))
                << PathName(path);
        }
}

TEST(Blend, ThirtyTwoBitKeepsFourthByte) {
    for (Path path : Paths()) {
        Picture s(11, 1, 32), d(11, 1, 32, 0);
        s.Fill(0xAA000000u | Rgb(200, 200, 200));
        s.Set(3, 0, 0x55000000u | Rgb(1, 2, 3)); // the key ignores the fourth byte
        d.Fill(0x77000000u | Rgb(100, 100, 100));
        // The key's fourth byte is 0 while pixel 3 carries 0x55 there, so a comparison of all 32
        // bits would miss it and paint the pixel.
        RunBlend(path, d, s, 0, 0, 0, 0, 11, 1, 128, int32_t(Rgb(1, 2, 3)));
        for (int32_t x = 0; x < 11; ++x) {
            const uint32_t expected = x == 3 ? Rgb(100, 100, 100) : Rgb(150, 150, 150);
            // 0x77 is the destination's own fourth byte; neither the source's 0xAA nor a mix of
            // the two may replace it, in painted and keyed pixels alike.
            EXPECT_EQ(d.Get(x, 0), 0x77000000u | expected) << PathName(path) << " pixel " << x;
        }
    }
}

// Packs 5 bits of blue, 6 of green and 5 of red, so green runs to 63 and the others to 31.
uint32_t Rgb16(uint32_t red, uint32_t green, uint32_t blue) {
    return blue | green << 5 | red << 11;
}

TEST(Blend, SixteenBitGreenExampleInPairAndAlone) {
    for (Path path : Paths()) {
        // A pair: 0 + floor(128 * 127 / 256) - 32 = 31.
        Picture s(2, 1, 16), d(2, 1, 16, 0);
        s.Fill(Rgb16(0, 63, 0));
        // The key 0xFFFF0 needs more than 16 bits, so no pixel can equal it and both halves of the
        // pair are mixed.
        RunBlend(path, d, s, 0, 0, 0, 0, 2, 1, 128, 0xFFFF0);
        EXPECT_EQ(d.Get(0, 0), Rgb16(0, 31, 0)) << PathName(path);
        EXPECT_EQ(d.Get(1, 0), Rgb16(0, 31, 0)) << PathName(path);
        // The lone first pixel of an odd row: 0 + floor(128 * 63 / 256) = 31 as well.
        Picture lone(1, 1, 16), target(1, 1, 16, 0);
        lone.Fill(Rgb16(31, 63, 31));
        target.Fill(Rgb16(0, 0, 0));
        RunBlend(path, target, lone, 0, 0, 0, 0, 1, 1, 128, 0xFFFF0);
        // Red and blue follow the same rounding: floor(128 * 31 / 256) = 15.
        EXPECT_EQ(target.Get(0, 0), Rgb16(15, 31, 15)) << PathName(path);
    }
}

TEST(Blend, SixteenBitPairKeyRules) {
    // The same words are used for both formats. With alpha 0 a written pixel equals its source
    // word exactly, so the result tells which half of the pair was written without any mixing to
    // work out.
    const uint32_t key = Rgb16(31, 0, 31), paint = Rgb16(3, 40, 7), under = Rgb16(20, 10, 5);
    struct Case {
        uint32_t left, right;
        bool leftWritten, rightWritten;
    } cases[] = {
        {paint, key, true, false},
        {key, paint, false, true},
        {key, key, false, false},
        {paint, paint, true, true},
    };
    for (Path path : Paths())
        for (uint16_t bpp : {uint16_t(16), uint16_t(15)})
            for (const Case& c : cases) {
                Picture s(2, 1, bpp), d(2, 1, bpp, 0);
                s.Set(0, 0, c.left);
                s.Set(1, 0, c.right);
                d.Fill(under);
                RunBlend(path, d, s, 0, 0, 0, 0, 2, 1, 0, int32_t(key));
                EXPECT_EQ(d.Get(0, 0), c.leftWritten ? c.left : under) << PathName(path) << bpp;
                EXPECT_EQ(d.Get(1, 0), c.rightWritten ? c.right : under) << PathName(path) << bpp;
            }
}

TEST(Blend, OnePixelWideSixteenBitTouchesOnePixelPerRow) {
    for (Path path : Paths()) {
        Picture s(1, 4, 16);
        s.Fill(Rgb16(31, 63, 31));
        // The target column is the middle one of three, so a write of a whole pair would damage a
        // neighbour on one side or the other.
        Picture d(3, 4, 16, 0);
        d.Fill(0x1234);
        RunBlend(path, d, s, 1, 0, 0, 0, 1, 4, 0, 0xFFFF0);
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 3; ++x)
                EXPECT_EQ(d.Get(x, y), x == 1 ? Rgb16(31, 63, 31) : 0x1234u)
                    << PathName(path) << " at " << x << "," << y;
        // The padding bytes of every row stay as they were.
        for (uint32_t row = 0; row < 4; ++row)
            for (uint32_t b = 6; b < d.stride; ++b)
                EXPECT_EQ(d.bytes[row * d.stride + b], 0);
    }
}

// Every pair of channel values at every factor, for the 16- and 15-bit word arithmetic.
TEST(Blend, SixteenAndFifteenBitAllChannelValues) {
    for (uint16_t bpp : {uint16_t(16), uint16_t(15)}) {
        // Green has six bits in the 16-bit format and five in the 15-bit one, which also moves red
        // from bit 11 down to bit 10.
        const uint32_t greens = bpp == 16 ? 64 : 32;
        const int32_t width = int32_t(32 * greens);
        // 32 * 64 = 2048 pixels hold each combination of a five-bit value and a green once. The
        // extra pixel makes the row odd, so the lone-pixel case runs along with the pairs.
        Picture s(width + 1, 1, bpp), d(width + 1, 1, bpp, 0);
        for (uint32_t v = 0; v < uint32_t(width + 1); ++v) {
            const uint32_t high = (v / greens) % 32, green = v % greens;
            s.Set(int32_t(v), 0, high | green << 5 | high << (bpp == 16 ? 11 : 10));
        }
        // 256 is included because it is the factor at which the destination is kept whole.
        for (uint32_t alpha = 0; alpha <= 256; ++alpha) {
            Picture reference = d, fast = d;
            for (int32_t x = 0; x <= width; ++x) {
                const uint32_t v = uint32_t(width - x);
                // The destination runs backwards and is scrambled, so its colours do not simply
                // repeat the source's. Multiplying by 5 still reaches every green, since 5 shares
                // no factor with 64 or 32.
                const uint32_t high = (v / greens + 7) % 32, green = (v * 5) % greens;
                reference.Set(x, 0, high | green << 5 | (31 - high) << (bpp == 16 ? 11 : 10));
            }
            // Copied after the destination is filled and before either blend, so both paths start
            // from identical bytes.
            fast = reference;
            RunBlend(Path::Reference, reference, s, 0, 0, 0, 0, width + 1, 1, alpha, 0x10000);
            RunBlend(Path::Scalar, fast, s, 0, 0, 0, 0, width + 1, 1, alpha, 0x10000);
            ASSERT_EQ(reference.bytes, fast.bytes) << "bpp " << bpp << " alpha " << alpha;
        }
    }
}

// Random blocks in every format: the fast paths must give the reference's bytes exactly.
TEST(Blend, FastPathsMatchReferenceOnRandomBlocks) {
    // The seed is printed with a failure, so that the same build can replay the same blocks.
    const auto seed = static_cast<unsigned>(TestSeed());
    std::mt19937 random(seed);
    auto pick = [&](int32_t low, int32_t high) {
        return std::uniform_int_distribution<int32_t>(low, high)(random);
    };
    const uint16_t formats[] = {15, 16, 24, 32};
    for (int round = 0; round < 400; ++round) {
        const uint16_t bpp = formats[pick(0, 3)];
        Picture s(pick(1, 70), pick(1, 6) * (pick(0, 1) ? 1 : -1), bpp);
        Picture d(pick(1, 70), pick(1, 6), bpp, 0);
        // Few distinct colours, so that the key is hit often.
        const uint32_t palette[4] = {uint32_t(random()), uint32_t(random()), uint32_t(random()),
                                     uint32_t(random())};
        // This covers padding and spare bytes too, so a path that wrongly used them would be
        // likely to differ from the reference. The loop below then sets about two thirds of the
        // pixels to palette colours.
        for (uint8_t& byte : s.bytes)
            byte = uint8_t(random());
        for (int32_t y = 0; y < s.Rows(); ++y)
            for (int32_t x = 0; x < s.width; ++x)
                if (pick(0, 2)) s.Set(x, y, palette[pick(0, 3)]);
        for (uint8_t& byte : d.bytes)
            byte = uint8_t(random());
        // The block is no larger than either picture, and the offsets below are limited to what
        // remains, so the rectangle lies wholly inside both. With widths 70 and 40 and a block of
        // 30, the source may start at 0 to 40 and the destination at 0 to 10.
        const int32_t width = pick(1, std::min(s.width, d.width));
        const int32_t rows = pick(1, std::min(s.Rows(), d.Rows()));
        const int32_t sourceLeft = pick(0, s.width - width), sourceTop = pick(0, s.Rows() - rows);
        const int32_t destLeft = pick(0, d.width - width), destTop = pick(0, d.Rows() - rows);
        // 1000 lies beyond 256, the factor of a whole destination; for it the test asks only that
        // the paths agree.
        const uint32_t alphas[] = {0, 1, 128, 255, 256, 1000, uint32_t(pick(0, 255))};
        const uint32_t alpha = alphas[pick(0, 6)];
        // The key is cut to the bits that take part in the comparison: 24 for 32-bit pixels, whose
        // fourth byte is ignored, and the whole word for 15 and 16 bits.
        uint32_t key = palette[pick(0, 3)] & (bpp >= 24 ? 0xFFFFFFu : 0xFFFFu);
        if (pick(0, 5) == 0) key |= 0x01000000u; // a key no pixel can equal
        Picture reference = d;
        RunBlend(Path::Reference, reference, s, destLeft, destTop, sourceLeft, sourceTop,
                 sourceLeft + width, sourceTop + rows, alpha, int32_t(key));
        for (Path path : Paths()) {
            if (path == Path::Reference) continue;
            Picture fast = d;
            RunBlend(path, fast, s, destLeft, destTop, sourceLeft, sourceTop, sourceLeft + width,
                     sourceTop + rows, alpha, int32_t(key));
            // Whole buffers are compared, so a write outside the rectangle or into the padding
            // fails as well as a wrong colour.
            ASSERT_EQ(reference.bytes, fast.bytes)
                << PathName(path) << " round " << round << " bpp " << bpp << " width " << width
                << " alpha " << alpha << " (seed " << seed << ")";
        }
    }
}

// A picture whose every pixel says where it comes from, so that a misplaced row or column shows.
Picture NumberedImage(int32_t width, int32_t height) {
    // Counting starts at 1 and blue is fixed at 9, so no pixel is black or equal to the
    // backgrounds used below. Rows and columns must stay below 256 to fit their channels.
    Picture image(width, height, 24);
    for (int32_t y = 0; y < image.Rows(); ++y)
        for (int32_t x = 0; x < width; ++x)
            image.Set(x, y, Rgb(uint32_t(y + 1), uint32_t(x + 1), 9));
    return image;
}

TEST(BlitClipped, ClipsAtEveryEdge) {
    const uint32_t background = Rgb(250, 250, 250);
    struct Case {
        const char* name;
        int32_t x, y, sourceX, sourceY, width, height;
    } cases[] = {
        {"inside", 5, 6, 0, 0, 12, 9},
        {"10 off the left", -10, 4, 0, 0, 12, 9},
        {"off the right", 33, 4, 0, 0, 12, 9},
        {"off the top", 3, -5, 0, 0, 12, 9},
        {"below the bottom", 3, 24, 0, 0, 12, 9},
        {"past all four edges", -3, -2, 0, 0, 50, 40},
        {"source partly left of the image", 5, 5, -4, 0, 12, 9},
        {"source partly above the image", 5, 5, 0, -3, 12, 9},
        {"source past the image's corner", 5, 5, 6, 4, 12, 9},
        {"wholly left", -12, 4, 0, 0, 12, 9},
        {"wholly below", 3, 30, 0, 0, 12, 9},
        {"empty", 3, 3, 0, 0, 0, 9},
    };
    for (Path path : {Path::Scalar, Path::Vector}) {
        // Without vector support the second pass would only repeat the scalar one.
        if (path == Path::Vector && Paths().size() < 3) continue;
        for (const Case& c : cases)
            for (int32_t height : {9, -9}) {
                Picture image = NumberedImage(12, height);
                Picture buffer(40, 30, 24, 0);
                buffer.Fill(background);
                // BlitClipped takes no path, so the switch is set around it. It is put back before
                // the checks, because a failing ASSERT_EQ leaves the test at once.
                const bool before = BlendUsesVectors();
                SetBlendVectors(path == Path::Vector);
                BlitClipped(buffer.Target(), image.Image(), c.x, c.y, c.width, c.height, c.sourceX,
                            c.sourceY, c.width, c.height, 0, 0x01000000);
                SetBlendVectors(before);
                for (int32_t y = 0; y < 30; ++y)
                    for (int32_t x = 0; x < 40; ++x) {
                        // The picture coordinates that should appear at x, y. Ten off the left,
                        // buffer column 0 shows picture column 0 + 10 = 10. With sourceX -4 and x
                        // 5, columns 5 to 8 map to -4 to -1 and stay background, and picture
                        // column 0 lands on 9.
                        const int32_t u = x - c.x + c.sourceX, v = y - c.y + c.sourceY;
                        const bool covered = x >= c.x && x < c.x + c.width && y >= c.y &&
                                             y < c.y + c.height && u >= 0 && u < 12 && v >= 0 &&
                                             v < 9;
                        const uint32_t expected =
                            covered ? Rgb(uint32_t(v + 1), uint32_t(u + 1), 9) : background;
                        ASSERT_EQ(buffer.Get(x, y), expected)
                            << c.name << " height " << height << " " << PathName(path) << " at "
                            << x << "," << y;
                    }
            }
    }
}

TEST(BlitClipped, BottomUpAndTopDownDrawTheSame) {
    Picture bottomUp = NumberedImage(7, 5), topDown = NumberedImage(7, -5);
    // Makes sure the two pictures really differ in memory; otherwise equal results below would
    // prove nothing about row order.
    EXPECT_NE(bottomUp.bytes, topDown.bytes);
    Picture first(20, 10, 24, 0), second(20, 10, 24, 0);
    BlitClipped(first.Target(), bottomUp.Image(), 3, 2, 7, 5, 0, 0, 7, 5, 0, 0x01000000);
    BlitClipped(second.Target(), topDown.Image(), 3, 2, 7, 5, 0, 0, 7, 5, 0, 0x01000000);
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(first.Get(3, 2), Rgb(1, 1, 9)); // the picture's top-left pixel at the top-left
    // The opposite corner: picture column 6, row 4 lands at 3 + 6 = 9 and 2 + 4 = 6.
    EXPECT_EQ(first.Get(9, 6), Rgb(5, 7, 9));
}

TEST(BlitClipped, RefusesWhatItCannotDrawSafely) {
    Picture buffer(16, 8, 24, 0);
    buffer.Fill(Rgb(1, 1, 1));
    const std::vector<uint8_t> untouched = buffer.bytes;
    // Another pixel format would need a conversion the blitter does not make.
    Picture wide(16, 8, 32);
    wide.Fill(Rgb(200, 0, 0));
    BlitClipped(buffer.Target(), wide.Image(), 0, 0, 16, 8, 0, 0, 16, 8, 0, 0x01000000);
    EXPECT_EQ(buffer.bytes, untouched);
    // A source rectangle larger than the destination rectangle stays inside the destination.
    Picture image(16, 8, 24);
    image.Fill(Rgb(0, 200, 0));
    // The source rectangle is 16 x 8 but the destination only 3 x 3, so the smaller size has to
    // limit the copy to columns and rows 2 to 4.
    BlitClipped(buffer.Target(), image.Image(), 2, 2, 3, 3, 0, 0, 16, 8, 0, 0x01000000);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 16; ++x) {
            const bool inside = x >= 2 && x < 5 && y >= 2 && y < 5;
            EXPECT_EQ(buffer.Get(x, y), inside ? Rgb(0, 200, 0) : Rgb(1, 1, 1));
        }
    // Positions near the ends of the integer range clip to nothing instead of overflowing.
    const std::vector<uint8_t> before = buffer.bytes;
    // In 32 bits the right edge INT32_MAX - 2 + INT32_MAX would wrap around. The bottom edge
    // INT32_MIN + INT32_MAX is -1, which lies above the buffer, so nothing is left to draw.
    BlitClipped(buffer.Target(), image.Image(), INT32_MAX - 2, INT32_MIN, INT32_MAX, INT32_MAX,
                INT32_MIN, 0, INT32_MAX, INT32_MAX, 0, 0);
    EXPECT_EQ(buffer.bytes, before);
}

} // namespace
