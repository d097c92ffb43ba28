// LayoutPreview: mock-ups of the screens at native size built from the generated pictures.
// Writes only the PNG file it is given.
#include "LayoutPreview.h"

#include "Painter.h"

#include <map>

namespace {

// Liberation Sans: ascent 0.905 and descent 0.212 of the em, so a text of cell height h has an
// em of h / 1.117, as the game's text engine sizes it.
constexpr double ascent = 0.905, cell = 1.117;

// Maps coordinates local to one mock-up onto the shared sheet. Only Blit and Text add the origin,
// so the drawing functions below place things as if the screen started at 0, 0. Blit clips to the
// screen, Text does not, so a long string can run past the frame. The sheet and the clip map are
// held by reference and must outlive the object.
class Screen {
  public:
    // Paints the title, the border and the background straight away, so a later Blit or Text lands
    // on top. The border is a rectangle 3 pixels larger on each side, whose middle the background
    // then covers: a 704 x 484 screen at 20, 30 gets a 710 x 490 rectangle at 17, 27.
    Screen(const Painter& sheet, const std::map<std::string, const ArtClip*>& clips, int x, int y,
           int w, int h, const std::string& title)
        : sheet(sheet), clips(clips), ox(x), oy(y), w(w), h(h) {
        cairo_t* cr = sheet.Context();
        sheet.Font(false, 12);
        sheet.TextPath(title, x, y - 6);
        sheet.Source(Colour::Bytes(40, 40, 80));
        cairo_fill(cr);
        cairo_rectangle(cr, x - 3, y - 3, w + 6, h + 6);
        sheet.Source(Colour::Bytes(90, 90, 110));
        cairo_fill(cr);
        cairo_rectangle(cr, x, y, w, h);
        sheet.Source(WindowBackground);
        cairo_fill(cr);
    }

    int W() const { return w; }
    int H() const { return h; }
    // A name without a clip makes at() throw std::out_of_range, so a misspelt name stops the
    // preview instead of leaving a gap.
    const Picture& Frame(const std::string& name, int frame = 0) const {
        return clips.at("CLP/" + name + ".clp")->Frames()[frame];
    }
    // The callers pass twice the colour number for a plain square and add one for the highlighted
    // one.
    const Picture& SkinFrame(int skin, int frame) const {
        return clips.at("SKINS/" + std::to_string(skin) + ".clp")->Frames()[frame];
    }

    // Draws a picture through its colour key, clipped to the screen.
    void Blit(const Picture& picture, int x, int y) const {
        cairo_surface_t* surface = sheet.Surface();
        // Pixels are written behind cairo's back here: pending drawing has to be flushed first,
        // and the surface marked dirty afterwards so that cairo drops what it may have cached.
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int row = 0; row < picture.Height(); ++row) {
            // The test is against the screen, not the sheet, so the screen itself has to lie
            // wholly inside the sheet.
            if (y + row < 0 || y + row >= h) continue;
            // The stride counts bytes, so the row offset is added before the cast and the column
            // origin, in pixels, after it.
            auto* out = reinterpret_cast<std::uint32_t*>(data + (oy + y + row) * stride) + ox;
            for (int column = 0; column < picture.Width(); ++column) {
                if (x + column < 0 || x + column >= w) continue;
                const std::int32_t p = picture.PixelAt(column, row);
                // Key pixels are skipped, which lets whatever was drawn earlier show through.
                if (p == Picture::ColourKey) continue;
                // Alpha is forced to opaque, where premultiplied and plain colour are the same, so
                // the value can be stored without blending.
                out[x + column] = 0xff000000u | static_cast<std::uint32_t>(p);
            }
        }
        cairo_surface_mark_dirty(surface);
    }

    // Leaves the measured font selected on the sheet. The weight must match the one later passed
    // to Text, or the computed position will be off.
    double TextWidth(const std::string& text, int height, bool bold) const {
        sheet.Font(bold, height / cell);
        return sheet.TextWidth(text);
    }

    // Here y is the top of the text cell, while cairo wants the baseline. For height 24 the em is
    // 24 / 1.117 = 21.5 and the baseline lies 0.905 of that, about 19.4 pixels, below y.
    void Text(const std::string& text, double x, double y, int height, const Colour& colour,
              bool bold = false) const {
        sheet.Font(bold, height / cell);
        sheet.TextPath(text, ox + x, oy + y + ascent * height / cell);
        sheet.Source(colour);
        cairo_fill(sheet.Context());
    }

    // A caption centred in a box, as a button shows it.
    void Caption(const std::string& text, int x, int y, const Picture& box, int height,
                 const Colour& colour, bool bold = false) const {
        // Dividing by 2.0 keeps the half pixel: text 24 high in a box 31 high starts 3.5 down.
        // Text wider than the box gets a negative offset and sticks out equally on both sides.
        const double tw = TextWidth(text, height, bold);
        Text(text, x + (box.Width() - tw) / 2, y + (box.Height() - height) / 2.0, height, colour,
             bold);
    }

    void Button(const std::string& name, const std::string& caption, int x, int y, int height,
                const Colour& colour) const {
        Blit(Frame(name), x, y);
        Caption(caption, x, y, Frame(name), height, colour);
    }

    void Centred(const std::string& text, int y, int height, const Colour& colour) const {
        Text(text, (w - TextWidth(text, height, false)) / 2, y, height, colour);
    }

  private:
    // Painter's drawing methods are const although they change the surface, which is why a const
    // reference is enough to draw with.
    const Painter& sheet;
    const std::map<std::string, const ArtClip*>& clips;
    int ox, oy, w, h;
};

const Colour white{1, 1, 1};
const Colour black{0, 0, 0};
const Colour yellow{1, 1, 0};
const Colour red{1, 0, 0};
// The divisor is a double on purpose, as 200 / 255 in integers would give 0.
const Colour blue{0, 0, 200 / 255.0};
const Colour orange = Colour::Bytes(255, 100, 0);

// Leaves 10 pixels on either side of the middle: on a screen 294 wide the left button ends at 137
// and the right one starts at 157. The right button uses def_btn1, the hover look, so that both
// looks can be compared.
void TwoButtons(const Screen& s, const std::string& left, const std::string& right) {
    const Picture& b = s.Frame("def_btn0");
    s.Button("def_btn0", left, s.W() / 2 - b.Width() - 10, s.H() - b.Height() - 10, 24, white);
    s.Button("def_btn1", right, s.W() / 2 + 10, s.H() - b.Height() - 10, 24, white);
}

void Game(const Screen& s) {
    // A board with a few blocks, one of them highlighted under the pointer.
    std::uint32_t seed = 7;
    int board[15][15];
    for (auto& row : board)
        for (int& cell : row) {
            // The fixed seed and unsigned wrap-around give the same board on each run. The upper
            // bits are used because the low bits of such a generator repeat after a short period.
            seed = seed * 1103515245u + 12345u;
            cell = static_cast<int>((seed >> 16) % 5);
        }
    for (int r = 0; r < 15; ++r)
        for (int c = 0; c < 15; ++c) {
            // Leaves rows 0 to 2 of columns 11 to 14 empty, so the background shows as on a partly
            // played board.
            if (r < 3 && c > 10) continue;
            // Four squares in a T shape, forced to colour 1 so that they form one block. Their
            // frame is 1 * 2 + 1 = 3, while a plain square of colour 3 uses frame 6.
            const bool lit = (r == 9 && c >= 4 && c <= 6) || (r == 10 && c == 5);
            if (lit) board[r][c] = 1;
            s.Blit(s.SkinFrame(0, board[r][c] * 2 + (lit ? 1 : 0)), c * 32, r * 32);
        }
    s.Blit(s.Frame("undo"), 500, 0);
    // The window buttons are laid out from the right edge inwards, each position depending on the
    // one before, with gaps of 2 pixels.
    const int closeX = s.W() - s.Frame("close").Width() - 2;
    const int downX = closeX - s.Frame("down").Width() - 2;
    const int helpX = downX - s.Frame("help").Width() - 2;
    s.Blit(s.Frame("help2"), helpX, 0);
    s.Blit(s.Frame("down"), downX, 0);
    s.Blit(s.Frame("close"), closeX, 0);
    const Picture& digit = s.Frame("bl_sq");
    // Right-aligns a value in five boxes. "1284" has four characters, so from is 1, box 0 stays
    // empty and box 1 shows the 1. With six characters from is -1, and the last five are shown.
    auto digits = [&](int y, const std::string& value) {
        for (int k = 0; k < 5; ++k) {
            const int x = 500 + k * (digit.Width() + 4);
            s.Blit(digit, x, y);
            const int from = 5 - static_cast<int>(value.size());
            if (k >= from) s.Caption(value.substr(k - from, 1), x, y, digit, 32, white);
        }
    };
    s.Text("Score:", 500, 50, 24, black);
    digits(76, "1284");
    s.Text("Points for this block:", 500, 120, 24, black);
    digits(146, "21");
    const Picture& bar = s.Frame("bar");
    s.Blit(bar, 489, 180);
    // The rows below hang off this value, so a change in the bar's height moves the labels and
    // counters with it. The four buttons at the bottom have fixed positions and do not follow.
    const int labelY = 180 + bar.Height() + 3;
    s.Text("Squares left:", 495, labelY, 18, orange);
    const int counts[5] = {38, 41, 29, 44, 35};
    for (int k = 0; k < 5; ++k) {
        const Picture& box = s.Frame("stat" + std::to_string(k));
        const int x = 500 + k * (box.Width() + 4);
        s.Blit(box, x, labelY + 20);
        s.Caption(std::to_string(counts[k]), x, labelY + 20, box, 16, black);
    }
    const int statusY = labelY + 60;
    s.Text("Possible moves: 42", 495, statusY, 19, orange, true);
    s.Blit(bar, 489, statusY + 19 + 20);
    s.Text("Current Game:", 500, statusY + 19 + 40, 24, black);
    s.Button("btlg1", "Collector", 489, statusY + 19 + 40 + 24, 28, yellow);
    const Picture& b = s.Frame("def_btn0");
    s.Button("def_btn0", "New", 490, 370, 26, white);
    // The second column starts at 495 plus the button width, 5 pixels after the first column ends,
    // which matches the gap between the two rows.
    s.Button("def_btn1", "Scores", 505 + b.Width() - 10, 370, 26, white);
    s.Button("def_btn2", "Options", 490, 370 + b.Height() + 5, 26, white);
    s.Button("def_btn0", "Games", 505 + b.Width() - 10, 370 + b.Height() + 5, 26, white);
}

void Options(const Screen& s) {
    TwoButtons(s, "Ok", "Cancel");
    const Picture& title = s.Frame("options");
    s.Blit(title, (s.W() - title.Width()) / 2, 2);
    const Picture& large = s.Frame("btlg1");
    s.Button("btlg2", "Sound On", (s.W() - large.Width()) / 2, 75, 28, yellow);
    for (int i = 0; i < 7; ++i) {
        // Row 0 shows the ticked frame and row 5 the hover clip, so both states appear among the
        // plain boxes. The box ends 3 pixels left of the squares at 70.
        const Picture& box = s.Frame(i == 5 ? "ccheck2" : "ccheck1", i == 0 ? 1 : 0);
        s.Blit(box, 70 - (box.Width() + 3), 37 * i + 135);
        for (int j = 0; j < 5; ++j)
            s.Blit(s.SkinFrame(i, 2 * j), 70 + 35 * j, 37 * i + 135);
    }
}

void Scores(const Screen& s) {
    const Picture& title = s.Frame("top", 1);
    s.Blit(title, (s.W() - title.Width()) / 2, 0);
    const Picture& name = s.Frame("boxlg");
    const Picture& score = s.Frame("boxsm");
    const char* names[] = {"Anna", "Bertrand", "Chloe", "Anonymous", "Dmitri"};
    const int points[] = {4210, 3977, 3120, 2875, 1990};
    for (int i = 0; i < 10; ++i) {
        // Rows overlap by two pixels, so the next row's top border covers the previous bottom edge
        // and a single line remains between them.
        const int y = 70 + i * (name.Height() - 2);
        s.Blit(name, 15, y);
        s.Blit(score, 15 + name.Width(), y);
        // There are five sample entries for ten rows; the other rows stay empty and the arrays are
        // not read past their end.
        if (i < 5) {
            s.Text(names[i], 15 + 4, y + (name.Height() - 24) / 2.0, 24, blue);
            const std::string value = std::to_string(points[i]);
            // Right-aligns the points 4 pixels inside the score box, measured in bold because they
            // are drawn in bold.
            s.Text(value, 15 + name.Width() + score.Width() - 4 - s.TextWidth(value, 24, true),
                   y + (score.Height() - 24) / 2.0, 24, blue, true);
        }
    }
    const Picture& b = s.Frame("def_btn0");
    const int publishX = (s.W() - b.Width()) / 2, y = s.H() - b.Height() - 10;
    s.Button("def_btn0", "Close", publishX - b.Width() - 10, y, 24, white);
    s.Button("def_btn2", "Publish", publishX, y, 24, white);
    s.Button("def_btn0", "Clear", publishX + b.Width() + 10, y, 24, white);
}

void Result(const Screen& s) {
    TwoButtons(s, "Ok", "Cancel");
    s.Centred("Congratulations!", 0, 36, red);
    s.Centred("Your score is", 61, 36, blue);
    s.Centred("1284", 97, 36, blue);
    s.Centred("Enter your name:", 153, 24, black);
    const Picture& edit = s.Frame("edit", 1);
    const int x = (s.W() - edit.Width()) / 2;
    s.Blit(edit, x, 177);
    // Makes the side margin equal to the top margin: an edit box 46 high leaves 10 pixels in total
    // in both directions, so the text starts 5 in and 5 down.
    const int th = 36, tw = edit.Width() - (edit.Height() - th);
    s.Text("Anonymous", x + (edit.Width() - tw) / 2, 177 + (edit.Height() - th) / 2, 36, black);
}

void Quit(const Screen& s) {
    TwoButtons(s, "Yes", "No");
    s.Centred("Quit the game?", 10, 36, red);
    s.Blit(s.Frame("cube"), 90, 45);
}

void Intro(const Screen& s) {
    const Picture& top = s.Frame("KelLogo1");
    const Picture& bottom = s.Frame("KelLogo2");
    const Picture& middle = s.Frame("KelLogo3");
    // The end position lies a whole number of 10-pixel steps from the one in IntroClosed. A top
    // half 183 high starts at 17 there and ends at 17 % 10 = 7 here.
    const int topY = (200 - top.Height()) % 10;
    // The same for the lower half: at a height of 183 it ends at 400 - 183 - 7 = 210, one step
    // below its closed position of 200.
    const int bottomY = 400 - bottom.Height() - (200 - bottom.Height()) % 10;
    s.Blit(top, (400 - top.Width()) / 2, topY);
    s.Blit(bottom, (400 - bottom.Width()) / 2, bottomY);
    s.Blit(middle, (400 - middle.Width()) / 2,
           (topY + top.Height() + bottomY - middle.Height()) / 2);
}

void IntroClosed(const Screen& s) {
    const Picture& top = s.Frame("KelLogo1");
    const Picture& bottom = s.Frame("KelLogo2");
    s.Blit(top, (400 - top.Width()) / 2, 200 - top.Height());
    s.Blit(bottom, (400 - bottom.Width()) / 2, 200);
}

// A corner of a full board in one skin, with a highlighted block of the second colour.
void BoardCorner(const Screen& s, int skin) {
    // Each skin gets its own seed, so the corners show different boards that stay the same from
    // run to run.
    std::uint32_t seed = 11 + skin;
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) {
            seed = seed * 1103515245u + 12345u;
            const bool lit = (r == 2 && c >= 1 && c <= 3) || (r == 3 && c == 2);
            const int colour = lit ? 1 : static_cast<int>((seed >> 16) % 5);
            s.Blit(s.SkinFrame(skin, colour * 2 + (lit ? 1 : 0)), c * 32, r * 32);
        }
}

} // namespace

bool LayoutPreview::Write(const std::string& path, const std::vector<ArtClip>& clips) {
    // Holds pointers into clips, which stays unchanged while the map is used. If two clips share a
    // path, the later one wins.
    std::map<std::string, const ArtClip*> byPath;
    for (const ArtClip& clip : clips)
        byPath[clip.Path()] = &clip;
    // The sheet must be large enough for the screens placed below, because Blit writes straight
    // into its memory.
    Painter sheet(1510, 1250);
    sheet.Source(Colour::Bytes(230, 230, 236));
    cairo_paint(sheet.Context());
    // The temporary Screen paints its frame on construction and lives until the call returns.
    Game(Screen(sheet, byPath, 20, 30, 704, 484, "Game window (client 704 x 484)"));
    Options(Screen(sheet, byPath, 760, 30, 294, 464, "Options (294 x 464)"));
    Quit(Screen(sheet, byPath, 1090, 30, 294, 194, "Quit (294 x 194)"));
    Result(Screen(sheet, byPath, 1090, 250, 394, 294, "Result (394 x 294)"));
    Scores(Screen(sheet, byPath, 20, 560, 394, 464, "Scores (394 x 464)"));
    IntroClosed(Screen(sheet, byPath, 450, 560, 400, 400, "Intro, halves together"));
    Intro(Screen(sheet, byPath, 880, 560, 400, 400, "Intro, end (400 x 400)"));
    for (int skin = 0; skin < 7; ++skin)
        BoardCorner(Screen(sheet, byPath, 20 + skin * 210, 1060, 192, 160,
                           "Skin " + std::to_string(skin) + ", block highlighted"),
                    skin);
    // False means that the PNG could not be written; a missing clip shows up earlier, as an
    // exception.
    return cairo_surface_write_to_png(sheet.Surface(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
