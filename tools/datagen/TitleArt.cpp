// TitleArt: lettering, the cube picture and the intro logo.
// Draws into its own painters only.
#include "TitleArt.h"

#include "Painter.h"
#include "SkinArt.h"

#include <cmath>
#include <string>

namespace {

const Colour white{1, 1, 1};
// Separate from the constant of the same name in SkinArt.cpp; both are local to their file.
const Colour ink = Colour::Bytes(40, 26, 96);
const Colour gold = Colour::Bytes(255, 204, 40);

// Bold lettering: soft shadow, dark outline, gradient fill and a thin light edge on top.
void Lettering(const Painter& p, const std::string& text, double size, double x, double baseline,
               const Colour& top, const Colour& bottom) {
    cairo_t* cr = p.Context();
    p.Font(true, size);
    p.Blurred(
        [&](const Painter& layer) {
            // The layer is a painter of its own, so it needs the font set again before it can
            // build the same text path.
            layer.Font(true, size);
            layer.TextPath(text, x, baseline);
            layer.Source(ink, 0.55);
            cairo_set_line_width(layer.Context(), size / 9);
            cairo_set_line_join(layer.Context(), CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(layer.Context());
            cairo_fill(layer.Context());
        },
        2, 3, 2);
    p.TextPath(text, x, baseline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.Source(ink);
    // Half of the line lies outside the glyphs, so the visible outline is size / 18, about 2.6
    // pixels at size 46. The gradient fill then covers the inner half; filling first would let the
    // outline eat into the letters.
    cairo_set_line_width(cr, size / 9);
    cairo_stroke_preserve(cr);
    // The colours run from three quarters of the size above the baseline down to it, so the
    // shading scales with the text.
    p.VerticalGradient(baseline - size * 0.75, baseline,
                       {{0, top.Lighter(0.35)}, {0.5, top}, {1, bottom}});
    cairo_fill(cr);
    // The fill used up the path, so the light edge needs a new one.
    p.TextPath(text, x, baseline);
    p.Source(white, 0.35);
    cairo_set_line_width(cr, 0.8);
    cairo_stroke(cr);
}

// A glossy little square like the board's, for decorations.
void Tile(const Painter& p, double x, double y, double size, const Colour& colour) {
    // All proportions follow size except the one-pixel outline, so the same code serves squares
    // from 16 to 42 pixels. x and y are the top left corner, and whole numbers keep the outline
    // sharp.
    cairo_t* cr = p.Context();
    p.RoundedRect(x + 0.5, y + 0.5, size - 1, size - 1, size * 0.2);
    p.VerticalGradient(y, y + size,
                       {{0, colour.Lighter(0.3)}, {0.55, colour}, {1, colour.Darker(0.3)}});
    cairo_fill_preserve(cr);
    p.Source(colour.Darker(0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    p.RoundedRect(x + size * 0.12, y + size * 0.1, size * 0.76, size * 0.4, size * 0.15);
    p.Source(white, 0.4);
    cairo_fill(cr);
}

Picture OptionsTitle() {
    Painter p(TitleArt::OptionsWidth, TitleArt::OptionsHeight);
    const std::string text = "Options";
    // The font must be set before measuring, and at the size passed to Lettering, or the centring
    // and the two squares would be off.
    p.Font(true, 46);
    const double width = p.TextWidth(text);
    const double x = (p.Width() - width) / 2;
    Lettering(p, text, 46, x, 48, Colour::Bytes(255, 150, 30), Colour::Bytes(226, 50, 40));
    const auto& colours = SkinArt::DefaultColours();
    // The left square is 18 wide and starts 30 before the text, leaving the same 12-pixel gap as
    // on the right.
    Tile(p, x - 30, 24, 18, colours[2]);
    Tile(p, x + width + 12, 24, 18, colours[1]);
    return p.Finish();
}

Picture TopTitle(const std::string& game) {
    Painter p(TitleArt::TopWidth, TitleArt::TopHeight);
    cairo_t* cr = p.Context();
    const std::string first = "Top 10";
    const double starSpace = 34, gap = 12;
    // The largest size up to 40 pixels at which star, "Top 10" and the game's name fit.
    double size = 40;
    p.Font(true, size);
    // What remains for the two texts after the star, the gap and 12 pixels of margin.
    const double room = p.Width() - 12 - starSpace - gap;
    // The outline sticks out by size / 18 at either end, hence size / 9 in total.
    const double natural = p.TextWidth(first) + p.TextWidth(game) + size / 9;
    // Text width grows roughly in step with size, so one scaling is enough. If the text took 300
    // pixels and 250 were free, 40 would become floor(33.3) = 33; rounding down keeps it from
    // spilling over.
    if (natural > room) size = std::floor(size * room / natural);
    // Set again because the final widths must be measured at the reduced size.
    p.Font(true, size);
    const double firstWidth = p.TextWidth(first);
    const double secondWidth = p.TextWidth(game);
    // Star, first text, gap and second text are centred as one group.
    const double x = (p.Width() - (starSpace + firstWidth + gap + secondWidth)) / 2;
    // A gold star with a soft glow in front of the heading.
    p.Blurred(
        [&](const Painter& layer) {
            layer.Star(x + 15, 32, 5, 15, 6.5, 0);
            layer.Source(ink, 0.5);
            cairo_fill(layer.Context());
        },
        2, 3, 2);
    // With a radius of 15 around x + 15 the star takes 30 of the 34 pixels reserved, leaving 4
    // before the text.
    p.Star(x + 15, 32, 5, 15, 6.5, 0);
    p.RadialGradient(
        x + 11, 26, 1, x + 15, 32, 16,
        {{0, Colour::Bytes(255, 250, 200)}, {0.5, gold}, {1, Colour::Bytes(230, 140, 0)}});
    cairo_fill_preserve(cr);
    p.Source(ink);
    cairo_set_line_width(cr, 2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    // The baseline moves with the size, 32 + 40 * 0.36 = 46.4 at full size, so that smaller text
    // stays level with the star's centre at y = 32.
    Lettering(p, first, size, x + starSpace, 32 + size * 0.36, gold, Colour::Bytes(240, 130, 0));
    Lettering(p, game, size, x + starSpace + firstWidth + gap, 32 + size * 0.36,
              Colour::Bytes(120, 150, 255), Colour::Bytes(70, 60, 210));
    return p.Finish();
}

// An isometric cube built of small squares in the game's colours.
Picture Cube() {
    Painter p(TitleArt::CubeWidth, TitleArt::CubeHeight);
    cairo_t* cr = p.Context();
    const auto& colours = SkinArt::DefaultColours();
    // These five numbers fix the whole cube: the top corner is (cx, top), half and rise are the
    // run and drop of a slanted edge, and side is the height of an upright one. Faces, shadow and
    // outline all derive from them.
    const double cx = 57, top = 3, half = 48, rise = 24, side = 40;
    // Soft shadow on the ground.
    p.Blurred(
        [&](const Painter& layer) {
            cairo_save(layer.Context());
            // The flattening turns the circle of radius 50 into an ellipse 50 by 16. It is drawn
            // before the faces so that they cover most of it.
            cairo_translate(layer.Context(), cx + 4, top + 2 * rise + side - 4);
            cairo_scale(layer.Context(), 1.0, 0.32);
            layer.Circle(0, 0, half + 2);
            cairo_restore(layer.Context());
            layer.Source(ink, 0.35);
            cairo_fill(layer.Context());
        },
        0, 0, 2);
    struct Face {
        double ox, oy, ux, uy, vx, vy, shade;
    };
    // Each face: origin and the two edge vectors; shade lightens or darkens the squares.
    const Face faces[] = {
        {cx, top, half, rise, -half, rise, 0.25},          // top
        {cx - half, top + rise, half, rise, 0, side, 0.0}, // left
        {cx, top + 2 * rise, half, -rise, 0, side, -0.25}, // right
    };
    // One row per face, in the order of faces; the values index the default palette and must stay
    // within 0 to 4.
    const int pattern[3][9] = {
        {0, 3, 1, 2, 4, 0, 3, 1, 2}, {1, 1, 2, 4, 1, 0, 4, 3, 3}, {2, 0, 0, 3, 4, 4, 1, 2, 1}};
    for (int f = 0; f < 3; ++f) {
        const Face& face = faces[f];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) {
                // A fraction of one cell, kept free on every side. For i = 1 the square runs from
                // 1.06 / 3 = 0.353 to 1.94 / 3 = 0.647 along the edge, which leaves a gap of 0.04
                // between neighbours.
                const double inset = 0.06;
                // Maps a and b, each from 0 to 1 along one edge of the face, to a point in the
                // picture. One loop can thus draw all three slanted faces.
                auto corner = [&](double a, double b) {
                    return std::pair{face.ox + face.ux * a + face.vx * b,
                                     face.oy + face.uy * a + face.vy * b};
                };
                const double a0 = (i + inset) / 3, a1 = (i + 1 - inset) / 3;
                const double b0 = (j + inset) / 3, b1 = (j + 1 - inset) / 3;
                // The corners go round the square in order; swapping two would make the outline
                // cross itself.
                const auto p0 = corner(a0, b0), p1 = corner(a1, b0), p2 = corner(a1, b1),
                           p3 = corner(a0, b1);
                cairo_move_to(cr, p0.first, p0.second);
                cairo_line_to(cr, p1.first, p1.second);
                cairo_line_to(cr, p2.first, p2.second);
                cairo_line_to(cr, p3.first, p3.second);
                cairo_close_path(cr);
                const Colour base = colours[pattern[f][i * 3 + j]];
                // The sign of shade selects the call and the amount is passed as a positive
                // number: -0.25 becomes Darker(0.25).
                const Colour shaded =
                    face.shade >= 0 ? base.Lighter(face.shade) : base.Darker(-face.shade);
                p.DiagonalGradient(p0.first, p0.second, p2.first, p2.second,
                                   {{0, shaded.Lighter(0.25)}, {1, shaded.Darker(0.1)}});
                cairo_fill_preserve(cr);
                p.Source(base.Darker(0.55), 0.9);
                cairo_set_line_width(cr, 0.8);
                cairo_stroke(cr);
            }
    }
    // Outline of the whole cube.
    cairo_move_to(cr, cx, top);
    // Six corners clockwise from the top: (105, 27), (105, 67), (57, 91), (9, 67), (9, 27) and
    // back to (57, 3).
    cairo_line_to(cr, cx + half, top + rise);
    cairo_line_to(cr, cx + half, top + rise + side);
    cairo_line_to(cr, cx, top + 2 * rise + side);
    cairo_line_to(cr, cx - half, top + rise + side);
    cairo_line_to(cr, cx - half, top + rise);
    cairo_close_path(cr);
    p.Source(ink, 0.9);
    cairo_set_line_width(cr, 1.2);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    return p.Finish();
}

// The maker's badge, 300 x 220, split into its top and bottom half along the middle line.
void Badge(const Painter& p, double offsetY) {
    cairo_t* cr = p.Context();
    // The badge is laid out at full height even though each picture holds only half; the surface's
    // edge cuts off the rest.
    const double w = TitleArt::LogoWidth, h = 2.0 * TitleArt::LogoHalfHeight;
    // The shadow layer is composited untranslated, so it carries the half's offset itself.
    p.Blurred(
        [&](const Painter& layer) {
            cairo_translate(layer.Context(), 0, offsetY);
            layer.RoundedRect(5, 4, w - 14, h - 10, 34);
            layer.Source(ink, 0.5);
            cairo_fill(layer.Context());
        },
        3, 4, 2);
    // Everything up to the last restore uses the badge's own coordinates, whichever half is being
    // drawn.
    cairo_save(cr);
    cairo_translate(cr, 0, offsetY);
    p.RoundedRect(5, 4, w - 14, h - 10, 34);
    p.VerticalGradient(4, h - 6,
                       {{0, Colour::Bytes(92, 70, 200)},
                        {0.5, Colour::Bytes(60, 40, 150)},
                        {1, Colour::Bytes(34, 22, 92)}});
    cairo_fill_preserve(cr);
    p.Source(gold);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    p.RoundedRect(12, 11, w - 28, h - 24, 28);
    p.Source(white, 0.35);
    cairo_set_line_width(cr, 1.2);
    cairo_stroke(cr);
    // A soft light behind the squares.
    p.RadialGradient(w / 2, 80, 4, w / 2, 80, 110,
                     {{0, Colour::Bytes(200, 180, 255)}, {1, Colour::Bytes(92, 70, 200)}});
    // Takes the gradient back from the context so that it can be painted at reduced strength. The
    // returned pointer is only borrowed, so the added reference keeps it alive until the destroy
    // below.
    cairo_pattern_t* glow = cairo_get_source(cr);
    cairo_pattern_reference(glow);
    p.RoundedRect(12, 11, w - 28, h - 24, 28);
    cairo_save(cr);
    // Painting would otherwise cover the whole surface; the clip holds the glow inside the inner
    // border, and the restore lifts it for the squares and the text.
    cairo_clip(cr);
    cairo_set_source(cr, glow);
    cairo_paint_with_alpha(cr, 0.45);
    cairo_restore(cr);
    cairo_pattern_destroy(glow);
    // x, y and outer radius of each sparkle; the inner radius is a quarter of the outer.
    const double sparkles[][3] = {{40, 40, 5}, {258, 52, 4}, {70, 86, 3}, {232, 92, 3.5}};
    for (const auto& s : sparkles) {
        p.Star(s[0], s[1], 4, s[2], s[2] * 0.25, 0);
        p.Source(white, 0.8);
        cairo_fill(cr);
    }
    // An arc of squares in the five colours rising over the middle line.
    const auto& colours = SkinArt::DefaultColours();
    const double cx = w / 2 - 1, cy = 104, radius = 62, size = 30;
    for (int k = 0; k < 5; ++k) {
        // The angles run through the upper half circle, since y grows downwards and the sine is
        // negative there. The half step keeps the row symmetrical: k = 0 is at 198 degrees, k = 2
        // straight up at 270 and k = 4 at 342.
        const double angle = M_PI + M_PI * (k + 0.5) / 5;
        const double x = cx + radius * std::cos(angle) - size / 2;
        // Half the size is taken off because Tile expects the corner, not the centre. The lowest
        // squares end near y = 100, above the split at 110.
        const double y = cy + radius * std::sin(angle) - size / 2;
        Tile(p, x, y, size, colours[k]);
    }
    // A large square in the centre of the arc, lit like a highlighted block.
    Tile(p, cx - 21, cy - 46, 42, gold);
    // The square spans cy - 46 to cy - 4, so cy - 25 is its centre.
    p.Star(cx, cy - 25, 4, 13, 3.5, 0);
    p.Source(white, 0.95);
    cairo_fill(cr);
    // The maker's name under the middle line.
    p.Font(true, 30);
    const std::string name = "MORVANE";
    // Seven letters have six gaps of 6 pixels. The loop below adds a gap after the last letter
    // too, but nothing is drawn there; a name of another length needs another count.
    const double nameWidth = p.TextWidth(name) + 6 * 6;
    double x = (w - nameWidth) / 2;
    for (char c : name) {
        const std::string letter(1, c);
        p.TextPath(letter, x, 152);
        x += p.TextWidth(letter) + 6;
    }
    // Set after the loop so that one gradient and one fill serve all the letters.
    p.VerticalGradient(126, 152, {{0, Colour::Bytes(255, 240, 170)}, {1, gold}});
    cairo_fill(cr);
    p.Font(false, 15);
    const std::string studio = "S T U D I O";
    p.TextPath(studio, (w - p.TextWidth(studio)) / 2, 178);
    p.Source(white, 0.85);
    cairo_fill(cr);
    // At y = 165.5 a one-pixel line fills a single row, in either half, since the offset is a
    // whole number.
    cairo_move_to(cr, 60, 165.5);
    cairo_line_to(cr, w - 60, 165.5);
    p.Source(gold, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    cairo_restore(cr);
}

Picture LogoHalf(bool top) {
    Painter p(TitleArt::LogoWidth, TitleArt::LogoHalfHeight);
    // For the bottom half the badge moves up by 110, so its row 110 becomes row 0. Both halves
    // come from the same drawing, so they meet without a seam.
    Badge(p, top ? 0 : -TitleArt::LogoHalfHeight);
    return p.Finish();
}

// The game's name in squares' colours, for the middle of the intro.
Picture GameTitle() {
    Painter p(TitleArt::TitleWidth, TitleArt::TitleHeight);
    cairo_t* cr = p.Context();
    const auto& colours = SkinArt::DefaultColours();
    const std::string name = "Morvane";
    const double size = 80;
    p.Font(true, size);
    const double width = p.TextWidth(name);
    // The shadow's lambda reads x by reference and the letter loop later advances it, so the
    // shadow has to be drawn before that loop.
    double x = (p.Width() - width) / 2;
    const double baseline = 88;
    p.Blurred(
        [&](const Painter& layer) {
            layer.Font(true, size);
            layer.TextPath(name, x, baseline);
            layer.Source(ink, 0.6);
            cairo_set_line_width(layer.Context(), 9);
            cairo_set_line_join(layer.Context(), CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(layer.Context());
            cairo_fill(layer.Context());
        },
        3, 4, 3);
    p.TextPath(name, x, baseline);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    p.Source(ink);
    // The layers go from wide to narrow: ink reaches 4.5 pixels out from the letter edge, white
    // covers the first 2, and the colour fills then hide the inner halves of both.
    cairo_set_line_width(cr, 9);
    cairo_stroke_preserve(cr);
    p.Source(white);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // Palette indices for the letters and again for the squares below. It needs one entry per
    // letter: seven now, and a longer name would read past the end.
    const int order[] = {0, 3, 1, 2, 4, 0, 3};
    for (std::size_t i = 0; i < name.size(); ++i) {
        const std::string letter(1, name[i]);
        const Colour c = colours[order[i]];
        p.TextPath(letter, x, baseline);
        p.VerticalGradient(baseline - size * 0.75, baseline,
                           {{0, c.Lighter(0.45)}, {0.5, c}, {1, c.Darker(0.25)}});
        cairo_fill(cr);
        x += p.TextWidth(letter);
    }
    // Gloss over the upper half of the letters.
    cairo_save(cr);
    // The loop has moved x to the end of the name, so the start is worked out again.
    p.TextPath(name, (p.Width() - width) / 2, baseline);
    cairo_clip(cr);
    // The band runs from y = 24 to 54.4, and the clip confines it to the letters.
    cairo_rectangle(cr, 0, baseline - size * 0.8, p.Width(), size * 0.38);
    p.VerticalGradient(baseline - size * 0.8, baseline - size * 0.42, {{0, white}, {1, white}},
                       0.3);
    cairo_fill(cr);
    // Lifts the clip; the squares below the name would not show otherwise.
    cairo_restore(cr);
    // A row of squares under the name.
    const double tile = 16, gap = 4;
    // Seven squares of 16 and six gaps of 4 make 136 pixels, centred, with a step of 20.
    const double rowX = (p.Width() - (7 * tile + 6 * gap)) / 2;
    for (int k = 0; k < 7; ++k)
        Tile(p, rowX + k * (tile + gap), 112, tile, colours[order[k]]);
    return p.Finish();
}

} // namespace

std::vector<ArtClip> TitleArt::Clips() {
    std::vector<ArtClip> clips;
    clips.emplace_back("CLP/options.clp", std::vector{OptionsTitle()});
    // The three headings are frames 0, 1 and 2 of a single clip, so their order decides which
    // heading an index shows.
    clips.emplace_back("CLP/top.clp", std::vector{TopTitle("Remover"), TopTitle("Collector"),
                                                  TopTitle("Turn Play")});
    clips.emplace_back("CLP/cube.clp", std::vector{Cube()});
    clips.emplace_back("CLP/KelLogo1.clp", std::vector{LogoHalf(true)});
    clips.emplace_back("CLP/KelLogo2.clp", std::vector{LogoHalf(false)});
    clips.emplace_back("CLP/KelLogo3.clp", std::vector{GameTitle()});
    return clips;
}
