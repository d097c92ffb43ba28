// Text drawing into the back buffer: measuring, the three runs of DrawText and its highlight marks.
#include "EngineTestSupport.h"

#include "PlatformText.h"

namespace {

class TextTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = Make();
        style.height = 24;
        style.colour = 0x000000;
        if (w->TextWidth("x", style) <= 0) GTEST_SKIP() << "no font available";
    }
    // Whether the column x of the text cell at (0, top) shows any background pixel.
    bool ColumnHasBackground(int x) const {
        for (int y = top; y < top + w->TextHeight("Xg", style); ++y) {
            if (w->PixelAt(x, y) == lavender) return true;
        }
        return false;
    }
    std::vector<uint8_t> Snapshot() const {
        return {w->Buffer().pixels, w->Buffer().pixels + w->Buffer().stride * w->Buffer().height};
    }
    void Reset() {
        tagRECT all{0, 0, w->Buffer().width, w->Buffer().height};
        w->ClearRect(all);
    }
    OWindow* w = nullptr;
    TextStyle style;
    const int left = 10;
    const int top = 20;
    const tagRECT clip{0, 0, 700, 480};
};

TEST_F(TextTest, MeasuresGrowWithTextAndHeight) {
    const int one = w->TextWidth("Hello", style);
    EXPECT_GT(w->TextWidth("Hello, world", style), one);
    EXPECT_EQ(w->TextHeight("Hello", style), 24) << "height is the cell height";
    TextStyle big = style;
    big.height = 48;
    EXPECT_GT(w->TextWidth("Hello", big), one);
    EXPECT_EQ(w->TextWidth("", style), 0);
    EXPECT_EQ(w->TextWidth(nullptr, style), 0);
}

TEST_F(TextTest, HighlightMarksSplitTheRuns) {
    const char* text = "Hello world"; // 11 characters
    const auto width = [&](int n) { return w->TextWidth(std::string(text, n).c_str(), style); };
    struct Case {
        int a, b;
        int highlightFrom, highlightTo; // characters
    };
    const Case cases[] = {
        {0, 0, 0, 0},     // one plain run
        {2, 5, 2, 5},     // plain, highlighted, plain
        {5, 2, 2, 5},     // swapped marks
        {11, 11, 10, 11}, // the start is clamped to the last character
        {-3, 40, 0, 11},  // both clamped into the text
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "marks " << c.a << "," << c.b);
        Reset();
        w->DrawText(text, style, left, top, clip, c.a, c.b);
        if (c.highlightFrom < c.highlightTo) {
            // The highlighted cell is filled: no background shows in it.
            for (int x = left + width(c.highlightFrom); x < left + width(c.highlightTo); ++x) {
                ASSERT_FALSE(ColumnHasBackground(x)) << "column " << x;
            }
        }
        // Plain runs keep the background between their strokes.
        if (c.highlightFrom > 0) {
            EXPECT_TRUE(ColumnHasBackground(left + 1));
        }
        if (c.highlightTo < 11) {
            EXPECT_TRUE(ColumnHasBackground(left + width(11) - 1));
        }
        EXPECT_TRUE(ColumnHasBackground(left + width(11) + 1)) << "nothing beyond the text";
    }
}

TEST_F(TextTest, RunsMatchTheWholeTextWhenNothingIsHighlighted) {
    // Marks (0, 0) draw exactly what the font engine draws for the whole text in one run.
    w->DrawText("Morvane", style, left, top, clip, 0, 0);
    const auto drawn = Snapshot();
    Reset();
    PlatformText::Style plain;
    plain.height = 24;
    PlatformText::Draw(w->Buffer(), "Morvane", plain, left, top, clip);
    EXPECT_TRUE(drawn == Snapshot());
}

TEST_F(TextTest, EmptyTextAndClipDrawNothing) {
    const auto before = Snapshot();
    w->DrawText("", style, left, top, clip, 0, 3);
    w->DrawText(nullptr, style, left, top, clip, 0, 3);
    EXPECT_TRUE(before == Snapshot());
    w->DrawText("Clipped", style, left, top, tagRECT{0, 0, 5, 5}, 0, 7);
    EXPECT_TRUE(before == Snapshot()) << "nothing outside the clip rectangle changes";
}

} // namespace
