// The row flip and channel swizzle of presentation, for every destination layout and for widths
// that do and do not fill whole steps of four pixels, at 1:1 and enlarged 2 and 3 times (compared
// with a plain nearest-neighbour enlargement of the 1:1 copy).
#include "PlatformPresent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// A bottom-up BGR buffer whose every pixel encodes its picture position.
struct Picture {
    Picture(int w, int h) : width(w), height(h), stride(((24 * w + 31) & ~31) / 8) {
        pixels.assign(static_cast<size_t>(stride) * h + 4, 0);
        for (int line = 0; line < h; ++line) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = View().Row(line) + x * 3;
                p[0] = static_cast<uint8_t>(x);        // blue
                p[1] = static_cast<uint8_t>(line);     // green
                p[2] = static_cast<uint8_t>(x + line); // red
            }
        }
    }
    PixelView View() { return {pixels.data(), width, height, stride}; }
    int width, height, stride;
    std::vector<uint8_t> pixels;
};

TEST(PlatformPresent, CopiesUprightInEveryLayout) {
    struct Case {
        PlatformPresent::Layout layout;
        int bytes;
        int blue, green, red, fourth; // byte offsets of the channels; fourth -1 when none
    };
    const Case layouts[] = {
        {PlatformPresent::Layout::Bgrx, 4, 0, 1, 2, 3},
        {PlatformPresent::Layout::Rgbx, 4, 2, 1, 0, 3},
        {PlatformPresent::Layout::Bgr, 3, 0, 1, 2, -1},
        {PlatformPresent::Layout::Rgb, 3, 2, 1, 0, -1},
    };
    for (const Case& c : layouts) {
        for (int width : {1, 3, 4, 5, 11, 704}) {
            SCOPED_TRACE(::testing::Message() << "layout " << int(c.layout) << " width " << width);
            Picture picture(width + 2, 9); // the buffer is wider than what is copied
            const int height = 7;
            const int pitch = width * c.bytes + 8;
            std::vector<uint8_t> out(static_cast<size_t>(pitch) * height, 0xaa);
            PlatformPresent::Copy(picture.View(), width, height, out.data(), pitch, c.layout);
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    const uint8_t* p = &out[static_cast<size_t>(row) * pitch + x * c.bytes];
                    ASSERT_EQ(p[c.blue], static_cast<uint8_t>(x)) << "row " << row << " x " << x;
                    ASSERT_EQ(p[c.green], row) << "row " << row << " x " << x;
                    ASSERT_EQ(p[c.red], static_cast<uint8_t>(x + row));
                    if (c.fourth >= 0) {
                        ASSERT_EQ(p[c.fourth], 0xff);
                    }
                }
                // The padding of each destination row is left alone.
                ASSERT_EQ(out[static_cast<size_t>(row) * pitch + width * c.bytes], 0xaa);
            }
        }
    }
}

TEST(PlatformPresent, NothingForEmptyOrMissingBuffers) {
    Picture picture(4, 4);
    std::vector<uint8_t> out(64, 0xaa);
    PlatformPresent::Copy(picture.View(), 0, 4, out.data(), 16, PlatformPresent::Layout::Bgrx);
    PlatformPresent::Copy({nullptr, 4, 4, picture.stride}, 4, 4, out.data(), 16,
                          PlatformPresent::Layout::Bgrx);
    PixelView wrongFormat = picture.View();
    wrongFormat.bpp = 32;
    PlatformPresent::Copy(wrongFormat, 4, 4, out.data(), 16, PlatformPresent::Layout::Bgrx);
    for (uint8_t byte : out)
        ASSERT_EQ(byte, 0xaa);
    // More lines than the buffer holds: only the buffer's lines are copied.
    std::vector<uint8_t> tall(16 * 8, 0xaa);
    PlatformPresent::Copy(picture.View(), 4, 8, tall.data(), 16, PlatformPresent::Layout::Bgrx);
    EXPECT_EQ(tall[16 * 4], 0xaa);
    // A wider area than the buffer: each row stops at the buffer's last pixel.
    std::vector<uint8_t> wide(32 * 4, 0xaa);
    PlatformPresent::CopyScaled(picture.View(), 8, 4, wide.data(), 32,
                                PlatformPresent::Layout::Bgrx, 1);
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(wide[row * 32 + 15], 0xff) << "the buffer's last pixel is copied";
        EXPECT_EQ(wide[row * 32 + 16], 0xaa) << "nothing beyond it";
    }
}

// The reference enlargement: destination pixel (x, y) is the 1:1 copy's pixel (x / scale,
// y / scale), byte for byte.
std::vector<uint8_t> EnlargeReference(const std::vector<uint8_t>& plain, int plainPitch, int width,
                                      int height, int bytes, int scale, int pitch) {
    std::vector<uint8_t> out(static_cast<size_t>(pitch) * height * scale, 0xaa);
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            for (int b = 0; b < bytes; ++b) {
                out[static_cast<size_t>(y) * pitch + x * bytes + b] =
                    plain[static_cast<size_t>(y / scale) * plainPitch + (x / scale) * bytes + b];
            }
        }
    }
    return out;
}

TEST(PlatformPresent, EnlargedCopyEqualsTheNearestNeighbourOfThePlainOne) {
    const PlatformPresent::Layout layouts[] = {
        PlatformPresent::Layout::Bgrx, PlatformPresent::Layout::Rgbx, PlatformPresent::Layout::Bgr,
        PlatformPresent::Layout::Rgb};
    for (PlatformPresent::Layout layout : layouts) {
        const int bytes =
            (layout == PlatformPresent::Layout::Bgrx || layout == PlatformPresent::Layout::Rgbx)
                ? 4
                : 3;
        for (int scale : {1, 2, 3}) {
            for (int width : {1, 3, 5, 6, 7, 10, 704}) {
                SCOPED_TRACE(::testing::Message() << "layout " << int(layout) << " scale " << scale
                                                  << " width " << width);
                Picture picture(width + 3, 8);
                const int height = 5;
                const int plainPitch = width * bytes;
                std::vector<uint8_t> plain(static_cast<size_t>(plainPitch) * height);
                PlatformPresent::Copy(picture.View(), width, height, plain.data(), plainPitch,
                                      layout);
                // Rows with padding, which must stay as it was.
                const int pitch = width * scale * bytes + 12;
                std::vector<uint8_t> out(static_cast<size_t>(pitch) * height * scale, 0xaa);
                PlatformPresent::CopyScaled(picture.View(), width, height, out.data(), pitch,
                                            layout, scale);
                ASSERT_EQ(out,
                          EnlargeReference(plain, plainPitch, width, height, bytes, scale, pitch));
            }
        }
    }
}

TEST(PlatformPresent, EnlargedCopyRefusesScalesOutOfRange) {
    Picture picture(8, 4);
    std::vector<uint8_t> out(8 * 4 * 4 * 16, 0xaa);
    for (int scale : {0, -1, 4}) {
        PlatformPresent::CopyScaled(picture.View(), 8, 4, out.data(), 8 * 4 * 4,
                                    PlatformPresent::Layout::Bgrx, scale);
    }
    for (uint8_t byte : out)
        ASSERT_EQ(byte, 0xaa);
}

} // namespace
