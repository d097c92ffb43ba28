// SkinArt: drawing of the board squares of every skin.
// Draws into its own painters only.
#include "SkinArt.h"

#include "Painter.h"

#include <cmath>
#include <functional>
#include <string>

namespace {

using Palette = std::array<Colour, 5>;
using SquarePainter = std::function<void(const Painter&, const Colour&, int colour, bool lit)>;

// The order red, green, blue, yellow, purple is a contract: Clips, Symbol's switch and the callers
// of DefaultColours all pick colours by index. Being at namespace scope, the palette outlives
// every caller that holds the reference DefaultColours returns.
constexpr Palette glossyColours{Colour::Bytes(226, 54, 54), Colour::Bytes(52, 178, 74),
                                Colour::Bytes(38, 104, 226), Colour::Bytes(250, 196, 28),
                                Colour::Bytes(168, 62, 206)};

const Colour white{1, 1, 1};
// Used only by Symbol, as the symbol's tone on light squares and as its edge on dark ones.
const Colour ink = Colour::Bytes(24, 20, 40);

// Glossy tile: rounded square, vertical gradient, a gloss over the upper half, dark outline.
void Glossy(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    // The half-pixel inset puts the path at 0.5 and 31.5, so the one-pixel stroke below covers
    // exactly pixel columns 0 and 31 instead of smearing over two.
    p.RoundedRect(0.5, 0.5, 31, 31, 6);
    p.VerticalGradient(0, 32, {{0, face.Lighter(0.28)}, {0.55, face}, {1, face.Darker(0.28)}});
    cairo_fill_preserve(cr);
    // The outline is mixed from base, not face, and is darkened less when lit so that it brightens
    // along with the tile.
    p.Source(base.Darker(lit ? 0.35 : 0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Gloss: a soft band over the top half.
    p.RoundedRect(3, 2.5, 26, 13, 5);
    // Built directly in cairo because the opacity itself has to fade down the band. The gradient
    // ends at 2.5 + 13 = 15.5, the band's lower edge.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 2.5, 0, 15.5);
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, lit ? 0.75 : 0.55);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.05);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    // The context holds its own reference to the source, so this only gives up the one from the
    // create call. Without it each tile would leak a pattern.
    cairo_pattern_destroy(gloss);
    if (lit) {
        // Highlight rim: a bright inner ring that reads at a glance on a full board.
        p.RoundedRect(2, 2, 28, 28, 4.5);
        // The path runs at 2 and 30 with a 2-pixel line, so the ring covers pixels 1 to 3 and
        // leaves the dark outline at 0 to 1 visible.
        p.Source(white, 0.95);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
}

// Gem: a cut stone with a flat table in the middle and four bevelled facets.
void Gem(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    const double o0 = 0.5, o1 = 31.5, c = 5; // outer square with cut corners
    const double i0 = 9, i1 = 23;            // the table
    // Needed twice, for the first fill and the closing stroke, because the facets drawn in between
    // replace the current path.
    auto outline = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, o0 + c, o0);
        cairo_line_to(cr, o1 - c, o0);
        cairo_line_to(cr, o1, o0 + c);
        cairo_line_to(cr, o1, o1 - c);
        cairo_line_to(cr, o1 - c, o1);
        cairo_line_to(cr, o0 + c, o1);
        cairo_line_to(cr, o0, o1 - c);
        cairo_line_to(cr, o0, o0 + c);
        cairo_close_path(cr);
    };
    outline();
    // This coat also remains visible later: the facets leave the top right and bottom left cut
    // corners uncovered, and those keep the plain face colour.
    p.Source(face);
    cairo_fill(cr);
    // Facets, lit from the top left.
    struct Facet {
        // Four x, y pairs: the two ends of an outer edge and the two table corners it slopes to.
        double points[8];
        Colour colour;
    };
    // Top, left, right, bottom. Neighbouring facets share table corners, so changing i0, i1 or c
    // keeps them joined. Brightness falls from +0.45 at the top to -0.38 at the bottom.
    const Facet facets[] = {
        {{o0 + c, o0, o1 - c, o0, i1, i0, i0, i0}, face.Lighter(0.45)},
        {{o0, o0 + c, i0, i0, i0, i1, o0, o1 - c}, face.Lighter(0.22)},
        {{o1, o0 + c, o1, o1 - c, i1, i1, i1, i0}, face.Darker(0.22)},
        {{o0 + c, o1, i0, i1, i1, i1, o1 - c, o1}, face.Darker(0.38)},
    };
    for (const Facet& f : facets) {
        cairo_new_path(cr);
        cairo_move_to(cr, f.points[0], f.points[1]);
        // Point 0 started the path; k = 2, 4, 6 are the x indices of the other three.
        for (int k = 2; k < 8; k += 2)
            cairo_line_to(cr, f.points[k], f.points[k + 1]);
        cairo_close_path(cr);
        p.Source(f.colour);
        cairo_fill(cr);
    }
    // Corner facets join the side facets.
    p.Source(face.Lighter(0.32));
    // The triangle (0.5, 5.5), (5.5, 0.5), (9, 9) fills the gap between the top and left facets.
    // Its 0.32 lies between their 0.45 and 0.22, which softens the edge.
    cairo_move_to(cr, o0, o0 + c);
    cairo_line_to(cr, o0 + c, o0);
    cairo_line_to(cr, i0, i0);
    cairo_close_path(cr);
    cairo_fill(cr);
    p.Source(face.Darker(0.30));
    cairo_move_to(cr, o1, o1 - c);
    cairo_line_to(cr, o1 - c, o1);
    cairo_line_to(cr, i1, i1);
    cairo_close_path(cr);
    cairo_fill(cr);
    // The table with a diagonal sheen.
    cairo_rectangle(cr, i0, i0, i1 - i0, i1 - i0);
    p.DiagonalGradient(i0, i0, i1, i1,
                       {{0, face.Lighter(0.35)}, {0.5, face.Lighter(0.05)}, {1, face.Darker(0.1)}});
    cairo_fill(cr);
    // Sparkle on the table's top-left corner.
    p.Star(i0 + 3.5, i0 + 3.5, 4, lit ? 5.5 : 4, lit ? 1.2 : 1, 0);
    p.Source(white, lit ? 1.0 : 0.85);
    cairo_fill(cr);
    outline();
    // The stroke comes last so that no facet covers it. When lit, the 2.5-pixel line on a path at
    // 0.5 reaches 1.75 pixels into the square; the rest falls outside the picture.
    p.Source(lit ? white : base.Darker(0.55), lit ? 0.95 : 1);
    cairo_set_line_width(cr, lit ? 2.5 : 1);
    cairo_stroke(cr);
}

// Marble: a sphere with a soft light on its upper left and a bright specular spot.
void Marble(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    if (lit) {
        p.Blurred(
            [&](const Painter& layer) {
                layer.Circle(16, 16, 14.5);
                layer.Source(white, 1);
                cairo_fill(layer.Context());
            },
            0, 0, 1);
    }
    // The circle spans 0.5 to 31.5, so the square's corners stay unpainted, unlike in the tile
    // skins.
    p.Circle(16, 16, 15.5);
    // The inner circle sits up and left of the sphere's centre, which moves the highlight there.
    // The outer radius of 16.5 goes just past the sphere's edge, so the darkest stop is approached
    // but not reached.
    p.RadialGradient(
        11, 10, 1, 16, 16, 16.5,
        {{0, face.Lighter(0.55)}, {0.45, face}, {0.85, face.Darker(0.35)}, {1, face.Darker(0.55)}});
    cairo_fill(cr);
    // A band of reflected light along the lower rim.
    p.Circle(16, 16, 13.5);
    cairo_pattern_t* rim = cairo_pattern_create_radial(16, 26, 2, 16, 16, 15);
    cairo_pattern_add_color_stop_rgba(rim, 0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(rim, 0.8, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(rim, 1, 1, 1, 1, 0.18);
    cairo_set_source(cr, rim);
    cairo_fill(cr);
    cairo_pattern_destroy(rim);
    cairo_save(cr);
    // The scaling applies only while the path is built: the circle of radius 3.2 becomes an
    // ellipse 4.48 by 3.2, and the restore keeps the later outline from being stretched.
    cairo_translate(cr, 11, 9);
    cairo_scale(cr, 1.4, 1);
    p.Circle(0, 0, 3.2);
    cairo_restore(cr);
    p.Source(white, lit ? 0.95 : 0.8);
    cairo_fill(cr);
    // The lit ring covers radii 13.25 to 15.75 and the normal one 14.5 to 15.5, so both stay
    // inside the 16 pixels available.
    p.Circle(16, 16, lit ? 14.5 : 15);
    p.Source(lit ? white : base.Darker(0.55), lit ? 0.9 : 0.55);
    cairo_set_line_width(cr, lit ? 2.5 : 1);
    cairo_stroke(cr);
}

// Flat tile: one clean colour, a darker lip along the bottom, no outline.
void Flat(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    // The dark shape goes down first at full height. The face over it is 3 pixels shorter, ending
    // at 28.5 instead of 31.5, and what remains uncovered is the lip.
    p.RoundedRect(0.5, 0.5, 31, 31, 7);
    p.Source(face.Darker(0.22));
    cairo_fill(cr);
    p.RoundedRect(0.5, 0.5, 31, 28, 7);
    p.Source(face);
    cairo_fill(cr);
    if (lit) {
        p.RoundedRect(2.5, 2.5, 27, 26, 5.5);
        p.Source(white);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    } else {
        p.RoundedRect(4, 3.5, 24, 3, 1.5);
        p.Source(white, 0.22);
        cairo_fill(cr);
    }
}

// Candy: a jelly sweet with diagonal stripes and a wet shine.
void Candy(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    p.RoundedRect(0.5, 0.5, 31, 31, 11);
    p.RadialGradient(12, 10, 2, 16, 16, 22,
                     {{0, face.Lighter(0.35)}, {0.6, face}, {1, face.Darker(0.3)}});
    // The path is kept because it becomes the clip for the stripes. The clip then consumes it, so
    // the outline has to build it again.
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // Each stripe is 4 wide, repeats every 9 and shifts 32 left over 32 rows, giving 45 degrees.
    // For k = 4 it leaves the top edge at x = 4 to 8 and meets the left edge at y = 4 to 8. Values
    // of k below 0 miss the square, and the clip trims the rest.
    for (int k = -32; k < 64; k += 9) {
        cairo_move_to(cr, k, 0);
        cairo_line_to(cr, k + 4, 0);
        cairo_line_to(cr, k + 4 - 32, 32);
        cairo_line_to(cr, k - 32, 32);
        cairo_close_path(cr);
    }
    p.Source(white, lit ? 0.38 : 0.28);
    cairo_fill(cr);
    cairo_restore(cr);
    p.RoundedRect(0.5, 0.5, 31, 31, 11);
    p.Source(lit ? white : base.Darker(0.45), lit ? 1 : 0.9);
    cairo_set_line_width(cr, lit ? 2.5 : 1);
    cairo_stroke(cr);
    // Shine: a crescent along the top left.
    cairo_save(cr);
    cairo_translate(cr, 11, 9);
    // Cairo applies the last transform first: the circle is stretched to 5.4 by 3, then tilted
    // about 34 degrees with its right end up, then moved into place.
    cairo_rotate(cr, -0.6);
    cairo_scale(cr, 1.8, 1);
    p.Circle(0, 0, 3);
    cairo_restore(cr);
    p.Source(white, lit ? 0.95 : 0.8);
    cairo_fill(cr);
}

// Colour-blind-safe tile: a soft square with its colour's own symbol in a contrasting tone.
void Symbol(const Painter& p, const Colour& base, int colour, bool lit) {
    cairo_t* cr = p.Context();
    const Colour face = lit ? base.Lit() : base;
    p.RoundedRect(0.5, 0.5, 31, 31, 5);
    p.VerticalGradient(0, 32, {{0, face.Lighter(0.15)}, {1, face.Darker(0.15)}});
    cairo_fill_preserve(cr);
    p.Source(base.Darker(0.55));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Decided from base rather than face, so a square keeps the same symbol tone when it lights
    // up.
    const bool darkSymbol = base.Luma() > 0.6;
    const Colour tone = darkSymbol ? ink : white;
    const Colour edge = darkSymbol ? white : ink;
    // Each case only builds a path; the edge and fill below are shared. The number is the palette
    // index passed by Clips, so 4, purple, takes the default.
    switch (colour) {
    case 0:
        p.Circle(16, 16, 8);
        break;
    case 1:
        p.RoundedRect(8.5, 8.5, 15, 15, 1.5);
        break;
    case 2:
        p.Star(16, 17.5, 3, 10, 0, 0);
        break;
    case 3:
        p.Star(16, 16, 4, 10, 0, 0);
        break;
    default:
        p.Star(16, 16.5, 5, 10, 4.2, 0);
        break;
    }
    p.Source(edge, 0.55);
    cairo_set_line_width(cr, 2);
    // The edge is stroked first and the fill then covers its inner half, leaving a rim about one
    // pixel wide outside the symbol.
    cairo_stroke_preserve(cr);
    p.Source(tone);
    cairo_fill(cr);
    if (lit) {
        // A 2.5-pixel line centred on 1.75 covers 0.5 to 3, just inside the square's edge.
        p.RoundedRect(1.75, 1.75, 28.5, 28.5, 4);
        p.Source(white);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
    }
}

// High contrast: saturated fill, a heavy black outline, and a wide white rim when lit.
void Contrast(const Painter& p, const Colour& base, int, bool lit) {
    cairo_t* cr = p.Context();
    // The 2-pixel outline on a path at 1 and 31 fills pixels 0 to 2 exactly. The lit rim covers
    // 2.5 to 5.5, so black and white stay apart.
    p.RoundedRect(1, 1, 30, 30, 3);
    p.Source(lit ? base.Lit() : base);
    cairo_fill_preserve(cr);
    p.Source({0, 0, 0});
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (lit) {
        p.RoundedRect(4, 4, 24, 24, 1.5);
        p.Source(white);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
    } else {
        // A small bevel keeps the squares apart without softening them.
        cairo_move_to(cr, 3.5, 26);
        // The path is left open on purpose: only the left and top edges are stroked.
        cairo_line_to(cr, 3.5, 3.5);
        cairo_line_to(cr, 26, 3.5);
        p.Source(white, 0.45);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

struct Skin {
    Palette colours;
    SquarePainter paint;
};

// The position in this array is the skin's number in its file name, so reordering entries changes
// which skin each file holds. Every palette must keep the shared colour order, above all for
// Symbol, whose shapes follow the index.
std::array<Skin, SkinArt::SkinCount> Skins() {
    return {{
        {glossyColours, Glossy},
        {{Colour::Bytes(214, 38, 60), Colour::Bytes(24, 170, 96), Colour::Bytes(40, 96, 214),
          Colour::Bytes(246, 190, 30), Colour::Bytes(150, 60, 200)},
         Gem},
        {{Colour::Bytes(220, 60, 50), Colour::Bytes(70, 170, 60), Colour::Bytes(50, 110, 210),
          Colour::Bytes(240, 190, 40), Colour::Bytes(160, 70, 190)},
         Marble},
        {{Colour::Bytes(231, 76, 60), Colour::Bytes(39, 174, 96), Colour::Bytes(41, 128, 215),
          Colour::Bytes(241, 196, 15), Colour::Bytes(142, 68, 173)},
         Flat},
        {{Colour::Bytes(238, 70, 110), Colour::Bytes(110, 200, 50), Colour::Bytes(60, 160, 235),
          Colour::Bytes(255, 206, 50), Colour::Bytes(168, 86, 222)},
         Candy},
        // Okabe and Ito's palette: vermillion, bluish green, blue, yellow, reddish purple.
        {{Colour::Hex(0xD55E00), Colour::Hex(0x009E73), Colour::Hex(0x0072B2),
          Colour::Hex(0xF0E442), Colour::Hex(0xCC79A7)},
         Symbol},
        {{Colour::Bytes(235, 0, 0), Colour::Bytes(0, 190, 0), Colour::Bytes(0, 70, 255),
          Colour::Bytes(255, 225, 0), Colour::Bytes(220, 0, 220)},
         Contrast},
    }};
}

} // namespace

const std::array<Colour, 5>& SkinArt::DefaultColours() {
    return glossyColours;
}

std::vector<ArtClip> SkinArt::Clips() {
    std::vector<ArtClip> clips;
    const auto skins = Skins();
    for (int s = 0; s < SkinCount; ++s) {
        std::vector<Picture> frames;
        for (int colour = 0; colour < 5; ++colour) {
            // Normal comes before lit, so a square is frame 2 * colour + lit: lit blue is 2 * 2 +
            // 1 = 5.
            for (const bool lit : {false, true}) {
                // A fresh painter per frame matters because the drawing functions leave their line
                // width and source behind.
                Painter painter(Size, Size);
                skins[s].paint(painter, skins[s].colours[colour], colour, lit);
                frames.push_back(painter.Finish());
            }
        }
        clips.emplace_back("SKINS/" + std::to_string(s) + ".clp", std::move(frames), 12.0f);
    }
    return clips;
}
