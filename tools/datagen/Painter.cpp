// Painter: cairo helpers, Liberation fonts through FreeType, and a box blur for soft shadows.
// Reads the font files of fonts-liberation2; touches nothing else outside its surfaces.
#include "Painter.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#ifndef MORVANE_FONT_DIR
// Used only when the build has not already defined the directory. It has no trailing slash because
// Load adds one.
#define MORVANE_FONT_DIR "/usr/share/fonts/truetype/liberation2"
#endif

namespace {

// The two faces, loaded once for the life of the generator.
class Faces {
  public:
    // The library must start before either Load call, since FT_New_Face works on it. A failure at
    // either step ends the program through Fail, so callers have no error to check.
    Faces() {
        if (FT_Init_FreeType(&library) != 0) Fail("cannot start FreeType");
        regular = Load("LiberationSans-Regular.ttf");
        bold = Load("LiberationSans-Bold.ttf");
    }
    cairo_font_face_t* regular = nullptr;
    cairo_font_face_t* bold = nullptr;

  private:
    [[noreturn]] static void Fail(const std::string& what) {
        std::fprintf(stderr, "datagen: %s\n", what.c_str());
        std::exit(2);
    }
    cairo_font_face_t* Load(const char* file) {
        const std::string path = std::string(MORVANE_FONT_DIR) + "/" + file;
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.c_str(), 0, &face) != 0)
            Fail("cannot read the font " + path + " (package fonts-liberation2)");
        // The cairo face draws from the FT_Face without owning it, so the FT_Face is left open
        // here; closing it would break later text drawing.
        return cairo_ft_font_face_create_for_ft_face(face, 0);
    }
    FT_Library library = nullptr;
};

// The faces load on the first call, so a run that never sets a font does not need the font files.
const Faces& SharedFaces() {
    static const Faces faces;
    return faces;
}

// Three passes of a box blur over every channel of a premultiplied ARGB surface.
void BoxBlur(cairo_surface_t* layer, int radius) {
    // Cairo must finish pending drawing before the pixels are touched directly, and must be told
    // afterwards that they changed.
    cairo_surface_flush(layer);
    const int w = cairo_image_surface_get_width(layer);
    const int h = cairo_image_surface_get_height(layer);
    // Converts the stride from bytes to 32-bit pixels. Rows may be padded, so it can be larger
    // than w.
    const int stride = cairo_image_surface_get_stride(layer) / 4;
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(layer));
    // Holds an unblurred copy of one row or column, four channels per pixel, sized for the longer
    // of the two.
    std::vector<int> line(static_cast<std::size_t>(std::max(w, h)) * 4);
    const int span = 2 * radius + 1;
    // The at callback turns an index into a pixel address, so one routine serves rows and columns.
    // The copy comes first because results overwrite the pixels that later sums still need.
    auto blurLine = [&](int count, auto at) {
        for (int i = 0; i < count; ++i) {
            const std::uint32_t p = *at(i);
            for (int c = 0; c < 4; ++c)
                line[i * 4 + c] = static_cast<int>((p >> (8 * c)) & 0xff);
        }
        for (int i = 0; i < count; ++i) {
            int sum[4] = {0, 0, 0, 0};
            for (int k = i - radius; k <= i + radius; ++k) {
                // Neighbours beyond the edge count as transparent, yet the divisor stays span, so
                // edges fade. With radius 2 on an opaque row, pixel 0 sums 3 * 255 = 765 and
                // becomes (765 + 2) / 5 = 153.
                if (k < 0 || k >= count) continue;
                for (int c = 0; c < 4; ++c)
                    sum[c] += line[k * 4 + c];
            }
            std::uint32_t p = 0;
            // Adding span / 2 rounds to nearest. The result cannot exceed 255, and since alpha
            // gets the same arithmetic, no colour channel rises above it, which premultiplied
            // pixels require.
            for (int c = 0; c < 4; ++c)
                p |= static_cast<std::uint32_t>((sum[c] + span / 2) / span) << (8 * c);
            *at(i) = p;
        }
    };
    // Repeating the box brings it close to a Gaussian, and paint spreads up to 3 * radius pixels
    // each way.
    for (int pass = 0; pass < 3; ++pass) {
        for (int y = 0; y < h; ++y)
            blurLine(w, [&](int i) { return data + y * stride + i; });
        for (int x = 0; x < w; ++x)
            blurLine(h, [&](int i) { return data + i * stride + x; });
    }
    cairo_surface_mark_dirty(layer);
}

void AddStops(cairo_pattern_t* pattern, Painter::Stops stops, double alpha) {
    for (const auto& [at, colour] : stops)
        cairo_pattern_add_color_stop_rgba(pattern, at, colour.r, colour.g, colour.b, alpha);
}

} // namespace

Painter::Painter(int width, int height)
    : width(width), height(height),
      surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      cr(cairo_create(surface)) {
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    // Without hinting, glyph outlines and advances scale smoothly with the font size instead of
    // snapping to whole pixels.
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

Painter::~Painter() {
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

void Painter::RoundedRect(double x, double y, double w, double h, double radius) const {
    RoundedRect(cr, x, y, w, h, radius);
}

void Painter::RoundedRect(cairo_t* context, double x, double y, double w, double h, double radius) {
    // Limits the radius to half the shorter side so that the corners cannot overlap: 100 x 34 with
    // radius 20 uses 17.
    const double r = std::min({radius, w / 2, h / 2});
    // Keeps cairo from joining an earlier current point to the first arc. Cairo itself adds the
    // straight sides between the arcs.
    cairo_new_sub_path(context);
    cairo_arc(context, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(context, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(context, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(context, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(context);
}

void Painter::Circle(double cx, double cy, double radius) const {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void Painter::Star(double cx, double cy, int points, double outer, double inner,
                   double turn) const {
    cairo_new_sub_path(cr);
    // A star alternates outer and inner corners: 5 points give 10 corners, 36 degrees apart, with
    // odd ones on the inner radius.
    const int corners = inner > 0 ? points * 2 : points;
    for (int i = 0; i < corners; ++i) {
        const double radius = (inner > 0 && i % 2 == 1) ? inner : outer;
        // Since y grows downwards, subtracting a quarter turn puts the first corner at the top
        // when turn is 0, and a positive turn rotates clockwise.
        const double angle = turn - M_PI / 2 + 2 * M_PI * i / corners;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void Painter::Source(const Colour& colour, double alpha) const {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

void Painter::VerticalGradient(double y0, double y1, Stops stops, double alpha) const {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(0, y0, 0, y1);
    AddStops(pattern, stops, alpha);
    cairo_set_source(cr, pattern);
    // The context holds its own reference to the pattern, so dropping ours leaves the source
    // valid.
    cairo_pattern_destroy(pattern);
}

void Painter::DiagonalGradient(double x0, double y0, double x1, double y1, Stops stops) const {
    cairo_pattern_t* pattern = cairo_pattern_create_linear(x0, y0, x1, y1);
    AddStops(pattern, stops, 1);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

// Stop 0 lies on the circle at (fx, fy) and stop 1 on the one at (cx, cy); different centres shift
// the highlight off the middle.
void Painter::RadialGradient(double fx, double fy, double r0, double cx, double cy, double r1,
                             Stops stops) const {
    cairo_pattern_t* pattern = cairo_pattern_create_radial(fx, fy, r0, cx, cy, r1);
    AddStops(pattern, stops, 1);
    cairo_set_source(cr, pattern);
    cairo_pattern_destroy(pattern);
}

void Painter::Font(bool bold, double size) const {
    cairo_set_font_face(cr, bold ? SharedFaces().bold : SharedFaces().regular);
    cairo_set_font_size(cr, size);
}

// Returns the advance, not the inked width, so trailing spaces count. It measures with the font
// last set on this painter, so call Font first.
double Painter::TextWidth(const std::string& text) const {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return extents.x_advance;
}

void Painter::TextPath(const std::string& text, double x, double baseline) const {
    cairo_move_to(cr, x, baseline);
    cairo_text_path(cr, text.c_str());
}

// The shape must draw through the painter it receives, which starts with fresh state, including
// the font. Paint beyond the layer's edges is lost before the offset applies.
void Painter::Blurred(const std::function<void(const Painter&)>& shape, double dx, double dy,
                      int radius) const {
    Painter layer(width, height);
    shape(layer);
    if (radius > 0) BoxBlur(layer.surface, radius);
    // Saving and restoring gives the caller back its own source after the layer is painted.
    cairo_save(cr);
    cairo_set_source_surface(cr, layer.surface, dx, dy);
    cairo_paint(cr);
    cairo_restore(cr);
}
