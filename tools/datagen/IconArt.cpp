// IconArt: drawing of the icon with cairo, and its BMP, PNG and SVG files.
// Draws into its own surfaces and writes only the files it is given.
#include "IconArt.h"

#include "Painter.h"

#include "SkinArt.h"

#include <cairo-svg.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    // Lowest byte first, as BMP stores its numbers: 122 becomes 7a 00 00 00.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void Source(cairo_t* cr, const Colour& c, double alpha = 1) {
    cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha);
}

// Renders the icon at size pixels into a new image surface; the caller destroys it.
cairo_surface_t* Render(int size) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    cairo_t* cr = cairo_create(surface);
    IconArt::Draw(cr, size);
    cairo_destroy(cr);
    // Pixels reads the surface's memory directly, so pending drawing has to be in it by then.
    cairo_surface_flush(surface);
    return surface;
}

// The place and side of square k (0 ... 3, row by row) in the design's 64-pixel square.
void SquareAt(int k, double& x, double& y, double& side) {
    // The remainder picks the column and the quotient the row. Squares start at 2 and 33, so a row
    // is margin 2, side 29, gap 2, side 29, margin 2, which makes 64. Square 3 lies at (33, 33).
    x = 2 + (k % 2) * 31;
    y = 2 + (k / 2) * 31;
    side = 29;
}

} // namespace

void IconArt::Draw(cairo_t* cr, double size) {
    // The scale and the colours set below end with the matching restore, so the caller's context
    // keeps its own.
    cairo_save(cr);
    // From here on all coordinates are design units; an icon of 128 pixels draws each unit 2
    // pixels wide.
    cairo_scale(cr, size / Size, size / Size);
    const auto& colours = SkinArt::DefaultColours();
    // The order places palette entries 0 and 3 in the upper row, 2 and 1 in the lower.
    const Colour picks[4] = {colours[0], colours[3], colours[2], colours[1]};
    const Colour white{1, 1, 1};
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0, s = 0;
        SquareAt(k, x, y, s);
        const Colour& c = picks[k];
        // The stroke is centred on this path and reaches 0.6 to either side, so the inset of 0.5
        // keeps the outline almost within the square.
        Painter::RoundedRect(cr, x + 0.5, y + 0.5, s - 1, s - 1, 7);
        // The gradient runs in the same coordinates as the path, so it has to start at each
        // square's own y.
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y, 0, y + s);
        for (const auto& [at, stop] :
             {std::pair{0.0, c.Lighter(0.3)}, std::pair{0.55, c}, std::pair{1.0, c.Darker(0.3)}})
            cairo_pattern_add_color_stop_rgb(gloss, at, stop.r, stop.g, stop.b);
        cairo_set_source(cr, gloss);
        // The context holds its own reference to the pattern, so this one can be dropped before
        // the fill.
        cairo_pattern_destroy(gloss);
        // The path has to survive the fill, because the stroke below outlines the same shape.
        cairo_fill_preserve(cr);
        Source(cr, c.Darker(0.6));
        cairo_set_line_width(cr, 1.2);
        cairo_stroke(cr);
        // The highlight covers the upper part only: with a side of 29 it is 23 wide and about 12
        // high.
        Painter::RoundedRect(cr, x + 3, y + 2.5, s - 6, s * 0.42, 5);
        Source(cr, white, 0.45);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

std::vector<std::uint8_t> IconArt::Pixels(int size) {
    cairo_surface_t* surface = Render(size);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<std::uint8_t> pixels;
    pixels.reserve(static_cast<std::size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y) {
        // Rows are stride bytes apart, which may be more than the width needs, so the offset is
        // counted in bytes before the cast. Each pixel is one 32-bit number in the machine's own
        // byte order, and the shifts below find the channels on any machine.
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            const std::uint32_t argb = row[x];
            const std::uint32_t alpha = argb >> 24;
            // cairo keeps colours premultiplied; the BMP wants them straight.
            auto straight = [&](int shift) {
                const std::uint32_t c = (argb >> shift) & 0xff;
                // Half of alpha is added so that the division rounds: a stored 64 at alpha 128
                // gives (16320 + 64) / 128 = 128. A fully transparent pixel becomes 0, which also
                // avoids dividing by zero.
                return static_cast<std::uint8_t>(alpha == 0 ? 0 : (c * 255 + alpha / 2) / alpha);
            };
            // Blue, green, red, alpha: read as a little-endian number, this matches the channel
            // masks that Bmp writes.
            pixels.push_back(straight(0));
            pixels.push_back(straight(8));
            pixels.push_back(straight(16));
            pixels.push_back(static_cast<std::uint8_t>(alpha));
        }
    }
    cairo_surface_destroy(surface);
    return pixels;
}

std::vector<std::uint8_t> IconArt::Bmp() {
    const std::vector<std::uint8_t> pixels = Pixels();
    const std::uint32_t headerSize = 108;
    // The pixels follow the 14-byte file header and the 108-byte info header, at offset 122.
    const std::uint32_t pixelOffset = 14 + headerSize;
    const std::uint32_t imageSize = Size * Size * 4;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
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
    // The fields from the header size up to the colour space take 60 bytes; these 48 fill the
    // header to the 108 it declares, and the pixels must start right after.
    out.insert(out.end(), 36 + 12, 0); // end points and gamma, unused with sRGB
    // Pixels returns the top row first, so the rows are copied from the last to the first to suit
    // the positive height.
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
    // Closing writes out what is still buffered, so a failure at that late point also shows in the
    // returned state.
    file.close();
    return static_cast<bool>(file);
}

bool IconArt::WritePng(const std::string& path, int size) {
    // The icon is drawn afresh at the requested size, not scaled from another bitmap.
    cairo_surface_t* surface = Render(size);
    const bool written = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool IconArt::WriteSvg(const std::string& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), Size, Size);
    // Pixels, not cairo's default points: icon themes read the size as pixels.
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    Draw(cr, Size);
    // A context keeps its first error, so one check after all drawing is enough, but it must come
    // before the context is destroyed.
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    // The file is complete only once the surface is finished.
    cairo_surface_finish(surface);
    const bool written = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool IconArt::WriteSymbolicSvg(const std::string& path) {
    cairo_surface_t* surface = cairo_svg_surface_create(path.c_str(), SymbolicSize, SymbolicSize);
    cairo_svg_surface_set_document_unit(surface, CAIRO_SVG_UNIT_PX);
    cairo_t* cr = cairo_create(surface);
    // The conversion to double keeps this from being an integer division, which would give 0 for a
    // size below the design's.
    cairo_scale(cr, double(SymbolicSize) / Size, double(SymbolicSize) / Size);
    // The desktop's symbolic foreground; themes recolour it.
    cairo_set_source_rgb(cr, 0x2e / 255.0, 0x34 / 255.0, 0x36 / 255.0);
    // The squares are filled flat, without gloss or outline, since a recoloured icon has only its
    // shape to show.
    for (int k = 0; k < 4; ++k) {
        double x = 0, y = 0, s = 0;
        SquareAt(k, x, y, s);
        // Without a stroke the inset stays visible: one square ends at 30.5 and the next starts at
        // 33.5, a gap of 3 units.
        Painter::RoundedRect(cr, x + 0.5, y + 0.5, s - 1, s - 1, 7);
        cairo_fill(cr);
    }
    const bool drawn = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const bool written = drawn && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return written;
}

bool IconArt::WriteDesktopIcons(const std::string& folder, const std::string& name) {
    namespace fs = std::filesystem;
    std::error_code error;
    for (const int size : DesktopSizes) {
        const fs::path apps = fs::path(folder) / "hicolor" /
                              (std::to_string(size) + "x" + std::to_string(size)) / "apps";
        // Folders that already exist are no error, so a repeated run overwrites the icons. A size
        // of 48 would go to hicolor/48x48/apps.
        fs::create_directories(apps, error);
        // The first failure ends the whole run; icons written before it remain.
        if (error || !WritePng((apps / (name + ".png")).string(), size)) return false;
    }
    const fs::path scalable = fs::path(folder) / "hicolor" / "scalable" / "apps";
    fs::create_directories(scalable, error);
    if (error || !WriteSvg((scalable / (name + ".svg")).string())) return false;
    const fs::path symbolic = fs::path(folder) / "hicolor" / "symbolic" / "apps";
    fs::create_directories(symbolic, error);
    return !error && WriteSymbolicSvg((symbolic / (name + "-symbolic.svg")).string());
}
