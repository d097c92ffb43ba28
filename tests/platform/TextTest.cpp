// Tests of PlatformText with the real Liberation fonts: font resolution, cell metrics, measuring,
// and drawing into small bottom-up BGR buffers with clipping, stride padding and both backgrounds.
#include "PlatformEncoding.h"
#include "PlatformText.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// A face name longer than the field is cut to one byte less than its size. The height is passed on
// with its sign, because negative and zero heights have meanings of their own.
PlatformText::Style MakeStyle(const char* face, int height, int weight = 0, bool italic = false) {
    PlatformText::Style style;
    // The face keeps at least one terminating zero, as the field requires.
    std::memset(style.face, 0, sizeof(style.face));
    std::memcpy(style.face, face, std::min(std::strlen(face), sizeof(style.face) - 1));
    style.height = height;
    style.weight = weight;
    style.italic = italic ? 1 : 0;
    return style;
}

// A bottom-up BGR buffer with padding at the end of every row, filled with a background colour;
// the padding holds a marker byte that drawing must never touch.
struct Canvas {
    static constexpr std::uint8_t paddingMarker = 0xA5;
    // The members are initialised in this order, and the size of bytes is computed from stride, so
    // stride has to stay above it.
    int width;
    int height;
    int stride;
    std::vector<std::uint8_t> bytes;

    Canvas(int w, int h, std::uint32_t background = 0, int padding = 5)
        : width(w), height(h), stride(w * 3 + padding),
          bytes(static_cast<std::size_t>(stride) * h, paddingMarker) {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                Set(x, y, background);
    }
    PixelView Surface() { return {bytes.data(), width, height, stride}; }
    // Top-down coordinates, as the window sees them.
    std::uint8_t* At(int x, int y) { return Surface().Row(y) + x * 3; }
    std::uint32_t Get(int x, int y) {
        const std::uint8_t* p = At(x, y);
        return p[0] << 16 | p[1] << 8 | p[2]; // back to 0x00BBGGRR
    }
    void Set(int x, int y, std::uint32_t colour) {
        std::uint8_t* p = At(x, y);
        p[0] = static_cast<std::uint8_t>(colour >> 16);
        p[1] = static_cast<std::uint8_t>(colour >> 8);
        p[2] = static_cast<std::uint8_t>(colour);
    }
    bool PaddingUntouched() const {
        for (int y = 0; y < height; ++y)
            for (int i = width * 3; i < stride; ++i)
                if (bytes[static_cast<std::size_t>(y) * stride + i] != paddingMarker) return false;
        return true;
    }
    int CountNot(std::uint32_t colour) {
        int count = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                count += Get(x, y) != colour;
        return count;
    }
};

const tagRECT everywhere{-100000, -100000, 100000, 100000};

TEST(PlatformTextFont, ArialResolvesToLiberationSansInEveryWeightAndSlant) {
    struct Case {
        int weight;
        bool italic;
        const char* fileEnd;
    };
    // Only the end of the path is compared, because the folder the fonts are installed in differs
    // between systems. Weight 0 leaves the choice open and gets the regular face.
    const Case cases[] = {
        {0, false, "LiberationSans-Regular.ttf"}, {400, false, "LiberationSans-Regular.ttf"},
        {700, false, "LiberationSans-Bold.ttf"},  {800, false, "LiberationSans-Bold.ttf"},
        {0, true, "LiberationSans-Italic.ttf"},   {700, true, "LiberationSans-BoldItalic.ttf"},
    };
    for (const Case& c : cases) {
        const PlatformText::Metrics metrics =
            PlatformText::FontMetrics(MakeStyle("Arial", 24, c.weight, c.italic));
        SCOPED_TRACE(std::to_string(c.weight) + (c.italic ? " italic" : ""));
        EXPECT_EQ(metrics.family, "Liberation Sans");
        // Must stop the test here, because for a shorter path the subtraction below would wrap
        // around and substr would throw.
        ASSERT_GE(metrics.file.size(), std::strlen(c.fileEnd));
        EXPECT_EQ(metrics.file.substr(metrics.file.size() - std::strlen(c.fileEnd)), c.fileEnd);
    }
    // 500 lies between the two faces Liberation Sans has; fontconfig picks one of them.
    EXPECT_EQ(PlatformText::FontMetrics(MakeStyle("Arial", 24, 500)).family, "Liberation Sans");
}

TEST(PlatformTextFont, CellHeightIsTheRequestedHeightSplitIntoAscentAndDescent) {
    // Height 1 is the tight case: the parts must add up to 1 with the ascent the larger, so the
    // single row belongs to the ascent.
    for (int height : {1, 8, 13, 18, 24, 32, 36, 100}) {
        const PlatformText::Metrics metrics = PlatformText::FontMetrics(MakeStyle("Arial", height));
        SCOPED_TRACE(height);
        EXPECT_EQ(metrics.height, height);
        EXPECT_EQ(metrics.ascent + metrics.descent, height);
        EXPECT_GT(metrics.ascent, metrics.descent);
        EXPECT_EQ(PlatformText::Height("Hello", MakeStyle("Arial", height)), height);
    }
    // Liberation Sans: ascender 1854 and descender 434 font units, so 24 pixels are 19 + 5.
    const PlatformText::Metrics metrics = PlatformText::FontMetrics(MakeStyle("Arial", 24));
    // 24 * 1854 / 2288 is 19.4, which rounds to 19. The descent is the remaining 5, so rounding
    // never costs the cell a row.
    EXPECT_EQ(metrics.ascent, 19);
    EXPECT_EQ(metrics.descent, 5);
}

TEST(PlatformTextFont, NegativeHeightIsTheEmSizeAndZeroTheDefault) {
    // An em of 2048 units spans a cell of 2288 units in Liberation Sans.
    EXPECT_EQ(PlatformText::Height("x", MakeStyle("Arial", -24)), 27);
    EXPECT_EQ(PlatformText::Height("x", MakeStyle("Arial", 0)), 16);
}

TEST(PlatformTextFont, UnknownFaceFallsBackToSomeFont) {
    const PlatformText::Style style = MakeStyle("No Such Face Here", 20);
    // A width above zero shows that the substitute font has real advances, and the requested
    // height has to hold for it too.
    EXPECT_GT(PlatformText::Width("Text", style), 0);
    EXPECT_EQ(PlatformText::Height("Text", style), 20);
}

TEST(PlatformTextFont, FaceNameMayFillAllTwentyBytesWithoutTerminator) {
    PlatformText::Style style = MakeStyle("Arial", 20);
    // Overwrites the terminating zero that MakeStyle left, so the reader has to stop at the end of
    // the field. No such font is expected, and the height shows that the fallback still works.
    std::memset(style.face, 'Z', sizeof(style.face));
    EXPECT_EQ(PlatformText::Height("Text", style), 20);
}

TEST(PlatformTextMeasure, WidthsAddUpBecauseThereIsNoKerning) {
    for (int weight : {400, 700}) {
        const PlatformText::Style style = MakeStyle("Arial", 24, weight);
        // Pairs a kerning engine would move closer together.
        for (const char* pair : {"AV", "To", "WA", "Yo", "LT", "r."}) {
            SCOPED_TRACE(pair);
            const std::string text(pair);
            // With kerning the pair would come out narrower than its two letters measured alone.
            EXPECT_EQ(PlatformText::Width(text, style),
                      PlatformText::Width(text.substr(0, 1), style) +
                          PlatformText::Width(text.substr(1), style));
        }
        // The space after \xa9 ends the escape. A hex digit there would be read as part of it.
        const std::string caption = "New Game \xa9 2001";
        int sum = 0;
        // Each byte is measured as a string of its own. The sum matches only if advances are whole
        // pixels and one byte is one character.
        for (char c : caption)
            sum += PlatformText::Width(std::string(1, c), style);
        EXPECT_EQ(PlatformText::Width(caption, style), sum);
    }
}

TEST(PlatformTextMeasure, EmptyTextIsZeroWideAndOneCellHigh) {
    // Layout code can rely on an empty line still taking up its height.
    const PlatformText::Size size = PlatformText::Measure("", MakeStyle("Arial", 18));
    EXPECT_EQ(size.width, 0);
    EXPECT_EQ(size.height, 18);
}

TEST(PlatformTextMeasure, BoldIsWiderAndWidthScalesHorizontally) {
    const std::string text = "Scores and Options";
    const PlatformText::Style regular = MakeStyle("Arial", 24, 400);
    const PlatformText::Style bold = MakeStyle("Arial", 24, 700);
    const int natural = PlatformText::Width(text, regular);
    EXPECT_GT(PlatformText::Width(text, bold), natural);

    // The style's width asks for an average character width, so the font's natural average is read
    // first and doubled to ask for letters twice as wide.
    const int naturalAverage = PlatformText::FontMetrics(regular).averageCharWidth;
    // With an average of zero the doubled width would be zero too and would ask for no scaling.
    ASSERT_GT(naturalAverage, 0);
    PlatformText::Style doubled = regular;
    doubled.width = naturalAverage * 2;
    // One pixel of tolerance covers the rounding of the average.
    EXPECT_NEAR(PlatformText::FontMetrics(doubled).averageCharWidth, doubled.width, 1);
    // Whole-pixel advances per character keep the ratio close, not exact.
    EXPECT_NEAR(PlatformText::Width(text, doubled), 2.0 * natural, natural * 0.1);
    // A width stretches the letters sideways only and leaves the cell height alone.
    EXPECT_EQ(PlatformText::Height(text, doubled), 24);
}

TEST(PlatformTextMeasure, UpperHalfOfWindows1252HasItsOwnGlyphs) {
    PlatformText::Style style = MakeStyle("Arial", 24);
    style.windows1252 = 1;
    // Draws one byte alone and returns the picture, to tell glyphs apart.
    auto picture = [&](const std::string& text) {
        Canvas canvas(30, 30, 0xffffff);
        PlatformText::Draw(canvas.Surface(), text, style, 2, 2, everywhere);
        return canvas.bytes;
    };
    // 0x81 and 0x8D are undefined in the code page: the font has no glyph and shows its box.
    const auto missing = picture("\x81");
    EXPECT_EQ(picture("\x8d"), missing);
    for (const char* text : {"\x80", "\x8a", "\x99", "\xa9", "\xc4", "\xe9", "\xfc", "\xff"}) {
        SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(text[0])));
        EXPECT_GT(PlatformText::Width(text, style), 0);
        EXPECT_NE(picture(text), missing);
    }
    // Accented letters share the advance of their base letter in this font but look different.
    EXPECT_EQ(PlatformText::Width("\xe9", style), PlatformText::Width("e", style));
    EXPECT_NE(picture("\xe9"), picture("e"));
}

// UTF-8 text draws the characters it encodes, also those beyond Windows-1252 (the letters of
// Polish); a byte that begins no well-formed sequence draws as its Windows-1252 character, as in
// a Windows-1252 style, so that no byte string draws as nothing.
TEST(PlatformTextMeasure, Utf8TextDrawsItsCharactersAndBadBytesAsWindows1252) {
    const PlatformText::Style utf8 = MakeStyle("Arial", 24);
    PlatformText::Style windows1252 = utf8;
    windows1252.windows1252 = 1;
    auto picture = [](const std::string& text, const PlatformText::Style& style) {
        Canvas canvas(120, 30, 0xffffff);
        PlatformText::Draw(canvas.Surface(), text, style, 2, 2, everywhere);
        return canvas.bytes;
    };
    const auto missing = picture("\x81", windows1252);
    struct Case {
        const char* name;
        std::string utf8;
        std::string windows1252; // the same characters; empty when the code page lacks them
    };
    const Case cases[] = {
        {"e acute", "\xc3\xa9", "\xe9"},
        {"German", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f", "\xe4\xf6\xfc\xdf"},
        {"euro and ellipsis", "\xe2\x82\xac\xe2\x80\xa6", "\x80\x85"},
        {"a stray continuation byte", "\xa9", "\xa9"},
        {"a sequence cut short", "a\xc3", "a\xc3"},
        {"an overlong slash", "\xc0\xaf", "\xc0\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\xed\xa0\x80"},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\xf4\x90\x80\x80"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(picture(c.utf8, utf8), picture(c.windows1252, windows1252));
        EXPECT_EQ(PlatformText::Width(c.utf8, utf8),
                  PlatformText::Width(c.windows1252, windows1252));
    }
    // Each Polish letter has a glyph of its own, unlike its base letter and the missing box.
    const char* polish[] = {"\xc4\x85", "\xc4\x87", "\xc4\x99", "\xc5\x82", "\xc5\x84", "\xc5\x9b",
                            "\xc5\xba", "\xc5\xbc", "\xc4\x84", "\xc5\x81", "\xc5\x9a", "\xc5\xbb"};
    for (const char* letter : polish) {
        SCOPED_TRACE(letter);
        EXPECT_GT(PlatformText::Width(letter, utf8), 0);
        EXPECT_NE(picture(letter, utf8), missing);
        EXPECT_NE(picture(letter, utf8), picture(std::string(1, 'a'), utf8));
    }
    // Widths of the characters still add up to the width of the whole.
    const std::string word = "Gra zako\xc5\x84"
                             "czona \xe2\x80\x94 \xc5\xbc\xc3\xb3\xc5\x82w";
    int sum = 0;
    for (std::size_t at = 0; at < word.size();) {
        const std::size_t start = at;
        PlatformEncoding::NextUtf8(word, at);
        sum += PlatformText::Width(word.substr(start, at - start), utf8);
    }
    EXPECT_EQ(PlatformText::Width(word, utf8), sum);
}

TEST(PlatformTextDraw, ColoursLandInBlueGreenRedOrderOnBottomUpRows) {
    // The 32 pixel cell drawn at 0,0 covers rows 0 to 31 from the top. Rows 32 to 39 are left
    // over, and they are the first eight rows in memory.
    Canvas canvas(60, 40, 0x000000);
    PlatformText::Style style = MakeStyle("Arial", 32, 700);
    style.colour = 0x000000ff; // red
    PlatformText::Draw(canvas.Surface(), "I", style, 0, 0, everywhere);
    // The stem of a bold I is fully covered somewhere in the middle of the cell.
    bool fullRed = false;
    for (int x = 0; x < 20; ++x)
        for (int y = 5; y < 25; ++y) {
            const std::uint8_t* pixel = canvas.At(x, y);
            fullRed |= pixel[0] == 0 && pixel[1] == 0 && pixel[2] == 255;
            // Red blended into black at any coverage changes only the third byte, so a value here
            // would mean swapped channels, even at the soft edges of the letter.
            EXPECT_EQ(pixel[0], 0);
            EXPECT_EQ(pixel[1], 0);
        }
    EXPECT_TRUE(fullRed);
    // Text at the top of the window lives in the last rows of memory: the first rows stay black.
    for (int y = 32; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            EXPECT_EQ(canvas.Get(x, y), 0u) << x << "," << y;
    EXPECT_TRUE(canvas.PaddingUntouched());
}

// Every clipped drawing must equal the unclipped one inside the clip and leave the rest alone.
TEST(PlatformTextDraw, ClippingAtEveryEdgeCropsTheUnclippedPicture) {
    const int width = 40;
    const int height = 30;
    const std::uint32_t background = 0x336699;
    PlatformText::Style style = MakeStyle("Arial", 24);
    style.colour = 0x0000ff00;
    style.underline = 1;
    const std::string text = "Wg\xe9";

    struct Case {
        const char* name;
        int x, y;
        tagRECT clip;
    };
    const Case cases[] = {
        {"inside", 4, 3, everywhere},
        {"off the left edge", -9, 3, everywhere},
        {"off the top edge", 4, -11, everywhere},
        {"off the right edge", 28, 3, everywhere},
        {"off the bottom edge", 4, 17, everywhere},
        {"off every edge at once", -5, -6, {-50, -50, 30, 20}},
        {"clip rectangle inside", 4, 3, {8, 6, 20, 15}},
        {"clip rectangle on the left half", 4, 3, {0, 0, 12, 30}},
        {"empty clip", 4, 3, {10, 10, 10, 20}},
        {"clip outside the buffer", 4, 3, {50, 0, 90, 30}},
        {"text far outside", 1000, 1000, everywhere},
    };
    for (bool opaque : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (opaque ? " opaque" : " transparent"));
            // The reference: the same text drawn unclipped, 100 pixels in from every edge.
            const int margin = 100;
            Canvas reference(width + 2 * margin, height + 2 * margin, background);
            Canvas clipped(width, height, background);
            auto draw = [&](Canvas& canvas, int x, int y, const tagRECT& clip) {
                return opaque ? PlatformText::DrawOpaque(canvas.Surface(), text, style, x, y, clip,
                                                         0x00ff00ff, 0x00000080)
                              : PlatformText::Draw(canvas.Surface(), text, style, x, y, clip);
            };
            const int measured = PlatformText::Width(text, style);
            EXPECT_EQ(draw(reference, c.x + margin, c.y + margin, everywhere), measured);
            EXPECT_EQ(draw(clipped, c.x, c.y, c.clip), measured);
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x) {
                    const bool inside = x >= c.clip.left && x < c.clip.right && y >= c.clip.top &&
                                        y < c.clip.bottom;
                    const std::uint32_t expected =
                        inside ? reference.Get(x + margin, y + margin) : background;
                    ASSERT_EQ(clipped.Get(x, y), expected) << "at " << x << "," << y;
                }
            EXPECT_TRUE(clipped.PaddingUntouched());
            EXPECT_TRUE(reference.PaddingUntouched());
        }
    }
}

TEST(PlatformTextDraw, OpaqueFillsExactlyTheCellAndTransparentKeepsTheBackground) {
    // The three channels differ, so any trace of this colour left inside the opaque cell would
    // show up as a pixel that is not grey.
    const std::uint32_t background = 0x00123456;
    const PlatformText::Style style = MakeStyle("Arial", 20);
    const std::string text = "Oh";
    const int width = PlatformText::Width(text, style);
    const int x = 5;
    const int y = 7;

    Canvas opaque(60, 40, background);
    // Black text on white. DrawOpaque takes both colours as arguments, while Draw uses the colour
    // in the style, which is why the transparent run below needs a changed copy.
    EXPECT_EQ(PlatformText::DrawOpaque(opaque.Surface(), text, style, x, y, everywhere, 0x000000,
                                       0x00ffffff),
              width);
    Canvas transparent(60, 40, background);
    PlatformText::Style white = style;
    white.colour = 0x00ffffff;
    PlatformText::Draw(transparent.Surface(), text, white, x, y, everywhere);

    for (int py = 0; py < 40; ++py)
        for (int px = 0; px < 60; ++px) {
            // The cell is as wide as the measured text and 20 rows high, so it covers rows 7 to
            // 26.
            const bool inCell = px >= x && px < x + width && py >= y && py < y + 20;
            if (!inCell) {
                // Liberation's O and h stay inside their cells at this size.
                EXPECT_EQ(opaque.Get(px, py), background) << px << "," << py;
                EXPECT_EQ(transparent.Get(px, py), background) << px << "," << py;
            } else {
                // Inside the cell the opaque run has no trace of the old background.
                const std::uint32_t colour = opaque.Get(px, py);
                // Storing into single bytes drops the higher bits, so no masks are needed.
                const std::uint8_t b = colour >> 16, g = colour >> 8, r = colour;
                EXPECT_TRUE(b == g && g == r) << px << "," << py; // grey: black text on white
            }
        }
    // The cell's corners are pure background colour in the opaque run, untouched otherwise.
    EXPECT_EQ(opaque.Get(x, y), 0x00ffffffu);
    // The last column and the last row of the cell, 19 below the first. A fill that is one pixel
    // short would miss this corner.
    EXPECT_EQ(opaque.Get(x + width - 1, y + 19), 0x00ffffffu);
    EXPECT_EQ(transparent.Get(x, y), background);
    // Checks that the transparent run drew something at all, since an empty picture would pass the
    // checks outside the cell and at its corner.
    EXPECT_GT(transparent.CountNot(background), 20);
}

TEST(PlatformTextDraw, UnderlineIsOneBandAcrossTheRunInsideTheCell) {
    PlatformText::Style style = MakeStyle("Arial", 24);
    // The space makes sure that the band bridges gaps between letters, and neither letter has a
    // descender that could mix with it.
    const std::string text = "a b";
    const int width = PlatformText::Width(text, style);
    Canvas plain(50, 40, 0xffffff);
    PlatformText::Draw(plain.Surface(), text, style, 3, 4, everywhere);
    style.underline = 1;
    Canvas underlined(50, 40, 0xffffff);
    // Underlining must not change the advance.
    EXPECT_EQ(PlatformText::Draw(underlined.Surface(), text, style, 3, 4, everywhere), width);
    std::vector<int> changedRows;
    for (int y = 0; y < 40; ++y) {
        int changed = 0;
        // The two pictures differ in nothing but the underline, so a row with a difference belongs
        // to the band.
        for (int x = 0; x < 50; ++x)
            changed += plain.Get(x, y) != underlined.Get(x, y);
        if (changed == 0) continue;
        changedRows.push_back(y);
        // The whole row of the run is black, and nothing beside it.
        for (int x = 0; x < 50; ++x)
            EXPECT_EQ(underlined.Get(x, y), x >= 3 && x < 3 + width ? 0u : 0xffffffu) << x;
    }
    ASSERT_FALSE(changedRows.empty());
    // The rows were collected from top to bottom, so they form one block without gaps exactly when
    // last minus first plus one is their number: rows 25 and 26 give 2.
    EXPECT_EQ(changedRows.back() - changedRows.front() + 1, static_cast<int>(changedRows.size()));
    // The text is drawn at y 4, and a cell of 24 has an ascent of 19, so the baseline is at row 23
    // and the cell ends before row 28.
    EXPECT_GE(changedRows.front(), 4 + 19); // at or below the baseline
    EXPECT_LT(changedRows.back(), 4 + 24);  // inside the cell
}

// A fading text lays only its opacity's share of every character pixel, the underline too, over
// what lies under it: on black, each channel is that share of the opaque picture's, and opacity
// 0 draws nothing.
TEST(PlatformTextDraw, OpacityLaysThatShareOfTheCharactersOverTheBackground) {
    PlatformText::Style style = MakeStyle("Arial", 24, 700);
    style.colour = 0x00ffffff;
    style.underline = 1;
    const std::string text = "+21";
    Canvas opaque(60, 30, 0);
    PlatformText::Draw(opaque.Surface(), text, style, 2, 2, everywhere);
    ASSERT_GT(opaque.CountNot(0), 40);
    for (const int opacity : {0, 1, 64, 128, 200, 254}) {
        SCOPED_TRACE(opacity);
        style.opacity = static_cast<std::uint8_t>(opacity);
        Canvas faded(60, 30, 0);
        EXPECT_EQ(PlatformText::Draw(faded.Surface(), text, style, 2, 2, everywhere),
                  PlatformText::Width(text, style));
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 60; ++x) {
                const int full = static_cast<int>(opaque.Get(x, y) & 0xff);
                const int got = static_cast<int>(faded.Get(x, y) & 0xff);
                // Coverage and opacity are each rounded to whole levels.
                EXPECT_NEAR(got, full * opacity / 255.0, 1.0) << x << "," << y;
                EXPECT_EQ(faded.Get(x, y) >> 8 & 0xffff, static_cast<std::uint32_t>(got) * 0x101);
            }
        if (opacity == 0) {
            EXPECT_EQ(faded.CountNot(0), 0);
        }
    }
}

TEST(PlatformTextDraw, EmptyTextAndMalformedSurfacesDrawNothing) {
    const PlatformText::Style style = MakeStyle("Arial", 24);
    Canvas canvas(20, 20, 0x777777);
    EXPECT_EQ(PlatformText::DrawOpaque(canvas.Surface(), "", style, 0, 0, everywhere, 0, 0xffffff),
              0);
    EXPECT_EQ(canvas.CountNot(0x777777), 0);
    // A stride too small for the width, and no pixels at all: measured, never touched.
    PixelView narrow = canvas.Surface();
    narrow.stride = 20 * 3 - 1;
    EXPECT_EQ(PlatformText::Draw(narrow, "ab", style, 0, 0, everywhere),
              PlatformText::Width("ab", style));
    EXPECT_EQ(PlatformText::Draw({nullptr, 20, 20, 60}, "ab", style, 0, 0, everywhere),
              PlatformText::Width("ab", style));
    EXPECT_EQ(canvas.CountNot(0x777777), 0);
    EXPECT_TRUE(canvas.PaddingUntouched());
}

// Random surfaces, strides, positions, clips, styles and texts: drawing never writes outside the
// clip, the surface or a row's pixels. Replay a failure with MORVANE_TEST_SEED=<seed>.
TEST(PlatformTextDraw, RandomDrawingsStayInsideClipAndSurface) {
    const auto seed = static_cast<unsigned>(TestSeed());
    std::mt19937 random(seed);
    auto between = [&](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* faces[] = {"Arial", "Liberation Serif", "Liberation Mono", ""};
    for (int round = 0; round < 150; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + " of seed " + std::to_string(seed));
        const std::uint32_t background = 0x00010203;
        Canvas canvas(between(1, 40), between(1, 30), background, between(0, 7));
        PlatformText::Style style = MakeStyle(faces[between(0, 3)], between(-40, 60),
                                              between(0, 9) * 100, between(0, 1) == 1);
        style.width = between(0, 3) == 0 ? between(-20, 40) : 0;
        style.underline = static_cast<std::uint8_t>(between(0, 1));
        style.colour = 0x00ffffff;
        std::string text(static_cast<std::size_t>(between(0, 12)), ' ');
        for (char& c : text)
            c = static_cast<char>(between(0, 255));
        const tagRECT clip{between(-20, 45), between(-20, 35), between(-20, 45), between(-20, 35)};
        const int x = between(-60, 50);
        const int y = between(-60, 40);
        const int measured = PlatformText::Width(text, style);
        const int drawn = between(0, 1) == 1
                              ? PlatformText::Draw(canvas.Surface(), text, style, x, y, clip)
                              : PlatformText::DrawOpaque(canvas.Surface(), text, style, x, y, clip,
                                                         0x00ffffff, 0x00fefefe);
        EXPECT_EQ(drawn, measured);
        for (int py = 0; py < canvas.height; ++py)
            for (int px = 0; px < canvas.width; ++px) {
                const bool inside =
                    px >= clip.left && px < clip.right && py >= clip.top && py < clip.bottom;
                if (!inside) {
                    ASSERT_EQ(canvas.Get(px, py), background) << px << "," << py;
                }
            }
        ASSERT_TRUE(canvas.PaddingUntouched());
    }
}

TEST(PlatformTextCache, ResultsAreTheSameAfterTheCacheIsDropped) {
    // Uses bold, italic, underline, a colour and bytes above 0x7F together, so the picture depends
    // on much of what has to be rebuilt after the cache is dropped.
    PlatformText::Style style = MakeStyle("Arial", 30, 800, true);
    style.underline = 1;
    style.colour = 0x00204080;
    const std::string text = "Turn Play \x80\xe4";
    Canvas first(200, 40, 0xeeeeee);
    const int width = PlatformText::Draw(first.Surface(), text, style, 1, 2, everywhere);
    PlatformText::ClearCache();
    Canvas second(200, 40, 0xeeeeee);
    EXPECT_EQ(PlatformText::Draw(second.Surface(), text, style, 1, 2, everywhere), width);
    // Compares whole buffers, so the padding has to match as well.
    EXPECT_EQ(first.bytes, second.bytes);
}

TEST(PlatformTextCache, ThreadsDrawingAtOnceGetTheSinglyDrawnPicture) {
    const std::string text = "Collector Remover";
    auto styleOf = [](int i) {
        // Gives bold Liberation Serif at 14, Arial at 17, Liberation Serif at 20 and bold Arial at
        // 23, so each thread needs a font of its own. The colours are multiples of 0x102030 up to
        // 0x4080C0, which do not carry from one channel into the next.
        PlatformText::Style style =
            MakeStyle(i % 2 ? "Arial" : "Liberation Serif", 14 + i * 3, i % 3 ? 400 : 700);
        style.colour = 0x00102030u * static_cast<std::uint32_t>(i + 1);
        return style;
    };
    constexpr int threads = 4;
    // Drawn one after another before any thread starts, as the pictures to compare with.
    std::vector<Canvas> expected;
    for (int i = 0; i < threads; ++i) {
        expected.emplace_back(220, 40, 0x00ffffff);
        PlatformText::Draw(expected.back().Surface(), text, styleOf(i), 0, 0, everywhere);
    }
    // Drops the fonts loaded for the expected pictures, so the threads start without them and have
    // to load them at the same time.
    PlatformText::ClearCache();
    // Created at full size beforehand. Each worker writes its own element only, so the vector
    // needs no lock and never moves its elements.
    std::vector<Canvas> drawn(threads, Canvas(220, 40, 0x00ffffff));
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back([&, i] {
            for (int round = 0; round < 20; ++round) {
                Canvas canvas(220, 40, 0x00ffffff);
                PlatformText::Draw(canvas.Surface(), text, styleOf(i), 0, 0, everywhere);
                // One thread drops the cache halfway through, while the others may be in the
                // middle of a drawing that uses it.
                if (round == 10 && i == 0) PlatformText::ClearCache();
                // Only the last round is kept. For the first thread it comes after the drop, so it
                // also shows that the cache was filled again correctly.
                if (round == 19) drawn[i] = canvas;
            }
        });
    // The results may be read only after the joins, when no worker writes to them any more.
    for (std::thread& worker : workers)
        worker.join();
    for (int i = 0; i < threads; ++i)
        EXPECT_EQ(drawn[i].bytes, expected[i].bytes) << i;
}

} // namespace
