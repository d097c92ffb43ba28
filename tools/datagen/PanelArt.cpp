// PanelArt: drawing of the control looks.
// Draws into its own painters only.
#include "PanelArt.h"

#include "Painter.h"
#include "SkinArt.h"

#include <cmath>
#include <string>

namespace {

// The state a control is drawn in; Clips fixes which clip name or frame number stands for which
// look.
enum class Look { Normal, Hover, Pressed };

const Colour white{1, 1, 1};
const Colour buttonBlue = Colour::Bytes(70, 84, 206);
const Colour largePurple = Colour::Bytes(122, 46, 170);
const Colour closeRed = Colour::Bytes(206, 52, 66);
const Colour outlineInk = Colour::Bytes(34, 30, 96);

// A soft drop shadow under a rounded shape, lit from the top left.
void DropShadow(const Painter& p, double x, double y, double w, double h, double r, double alpha) {
    // The alpha is painted into the layer before blurring, so the edges fade from that strength.
    // Callers draw the shadow first and the shape over it, which leaves just a rim at the right
    // and bottom.
    p.Blurred(
        [&](const Painter& layer) {
            layer.RoundedRect(x, y, w, h, r);
            layer.Source(outlineInk, alpha);
            cairo_fill(layer.Context());
        },
        1, 1.5, 1);
}

// The glossy face shared by every push button: gradient, gloss band, outline, and the state
// cues (hover lighter with a bright rim, pressed darker and one pixel lower and to the right).
void ButtonFace(const Painter& p, const Colour& base, Look look, double radius) {
    cairo_t* cr = p.Context();
    // The face is 3 pixels smaller than the picture, leaving room for the shadow and for the
    // pressed shift. At a width of 100 it runs from 0.5 to 97.5, or from 1.5 to 98.5 when pressed.
    // The half pixels let the 1-pixel outline fill whole pixels.
    const double w = p.Width(), h = p.Height();
    const double shift = look == Look::Pressed ? 1 : 0;
    const double x = 0.5 + shift, y = 0.5 + shift, fw = w - 3, fh = h - 3;
    // A pressed button loses its shadow, which together with the shift makes it look pushed into
    // the panel.
    if (look != Look::Pressed) DropShadow(p, 0.5, 0.5, fw, fh, radius, 0.45);
    const Colour face = look == Look::Hover     ? base.Lit(0.2)
                        : look == Look::Pressed ? base.Darker(0.22)
                                                : base;
    p.RoundedRect(x, y, fw, fh, radius);
    p.VerticalGradient(y, y + fh, {{0, face.Lighter(0.25)}, {0.5, face}, {1, face.Darker(0.25)}});
    // Keeps the path so that the outline follows exactly the same shape as the fill.
    cairo_fill_preserve(cr);
    p.Source(outlineInk);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Gloss over the upper half; a pressed face gets a shadow at its top edge instead.
    p.RoundedRect(x + 2.5, y + 1.5, fw - 5, fh * 0.45, radius - 2);
    // Built by hand because the gloss fades from top to 0.03, while VerticalGradient has one alpha
    // for the whole gradient. A pressed face keeps a weak gloss of 0.12.
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, y + 1.5, 0, y + 1.5 + fh * 0.45);
    const double top = look == Look::Pressed ? 0.12 : look == Look::Hover ? 0.5 : 0.38;
    cairo_pattern_add_color_stop_rgba(gloss, 0, 1, 1, 1, top);
    cairo_pattern_add_color_stop_rgba(gloss, 1, 1, 1, 1, 0.03);
    cairo_set_source(cr, gloss);
    cairo_fill(cr);
    cairo_pattern_destroy(gloss);
    // The rim runs one pixel inside the outline, so the dark edge stays visible around it.
    if (look == Look::Hover) {
        p.RoundedRect(x + 1.5, y + 1.5, fw - 3, fh - 3, radius - 1);
        p.Source(white, 0.85);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    if (look == Look::Pressed) {
        p.RoundedRect(x + 1, y + 1, fw - 2, fh - 2, radius - 1);
        // The clip makes the 3-pixel shadow band follow the rounded corners. The restore lifts it
        // again, or later drawing on this painter would be cut to the same shape.
        cairo_save(cr);
        cairo_clip(cr);
        cairo_rectangle(cr, x, y, fw, 3);
        p.VerticalGradient(y, y + 3, {{0, outlineInk}, {1, outlineInk}}, 0.35);
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

// The picture is taken from the surface by Finish before the local painter destroys it.
Picture PushButton(int w, int h, const Colour& base, Look look, double radius) {
    Painter p(w, h);
    ButtonFace(p, base, look, radius);
    return p.Finish();
}

// Window button icons, drawn white with a faint dark edge so they read on any face.
enum class Icon { Undo, Help, Down, Close };

void DrawIcon(const Painter& p, Icon icon, double ox, double oy) {
    cairo_t* cr = p.Context();
    const double cx = ox + 12.5, cy = oy + 10.5;
    // Drops any path left over by the caller, which would otherwise be stroked along with the
    // icon.
    cairo_new_path(cr);
    // Strokes the same path twice: a wider dark line first, then the white one over it. For width
    // 2.2 the dark line is 3.7 wide, so 0.75 shows on each side. The path is empty afterwards,
    // ready for the next part.
    auto stroke = [&](double width) {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        p.Source(outlineInk, 0.55);
        cairo_set_line_width(cr, width + 1.5);
        cairo_stroke_preserve(cr);
        p.Source(white);
        cairo_set_line_width(cr, width);
        cairo_stroke(cr);
    };
    switch (icon) {
    case Icon::Undo:
        // Three quarters of a circle, clockwise from -171 to 99 degrees, leaving the gap at the
        // lower left.
        cairo_arc(cr, cx + 0.5, cy + 1, 5.5, -M_PI * 0.95, M_PI * 0.55);
        stroke(2.2);
        // Arrow head at the arc's start, pointing left and down.
        cairo_move_to(cr, cx - 8, cy - 2.5);
        cairo_line_to(cr, cx - 4.5, cy + 2.5);
        cairo_line_to(cr, cx - 1.5, cy - 3);
        cairo_close_path(cr);
        // The dark outline goes first, so the white fill covers its inner half and leaves a thin
        // edge of 0.75 around the arrow head.
        p.Source(outlineInk, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke_preserve(cr);
        p.Source(white);
        cairo_fill(cr);
        break;
    case Icon::Help: {
        // The font has to be chosen before measuring. Half the advance centres the mark across the
        // icon, and the baseline at cy + 6.5 sets its height.
        p.Font(true, 17);
        const double width = p.TextWidth("?");
        p.TextPath("?", cx - width / 2, cy + 6.5);
        p.Source(outlineInk, 0.55);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke_preserve(cr);
        p.Source(white);
        cairo_fill(cr);
        break;
    }
    case Icon::Down:
        // The bar is stroked on its own because it is thicker than the arrow above it.
        cairo_move_to(cr, cx - 5, cy + 5);
        cairo_line_to(cr, cx + 5, cy + 5);
        stroke(2.6);
        cairo_move_to(cr, cx - 4, cy - 4);
        cairo_line_to(cr, cx, cy);
        cairo_line_to(cr, cx + 4, cy - 4);
        stroke(2.2);
        break;
    case Icon::Close:
        // Both diagonals go into one path, so the dark edge of the two is laid down before any
        // white. Stroked one after the other, the second would draw its dark edge across the
        // first.
        cairo_move_to(cr, cx - 4.5, cy - 4.5);
        cairo_line_to(cr, cx + 4.5, cy + 4.5);
        cairo_move_to(cr, cx + 4.5, cy - 4.5);
        cairo_line_to(cr, cx - 4.5, cy + 4.5);
        stroke(2.6);
        break;
    }
}

Picture WindowButton(Icon icon, bool lit) {
    Painter p(PanelArt::SmallWidth, PanelArt::SmallHeight);
    // The lit version is the hover look of the same face, with the icon drawn identically on both.
    ButtonFace(p, icon == Icon::Close ? closeRed : buttonBlue, lit ? Look::Hover : Look::Normal, 6);
    DrawIcon(p, icon, 0, 0);
    return p.Finish();
}

// Digit box: a dark display for white digits, sunk into the panel.
Picture DigitBox() {
    Painter p(PanelArt::DigitWidth, PanelArt::DigitHeight);
    cairo_t* cr = p.Context();
    const double w = p.Width(), h = p.Height();
    // This lighter shape shows as a one-pixel lip around the dark display. It brightens towards
    // the bottom, as the rim of a recess does under light from above.
    p.RoundedRect(0.5, 0.5, w - 1, h - 1, 6);
    p.VerticalGradient(0, h, {{0, Colour::Bytes(150, 150, 230)}, {1, white}});
    cairo_fill(cr);
    p.RoundedRect(1.5, 1.5, w - 3, h - 3, 5);
    p.VerticalGradient(1, h - 1, {{0, Colour::Bytes(22, 24, 70)}, {1, Colour::Bytes(52, 58, 140)}});
    cairo_fill(cr);
    // Inner shadow along the top edge and a faint reflection low down.
    p.RoundedRect(1.5, 1.5, w - 3, 6, 5);
    p.VerticalGradient(1.5, 7.5, {{0, Colour{0, 0, 0}}, {1, Colour::Bytes(22, 24, 70)}}, 0.5);
    cairo_fill(cr);
    // Placed from the bottom edge, so it keeps its distance if the height of the box changes.
    p.RoundedRect(4, h - 9, w - 8, 5, 2.5);
    p.Source(white, 0.08);
    cairo_fill(cr);
    return p.Finish();
}

// Colour-count box: a light swatch of the square colour, framed in the colour itself.
Picture CountBox(const Colour& colour) {
    Painter p(PanelArt::CountWidth, PanelArt::CountHeight);
    cairo_t* cr = p.Context();
    const double w = p.Width(), h = p.Height();
    // The box is 2.5 pixels smaller than the picture, which leaves the shadow space at the right
    // and bottom.
    DropShadow(p, 0.5, 0.5, w - 2.5, h - 2.5, 6, 0.35);
    p.RoundedRect(0.5, 0.5, w - 2.5, h - 2.5, 6);
    p.VerticalGradient(0, h, {{0, colour.Lighter(0.15)}, {1, colour.Darker(0.2)}});
    cairo_fill_preserve(cr);
    p.Source(colour.Darker(0.5));
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    // Inset by 3 pixels on each side, which leaves the frame in the square's own colour. The light
    // middle gives a dark number enough contrast.
    p.RoundedRect(3.5, 3.5, w - 8.5, h - 8.5, 4);
    p.VerticalGradient(3, h - 5, {{0, colour.Lighter(0.86)}, {1, colour.Lighter(0.66)}});
    cairo_fill(cr);
    return p.Finish();
}

// Panel divider: a groove that fades out at both ends.
Picture Bar() {
    Painter p(PanelArt::BarWidth, PanelArt::BarHeight);
    cairo_t* cr = p.Context();
    const double w = p.Width();
    // Draws one horizontal line that is transparent at both ends and at full alpha between 15% and
    // 85% of the width. On a bar 200 wide that is from 30 to 170.
    auto line = [&](double y, double height, const Colour& colour, double alpha) {
        cairo_rectangle(cr, 0, y, w, height);
        cairo_pattern_t* fade = cairo_pattern_create_linear(0, 0, w, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0, colour.r, colour.g, colour.b, 0);
        cairo_pattern_add_color_stop_rgba(fade, 0.15, colour.r, colour.g, colour.b, alpha);
        cairo_pattern_add_color_stop_rgba(fade, 0.85, colour.r, colour.g, colour.b, alpha);
        cairo_pattern_add_color_stop_rgba(fade, 1, colour.r, colour.g, colour.b, 0);
        cairo_set_source(cr, fade);
        cairo_fill(cr);
        cairo_pattern_destroy(fade);
    };
    // The two lines touch, dark at 2 to 4 and light at 4 to 6, which reads as a groove lit from
    // above.
    line(2, 2, Colour::Bytes(96, 90, 190), 1);
    line(4, 2, white, 0.95);
    // A jewel in the middle ties the divider to the squares.
    p.Star(w / 2, 4, 4, 4, 0, 0);
    // Four corners with no inner radius make a diamond, 8 pixels high and centred on the seam at y
    // = 4. It comes after the lines so that it covers them.
    p.Source(Colour::Bytes(250, 196, 28));
    cairo_fill_preserve(cr);
    p.Source(outlineInk, 0.7);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    return p.Finish();
}

// Check box, empty or ticked; the hover look has a brighter frame and a blue tint.
Picture CheckBox(bool ticked, bool hover) {
    Painter p(PanelArt::CheckSize, PanelArt::CheckSize);
    cairo_t* cr = p.Context();
    // The fixed measures put a 24-pixel box 3.5 in from the top and left, leaving space around it
    // for the shadow.
    DropShadow(p, 3.5, 3.5, 24, 24, 5, 0.4);
    p.RoundedRect(3.5, 3.5, 24, 24, 5);
    p.VerticalGradient(
        3, 28,
        {{0, hover ? Colour::Bytes(226, 232, 255) : Colour::Bytes(236, 236, 246)}, {1, white}});
    cairo_fill_preserve(cr);
    p.Source(hover ? Colour::Bytes(90, 110, 240) : outlineInk);
    cairo_set_line_width(cr, hover ? 2 : 1.5);
    cairo_stroke(cr);
    // A white ring just inside the blue frame sets it off from the tinted field.
    if (hover) {
        p.RoundedRect(5.5, 5.5, 20, 20, 3.5);
        p.Source(white, 0.9);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    // The tick comes last, over field and frame. One path is stroked in dark green at 5.5 and
    // again in light green at 3.2, which leaves a dark rim of 1.15 on each side.
    if (ticked) {
        cairo_move_to(cr, 8.5, 16);
        cairo_line_to(cr, 14, 22);
        cairo_line_to(cr, 25, 8);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        p.Source(Colour::Bytes(10, 70, 20));
        cairo_set_line_width(cr, 5.5);
        cairo_stroke_preserve(cr);
        p.Source(Colour::Bytes(60, 190, 70));
        cairo_set_line_width(cr, 3.2);
        cairo_stroke(cr);
    }
    return p.Finish();
}

// Edit box: a white field in a frame; hover brightens the frame with a glow, pressed sinks it.
Picture EditBox(Look look) {
    Painter p(PanelArt::EditWidth, PanelArt::EditHeight);
    cairo_t* cr = p.Context();
    const double w = p.Width(), h = p.Height();
    const Colour frame = look == Look::Hover     ? Colour::Bytes(96, 120, 250)
                         : look == Look::Pressed ? Colour::Bytes(40, 44, 140)
                                                 : Colour::Bytes(70, 84, 206);
    // The glow has to come before the frame, which covers its inner part. The blurred white
    // remains visible outside the frame's edge.
    if (look == Look::Hover) {
        p.Blurred(
            [&](const Painter& layer) {
                layer.RoundedRect(2, 2, w - 4, h - 4, 9);
                layer.Source(white, 1);
                cairo_set_line_width(layer.Context(), 3);
                cairo_stroke(layer.Context());
            },
            0, 0, 1);
    }
    // Frame and field are two nested fills. The field starts 2 pixels further in, and what it
    // leaves uncovered is the frame.
    p.RoundedRect(1.5, 1.5, w - 3, h - 3, 9);
    p.Source(frame);
    cairo_fill(cr);
    p.RoundedRect(3.5, 3.5, w - 7, h - 7, 7);
    // The tint is confined to the top 35% of the field, and is darker when pressed to suggest
    // depth.
    p.VerticalGradient(
        3, h - 3,
        {{0, look == Look::Pressed ? Colour::Bytes(220, 222, 240) : Colour::Bytes(236, 238, 250)},
         {0.35, white},
         {1, white}});
    cairo_fill(cr);
    // Inner shadow along the top: the field sits below the frame.
    p.RoundedRect(3.5, 3.5, w - 7, 5, 4);
    // Ends in white so that the shadow merges into the field below it; pressed uses about twice
    // the strength.
    p.VerticalGradient(3.5, 8.5, {{0, outlineInk}, {1, white}},
                       look == Look::Pressed ? 0.35 : 0.18);
    cairo_fill(cr);
    if (look == Look::Hover) {
        // This line runs along the middle of the 2-pixel frame and brightens it, so it must follow
        // both fills.
        p.RoundedRect(2.5, 2.5, w - 5, h - 5, 8);
        p.Source(white, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    }
    return p.Finish();
}

// Score row boxes: square-cornered so that rows overlapping by two pixels share one line.
Picture RowBox(int width, const Colour& tint) {
    Painter p(width, PanelArt::RowHeight);
    cairo_t* cr = p.Context();
    const double w = p.Width(), h = p.Height();
    // The border is what remains of this full rectangle once the inner one is filled. Whole
    // coordinates keep the edges sharp, which matters where rows overlap.
    cairo_rectangle(cr, 0, 0, w, h);
    p.Source(Colour::Bytes(110, 108, 200));
    cairo_fill(cr);
    cairo_rectangle(cr, 1, 1, w - 2, h - 2);
    p.VerticalGradient(1, h - 1, {{0, white}, {1, tint}});
    cairo_fill(cr);
    // Keeps the first row under the border pure white as a highlight, whatever the tint.
    cairo_rectangle(cr, 1, 1, w - 2, 1);
    p.Source(white);
    cairo_fill(cr);
    return p.Finish();
}

} // namespace

// Builds the clips under the paths by which they are looked up, such as "CLP/" + name + ".clp" in
// the preview. The state of a control sits partly in the name and partly in the frame number, so
// names and frame order must stay in step with the code that uses them.
std::vector<ArtClip> PanelArt::Clips() {
    std::vector<ArtClip> clips;
    // This order gives the digit in the button names its meaning: def_btn0 is normal, def_btn1
    // hover and def_btn2 pressed.
    const Look looks[] = {Look::Normal, Look::Hover, Look::Pressed};
    for (int i = 0; i < 3; ++i)
        clips.emplace_back(
            "CLP/def_btn" + std::to_string(i) + ".clp",
            std::vector{PushButton(ButtonWidth, ButtonHeight, buttonBlue, looks[i], 9)});
    // The large buttons count from 1, so btlg1 is normal and btlg3 pressed.
    for (int i = 0; i < 3; ++i)
        clips.emplace_back(
            "CLP/btlg" + std::to_string(i + 1) + ".clp",
            std::vector{PushButton(LargeWidth, LargeHeight, largePurple, looks[i], 10)});
    // Unlike the buttons, an edit clip holds its three looks as frames 0 to 2. Both names get the
    // same pictures.
    for (const char* name : {"CLP/def_edit.clp", "CLP/edit.clp"})
        clips.emplace_back(
            name, std::vector{EditBox(Look::Normal), EditBox(Look::Hover), EditBox(Look::Pressed)});
    const struct {
        const char* name;
        Icon icon;
    } small[] = {
        {"undo", Icon::Undo}, {"help", Icon::Help}, {"down", Icon::Down}, {"close", Icon::Close}};
    // The plain name is the normal look and the suffix 2 the hover look, so "help" and "help2" are
    // one button in two states.
    for (const auto& button : small) {
        clips.emplace_back(std::string("CLP/") + button.name + ".clp",
                           std::vector{WindowButton(button.icon, false)});
        clips.emplace_back(std::string("CLP/") + button.name + "2.clp",
                           std::vector{WindowButton(button.icon, true)});
    }
    clips.emplace_back("CLP/bl_sq.clp", std::vector{DigitBox()});
    // The number in the name is the index of the default colour, so stat0 belongs to the first
    // one. At least five default colours are needed.
    for (int k = 0; k < 5; ++k)
        clips.emplace_back("CLP/stat" + std::to_string(k) + ".clp",
                           std::vector{CountBox(SkinArt::DefaultColours()[k])});
    clips.emplace_back("CLP/bar.clp", std::vector{Bar()});
    // Frame 0 is empty and frame 1 ticked in both check clips; the hover look is a clip of its
    // own, so a tick can index the frame directly.
    clips.emplace_back("CLP/ccheck1.clp",
                       std::vector{CheckBox(false, false), CheckBox(true, false)});
    clips.emplace_back("CLP/ccheck2.clp", std::vector{CheckBox(false, true), CheckBox(true, true)});
    // The name and score boxes share one height, so they line up when placed side by side as a
    // row.
    clips.emplace_back("CLP/boxlg.clp",
                       std::vector{RowBox(NameRowWidth, Colour::Bytes(226, 228, 252))});
    clips.emplace_back("CLP/boxsm.clp",
                       std::vector{RowBox(ScoreRowWidth, Colour::Bytes(252, 240, 200))});
    return clips;
}
