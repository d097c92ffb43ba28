// The row flip and channel swizzle of presentation, for every destination layout and for widths
// that do and do not fill whole steps of four pixels, at 1:1 and enlarged 2 and 3 times (compared
// with a plain nearest-neighbour enlargement of the 1:1 copy), and reduced (compared with an area
// average worked out in floating point).
#include "PlatformPresent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

// The reference reduction: destination pixel (x, y) is the mean of the source over the rectangle
// [x * w / rw, (x + 1) * w / rw) x [y * h / rh, (y + 1) * h / rh), each source pixel weighted by
// the area of it inside, in floating point; blue, green, red.
std::vector<double> ReduceReference(const PixelView& source, int w, int h, int rw, int rh) {
    std::vector<double> out(static_cast<size_t>(rw) * rh * 3, 0.0);
    const auto overlap = [](double low, double high, int pixel) {
        return std::max(0.0, std::min(high, pixel + 1.0) - std::max(low, double(pixel)));
    };
    for (int y = 0; y < rh; ++y) {
        const double top = double(y) * h / rh, bottom = double(y + 1) * h / rh;
        for (int x = 0; x < rw; ++x) {
            const double left = double(x) * w / rw, right = double(x + 1) * w / rw;
            double sum[3] = {0, 0, 0}, area = 0;
            for (int line = int(top); line < h && line < bottom; ++line) {
                for (int column = int(left); column < w && column < right; ++column) {
                    const double part = overlap(top, bottom, line) * overlap(left, right, column);
                    const uint8_t* p = source.Row(line) + column * 3;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += part * p[c];
                    area += part;
                }
            }
            for (int c = 0; c < 3; ++c)
                out[(static_cast<size_t>(y) * rw + x) * 3 + c] = sum[c] / area;
        }
    }
    return out;
}

// A picture of hard edges, one-pixel lines and a gradient, where a reduction that drops or
// misplaces source pixels shows at once.
struct SharpPicture : Picture {
    SharpPicture(int w, int h) : Picture(w, h) {
        for (int line = 0; line < h; ++line) {
            for (int x = 0; x < w; ++x) {
                uint8_t* p = View().Row(line) + x * 3;
                p[0] = ((x / 3 + line / 2) % 2) != 0 ? 255 : 0;              // blocks
                p[1] = (x % 7 == 0 || line % 5 == 0) ? 0 : 250;              // thin lines
                p[2] = static_cast<uint8_t>((x * 255) / std::max(1, w - 1)); // gradient
            }
        }
    }
};

TEST(PlatformPresent, ReducedCopyIsTheAreaAverageInEveryLayout) {
    struct Layouts {
        PlatformPresent::Layout layout;
        int bytes;
        int blue, red; // byte offsets; green is always 1
    };
    const Layouts layouts[] = {
        {PlatformPresent::Layout::Bgrx, 4, 0, 2},
        {PlatformPresent::Layout::Rgbx, 4, 2, 0},
        {PlatformPresent::Layout::Bgr, 3, 0, 2},
        {PlatformPresent::Layout::Rgb, 3, 2, 0},
    };
    struct Sizes {
        int width, height, reducedWidth, reducedHeight;
    };
    const Sizes sizes[] = {
        {13, 9, 11, 8},   // a little smaller: most pixels from two sources per axis
        {13, 9, 7, 5},    // about half
        {12, 8, 6, 4},    // exactly half: every source pixel in one destination pixel
        {13, 9, 3, 2},    // a third and less: many sources each
        {13, 9, 1, 1},    // the whole picture in one pixel
        {13, 9, 13, 9},   // the same size: a plain copy
        {704, 6, 615, 5}, // a strip of the game window at the reduction for 640 x 480
    };
    for (const Layouts& l : layouts) {
        for (const Sizes& z : sizes) {
            SCOPED_TRACE(::testing::Message()
                         << "layout " << int(l.layout) << ", " << z.width << " x " << z.height
                         << " to " << z.reducedWidth << " x " << z.reducedHeight);
            SharpPicture picture(z.width + 2, z.height + 1); // only the top-left area is used
            const int pitch = z.reducedWidth * l.bytes + 5;
            std::vector<uint8_t> out(static_cast<size_t>(pitch) * (z.reducedHeight + 1), 0xaa);
            PlatformPresent::CopyReduced(picture.View(), z.width, z.height, out.data(), pitch,
                                         l.layout, z.reducedWidth, z.reducedHeight);
            const std::vector<double> expected =
                ReduceReference(picture.View(), z.width, z.height, z.reducedWidth, z.reducedHeight);
            for (int y = 0; y < z.reducedHeight; ++y) {
                for (int x = 0; x < z.reducedWidth; ++x) {
                    const uint8_t* p = &out[static_cast<size_t>(y) * pitch + x * l.bytes];
                    const double* e = &expected[(static_cast<size_t>(y) * z.reducedWidth + x) * 3];
                    ASSERT_LE(std::abs(p[l.blue] - e[0]), 1.0) << "blue at " << x << ", " << y;
                    ASSERT_LE(std::abs(p[1] - e[1]), 1.0) << "green at " << x << ", " << y;
                    ASSERT_LE(std::abs(p[l.red] - e[2]), 1.0) << "red at " << x << ", " << y;
                    if (l.bytes == 4) {
                        ASSERT_EQ(p[3], 0xff);
                    }
                }
                // The padding of each row and the rows below are left alone.
                ASSERT_EQ(out[static_cast<size_t>(y) * pitch + z.reducedWidth * l.bytes], 0xaa);
            }
            ASSERT_EQ(out[static_cast<size_t>(z.reducedHeight) * pitch], 0xaa);
        }
    }
}

TEST(PlatformPresent, ReducedCopyKeepsFlatColoursExactAndNeverEnlarges) {
    // A flat colour stays exactly that colour: the weights of each pixel add up to one.
    Picture flat(30, 20);
    for (int line = 0; line < 20; ++line) {
        for (int x = 0; x < 30; ++x) {
            uint8_t* p = flat.View().Row(line) + x * 3;
            p[0] = 255;
            p[1] = 192;
            p[2] = 1;
        }
    }
    std::vector<uint8_t> out(17 * 4 * 13, 0xaa);
    PlatformPresent::CopyReduced(flat.View(), 30, 20, out.data(), 17 * 4,
                                 PlatformPresent::Layout::Bgrx, 17, 13);
    for (size_t i = 0; i < out.size(); i += 4) {
        ASSERT_EQ(out[i], 255);
        ASSERT_EQ(out[i + 1], 192);
        ASSERT_EQ(out[i + 2], 1);
    }
    // A destination larger than the source is cut to the source: nothing beyond is written.
    Picture picture(4, 3);
    std::vector<uint8_t> wide(8 * 4 * 6, 0xaa);
    PlatformPresent::CopyReduced(picture.View(), 4, 3, wide.data(), 8 * 4,
                                 PlatformPresent::Layout::Bgrx, 8, 6);
    EXPECT_EQ(wide[3 * 4 + 2], 3) << "the fourth pixel of the first row is copied";
    EXPECT_EQ(wide[4 * 4], 0xaa) << "nothing right of the source";
    EXPECT_EQ(wide[3 * 8 * 4], 0xaa) << "nothing below the source";
    // Nothing at all for an empty destination or source.
    std::vector<uint8_t> untouched(64, 0xaa);
    PlatformPresent::CopyReduced(picture.View(), 4, 3, untouched.data(), 16,
                                 PlatformPresent::Layout::Bgrx, 0, 3);
    PlatformPresent::CopyReduced({nullptr, 4, 3, picture.stride}, 4, 3, untouched.data(), 16,
                                 PlatformPresent::Layout::Bgrx, 2, 2);
    for (uint8_t byte : untouched)
        ASSERT_EQ(byte, 0xaa);
}

} // namespace
