// IconArt: drawing and BMP encoding of the window icon.
// Draws into its own painter and writes only the file it is given.
#include "IconArt.h"

#include "Painter.h"
#include "SkinArt.h"

#include <fstream>

namespace {

// Draws the window icon with cairo and encodes it as a BMP file. Pixels paints the four squares
// and converts cairo's pixels to plain blue, green, red, alpha bytes; Bmp puts the headers before
// them and flips the rows, and Write saves the result. ContactSheet also takes its icon from
// Pixels. Nothing is kept between calls, so each one draws the icon again.
void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

std::vector<std::uint8_t> IconArt::Pixels() {
    Painter p(Size, Size);
    cairo_t* cr = p.Context();
    const auto& colours = SkinArt::DefaultColours();
    const Colour picks[4] = {colours[0], colours[3], colours[2], colours[1]};
    const Colour white{1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        // k % 2 picks the column and k / 2 the row, with squares starting at 2 and 33. At 29 wide
        // they end at 31 and 62, which leaves 2 pixels at the edges and between them.
        const double x = 2 + (k % 2) * 31, y = 2 + (k / 2) * 31, s = 29;
        const Colour& c = picks[k];
        p.RoundedRect(x + 0.5, y + 0.5, s - 1, s - 1, 7);
        p.VerticalGradient(y, y + s, {{0, c.Lighter(0.3)}, {0.55, c}, {1, c.Darker(0.3)}});
        // Keeps the path so that the stroke below outlines the same shape.
        cairo_fill_preserve(cr);
        p.Source(c.Darker(0.6));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        p.RoundedRect(x + 3, y + 2.5, s - 6, s * 0.42, 5);
        p.Source(white, 0.45);
        cairo_fill(cr);
    }
    cairo_surface_t* surface = p.Surface();
    // Finishes pending drawing before the pixels are read directly.
    cairo_surface_flush(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(Size * Size * 4);
    for (int y = 0; y < Size; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < Size; ++x) {
            const std::uint32_t argb = row[x];
            const std::uint32_t alpha = argb >> 24;
            // cairo keeps colours premultiplied; the BMP wants them straight.
            auto straight = [&](int shift) {
                const std::uint32_t c = (argb >> shift) & 0xff;
                // Undoes the multiplication with rounding: 64 at alpha 128 gives (16320 + 64) /
                // 128 = 128. Alpha 0 needs its own case to avoid dividing by zero.
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
            };
            pixels.push_back(straight(0));
            pixels.push_back(straight(8));
            pixels.push_back(straight(16));
            pixels.push_back(static_cast<std::uint8_t>(alpha));
        }
    }
    return pixels;
}

std::vector<std::uint8_t> IconArt::Bmp() {
    const std::vector<std::uint8_t> pixels = Pixels();
    const std::uint32_t headerSize = 108;
    const std::uint32_t pixelOffset = 14 + headerSize;
    const std::uint32_t imageSize = Size * Size * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    // The total file size: 14 + 108 header bytes and 64 * 64 * 4 = 16384 pixel bytes make 16506.
    Put32(out, pixelOffset + imageSize);
    Put32(out, 0);
    Put32(out, pixelOffset);
    Put32(out, headerSize);
    Put32(out, Size);
    Put32(out, Size); // positive: bottom row first
    Put16(out, 1);
    Put16(out, 32);
    Put32(out, 3); // bit fields
    Put32(out, imageSize);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0x00ff0000);            // red
    Put32(out, 0x0000ff00);            // green
    Put32(out, 0x000000ff);            // blue
    Put32(out, 0xff000000);            // alpha
    Put32(out, 0x73524742);            // colour space "sRGB"
    // These 48 zero bytes complete the 108-byte header, of which 60 are written above. Without
    // them the pixels would not start at pixelOffset.
    out.insert(out.end(), 36 + 12, 0); // end points and gamma, unused with sRGB
    // Pixels are top row first, so the rows are copied from the last to the first. At 4 bytes per
    // pixel each row is already a multiple of 4 bytes and needs no padding.
    for (int y = Size - 1; y >= 0; --y) {
        const auto first = pixels.begin() + static_cast<std::ptrdiff_t>(y) * Size * 4;
        out.insert(out.end(), first, first + Size * 4);
    }
    return out;
}

bool IconArt::Write(const std::string& path) {
    const std::vector<std::uint8_t> bytes = Bmp();
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    // A failed open, write or close leaves the stream in a failed state, so this one test covers
    // all three.
    return static_cast<bool>(file);
}
