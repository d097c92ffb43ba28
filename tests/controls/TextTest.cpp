// Texts and long texts measured with the real font engine: automatic size, character geometry
// and scrolling, and the word flow, line breaks and alignment of paragraphs.
#include "ControlsTestSupport.h"

#include "OLongText.h"
#include "OText.h"

#include <string>

namespace {

// Compares OText and OLongText with sizes that the window measures itself, so the expectations
// follow the font in use instead of fixed pixel counts. The single-text tests mostly attach an
// OText with AddGraph, which is what gives it something to measure with, and then check its box,
// its character rectangles, its scrolling or the pixels it draws. The paragraph tests let an
// OLongText writer split a string into words and read the resulting OText objects back from
// window->graphs. That list belongs to the window and not to the writer, so a test that runs
// several writers has to tell the words of one from those of another.
class TextTest : public ControlsTest {
  protected:
    // The width of the first count characters of s in style.
    int Prefix(const std::string& s, size_t count, const TextStyle& style) {
        // The prefix is measured in one call instead of adding up single characters. A count past
        // the end is cut to the length by substr, so s.size() measures the whole string.
        return window->TextWidth(s.substr(0, count).c_str(), style);
    }

    // Every word OLongText added, in the order they were added.
    std::vector<OText*> Words() const {
        std::vector<OText*> words;
        for (OGraph* graph : window->graphs) {
            // Graphs of other kinds yield null here and are skipped. Words left by an earlier
            // writer are still returned as long as they stay in the window.
            if (auto* word = dynamic_cast<OText*>(graph)) words.push_back(word);
        }
        return words;
    }
};

TEST_F(TextTest, AutoSizeKeepsTheMeasuredSize) {
    auto* text = new OText("Turn Play");
    EXPECT_EQ(text->width, 0) << "without a window there is nothing to measure with";
    // Attaching alone triggers the measurement: the width goes from 0 to the measured value
    // without a further SetText or SetSize.
    window->AddGraph(text);
    const int w = window->TextWidth("Turn Play", text->style);
    const int h = window->TextHeight("Turn Play", text->style);
    ASSERT_GT(w, 0);
    EXPECT_EQ(text->width, w);
    EXPECT_EQ(text->height, h);

    // While autoSize is on, the requested 5 by 5 is replaced by the measured size, so SetSize can
    // change nothing but the depth.
    text->SetSize(5, 5, 7);
    EXPECT_EQ(text->width, w);
    EXPECT_EQ(text->height, h);
    EXPECT_EQ(text->depth, 7) << "the depth is taken as given";

    text->autoSize = false;
    text->SetSize(20, 10, 0);
    EXPECT_EQ(text->width, 20);
    text->SetText("Turn Play and more");
    EXPECT_EQ(text->width, 20) << "a fixed box keeps its size";
    // measuredWidth follows the new text even though the box stays 20 wide, so the two fields
    // differ once autoSize is off.
    EXPECT_EQ(text->measuredWidth, window->TextWidth("Turn Play and more", text->style));
}

// A null argument becomes an empty string both in the constructor and in SetText, but ClearContent
// leaves a null pointer. Code that calls GetText after ClearContent therefore has to expect null.
TEST_F(TextTest, NullAndClearedTexts) {
    auto* text = new OText(nullptr);
    ASSERT_NE(text->GetText(), nullptr);
    EXPECT_STREQ(text->GetText(), "");
    text->SetText("abc");
    text->ClearContent();
    EXPECT_EQ(text->GetText(), nullptr);
    EXPECT_EQ(text->measuredWidth, 0);
    text->SetText(nullptr);
    EXPECT_STREQ(text->GetText(), "");
    Release(text);
}

// Rectangles and hit positions count from the left edge of the box after the scrolled-off prefix
// is subtracted. With characters 10 pixels wide, scrolling to 3 takes away 30, so character 3
// covers 0 to 10 and character 2 starts at -10.
TEST_F(TextTest, CharacterGeometryWithTheFirstThreeScrolledAway) {
    const std::string s = "Morvane";
    auto* text = new OText(s.c_str());
    window->AddGraph(text);
    const TextStyle& st = text->style;
    text->ScrollTo(3);
    ASSERT_EQ(text->FirstVisible(), 3);
    const int scroll = Prefix(s, 3, st);

    const tagRECT fourth = text->CharRect(3);
    EXPECT_EQ(fourth.left, 0);
    EXPECT_EQ(fourth.right, Prefix(s, 4, st) - scroll);
    EXPECT_EQ(fourth.top, 0);
    EXPECT_EQ(fourth.bottom, text->height);
    EXPECT_LT(text->CharRect(2).left, 0) << "characters before the first visible are left of 0";
    // The middle of the rectangle avoids both edges, and the y of 999 shows that the vertical
    // position does not affect the hit.
    EXPECT_EQ(text->CharAt((fourth.left + fourth.right) / 2, 999), 3);
    EXPECT_EQ(text->CharAt(fourth.right, 0), 4) << "right edges are outside";

    // Index 7 is one past the last character of the seven-letter text. It is a valid argument, and
    // larger ones such as 99 give the same position.
    const tagRECT end = text->CharRect(static_cast<int32_t>(s.size()));
    EXPECT_EQ(end.left, Prefix(s, s.size(), st) - scroll);
    EXPECT_EQ(end.left, end.right) << "an empty rectangle just after the last character";
    EXPECT_EQ(text->CharRect(99).left, end.left);

    struct Case {
        int32_t x;
        int32_t index;
    };
    // Positions left of the box give 0, not the first visible index 3, while those at or beyond
    // the end of the text give its length, 7.
    const Case cases[] = {{-1, 0}, {-500, 0}, {end.left, 7}, {end.left + 50, 7}, {100000, 7}};
    for (const Case& c : cases)
        EXPECT_EQ(text->CharAt(c.x, 0), c.index) << c.x;
    // A negative index gives an empty rectangle at the left edge of the box, not at the negative
    // offset where the scrolled-off first character stands. It keeps the full height.
    EXPECT_EQ(text->CharRect(-1), (tagRECT{0, 0, 0, text->height}));
}

// Without a window no character can be measured, so the queries fall back to index 0 and empty
// rectangles instead of failing. An attached but empty text gives the same zeros.
TEST_F(TextTest, GeometryWithoutAWindowOrText) {
    auto* loose = new OText("abc");
    // A fixed size supplies the height of 12 that CharRect still reports when there is no font to
    // take one from.
    loose->autoSize = false;
    loose->SetSize(40, 12, 0);
    EXPECT_EQ(loose->CharRect(1), (tagRECT{0, 0, 0, 12}));
    EXPECT_EQ(loose->CharAt(30, 0), 0);
    EXPECT_EQ(loose->LastVisible(), 0);
    loose->ScrollTo(1);
    EXPECT_EQ(loose->FirstVisible(), 0) << "no scrolling without a window";
    Release(loose);

    auto* empty = new OText("");
    window->AddGraph(empty);
    EXPECT_EQ(empty->CharAt(30, 0), 0);
    EXPECT_EQ(empty->CharRect(0).right, 0);
    EXPECT_EQ(empty->LastVisible(), 0);
}

TEST_F(TextTest, ScrollToIgnoresPositionsOutsideTheText) {
    auto* text = new OText("abcdef");
    window->AddGraph(text);
    // Valid positions for six characters are 0 to 5. The length itself, 6, is refused here
    // although CharRect accepts it as the end position. A refused call leaves the old position in
    // place.
    for (int32_t i : {-1, 6, 60}) {
        text->ScrollTo(i);
        EXPECT_EQ(text->FirstVisible(), 0) << i;
    }
    text->ScrollTo(5);
    EXPECT_EQ(text->FirstVisible(), 5);
}

TEST_F(TextTest, LastVisibleIsTheLastCharacterInsideTheWidth) {
    // One letter throughout, so that every character has the same width.
    const std::string s = "aaaaaaaaaa";
    auto* text = new OText(s.c_str());
    window->AddGraph(text);
    text->autoSize = false;
    // Room for exactly five characters: the fifth ends at the width, which is outside.
    const int five = Prefix(s, 5, text->style);
    // With letters 10 pixels wide the box is 51: the fifth letter ends at 50, inside, and the
    // sixth at 60, outside, so the answer is index 4. At a width of 50 the fifth ends on the limit
    // and the answer drops to 3.
    text->SetSize(five + 1, text->height, 0);
    EXPECT_EQ(text->LastVisible(), 4);
    text->SetSize(five, text->height, 0);
    EXPECT_EQ(text->LastVisible(), 3);
    // Scrolling by two moves the result by two as well: the box now starts at index 2, index 6
    // ends exactly on the limit, and 5 is the last one inside.
    text->ScrollTo(2);
    EXPECT_EQ(text->LastVisible(), 5);
}

TEST_F(TextTest, TextShortenedBelowItsScrollPositionDrawsNothing) {
    auto* text = new OText("abcdefgh");
    text->MoveTo(20, 20, 0);
    window->AddGraph(text);
    window->Render();
    // The area is stored before the text changes, because automatic sizing makes the box narrower
    // for "abc" and the later checks must still cover the old one.
    const tagRECT area{20, 20, 20 + text->width, 20 + text->height};
    EXPECT_TRUE(AnyDarkPixel(area));

    // SetText keeps the scroll position. Position 4 lies past the three characters of "abc", so
    // nothing is drawn until ScrollTo(0) brings the text back.
    text->ScrollTo(4);
    text->SetText("abc");
    window->Render();
    EXPECT_FALSE(AnyDarkPixel(area));
    text->ScrollTo(0);
    window->Render();
    EXPECT_TRUE(AnyDarkPixel(area));
}

TEST_F(TextTest, AttachingAHiddenTextLeavesWhatIsUnderIt) {
    auto* shown = new OText("Morvane");
    shown->MoveTo(10, 10, 0);
    window->AddGraph(shown);
    window->Render();
    const tagRECT area{10, 10, 10 + shown->width, 10 + shown->height};
    ASSERT_TRUE(AnyDarkPixel(area));

    auto* hidden = new OText("Hidden");
    // The text is hidden before AddGraph, so that attaching itself meets an invisible object at
    // the place the shown text occupies.
    hidden->SetVisible(false);
    hidden->MoveTo(10, 10, 0);
    window->AddGraph(hidden);
    // The earlier Render has used up the pending changes, so an entry here could only come from
    // attaching the hidden text, and would repaint an area where nothing changed.
    EXPECT_TRUE(window->changes.empty());
    window->Render();
    EXPECT_TRUE(AnyDarkPixel(area));
}

TEST_F(TextTest, CloneCopiesTextStyleAndSize) {
    auto* text = new OText("Score:");
    // The style is set before AddGraph so that the measurement made on attaching already uses the
    // height of 20, which the copy's size is later compared with.
    text->style.height = 20;
    text->style.colour = 0x0000ff;
    window->AddGraph(text);
    auto* copy = dynamic_cast<OText*>(text->Clone());
    ASSERT_NE(copy, nullptr);
    window->AddGraph(copy);
    EXPECT_STREQ(copy->GetText(), "Score:");
    EXPECT_EQ(copy->style.height, 20);
    EXPECT_EQ(copy->style.colour, 0x0000ffu);
    EXPECT_EQ(copy->width, text->width);
    EXPECT_EQ(copy->height, text->height);
}

TEST_F(TextTest, CharactersAbove127AreMeasuredAndDrawn) {
    // Where char is signed these bytes are negative, so code that uses them as an index or code
    // point without converting them to unsigned would go wrong. The terminator is written out
    // because a list of characters does not add one.
    const char latin[] = {'\xe9', '\xe8', '\xfc', '\xdf', '\0'};
    auto* text = new OText(latin);
    text->MoveTo(10, 10, 0);
    window->AddGraph(text);
    window->Render();
    EXPECT_GT(text->width, 0);
    EXPECT_TRUE(AnyDarkPixel({10, 10, 10 + text->width, 10 + text->height}));
}

// The writer puts a space after each word, the last one included, and that space counts in the
// word's width. After the paragraph the pen is back at the left margin, one line further down,
// ready for the next AddText.
TEST_F(TextTest, TwoWordsThatFitShareALine) {
    OLongText writer(window);
    EXPECT_EQ(writer.right, window->clientWidth);
    EXPECT_EQ(writer.style.height, 18);
    writer.SetMargins(20, 300);
    writer.y = 40;
    writer.AddText("Remove blocks");

    const std::vector<OText*> words = Words();
    ASSERT_EQ(words.size(), 2u);
    EXPECT_STREQ(words[0]->GetText(), "Remove ");
    EXPECT_STREQ(words[1]->GetText(), "blocks ");
    EXPECT_EQ(words[0]->winX, 20);
    EXPECT_EQ(words[1]->winX, 20 + words[0]->width) << "the first word's width has its space";
    EXPECT_EQ(words[1]->winY, 40);
    EXPECT_EQ(writer.x, 20);
    EXPECT_EQ(writer.y, 40 + words[1]->height);
}

TEST_F(TextTest, CentredSingleWordStandsInTheMiddle) {
    OLongText writer(window);
    writer.align = LongTextCentre;
    const int w = window->TextWidth("Options ", writer.style);
    // The right limit puts 180 pixels beside the word, as a 100-pixel word has from 20 to 300.
    writer.SetMargins(20, 20 + 180 + w);
    writer.AddText("Options");
    ASSERT_EQ(Words().size(), 1u);
    // The free space is the right limit 200 + w, less the left margin 20 and the word's w, which
    // leaves 180. Half of that is 90, so the word starts at 110.
    EXPECT_EQ(Words()[0]->winX, 20 + 180 / 2);
}

TEST_F(TextTest, CentredLineIsShiftedByHalfItsFreeSpace) {
    OLongText writer(window);
    writer.align = LongTextCentre;
    const int first = window->TextWidth("Take ", writer.style);
    const int second = window->TextWidth("out ", writer.style);
    // The first two words end at 250; the third cannot fit before 300.
    writer.SetMargins(250 - first - second, 300);
    writer.AddText("Take out blocksofseveralsquares now");

    const std::vector<OText*> words = Words();
    ASSERT_EQ(words.size(), 4u);
    // The line ends at 250 with the limit at 300, so 50 pixels are free and both words move right
    // by the same 25. The shift can be worked out only when the third word has closed the line.
    EXPECT_EQ(words[0]->winX, 250 - first - second + 25);
    EXPECT_EQ(words[1]->winX, 250 - second + 25);
    EXPECT_EQ(words[2]->winY, words[0]->winY + words[0]->height) << "on the next line";
}

TEST_F(TextTest, AlignmentOfTheLastLine) {
    struct Case {
        int32_t align;
        int expectedShift; // in units of the free space: 0 none, 1 half, 2 all
    };
    // The value 7 is none of the named alignments and behaves like LongTextRight: what is neither
    // left nor centred gets the whole free space.
    const Case cases[] = {{LongTextLeft, 0}, {LongTextCentre, 1}, {LongTextRight, 2}, {7, 2}};
    for (const Case& c : cases) {
        // Words from the earlier passes stay in the window, so the count taken here is the index
        // of the first word this pass adds.
        const size_t before = Words().size();
        OLongText writer(window);
        writer.align = c.align;
        writer.SetMargins(10, 400);
        writer.AddText("Top ten");
        std::vector<OText*> words = Words();
        ASSERT_EQ(words.size(), before + 2);
        const int lineWidth = words[before]->width + words[before + 1]->width;
        const int free = 400 - 10 - lineWidth;
        const int shift = c.expectedShift == 0 ? 0 : (c.expectedShift == 1 ? free / 2 : free);
        EXPECT_EQ(words[before]->winX, 10 + shift) << c.align;
        EXPECT_EQ(words[before + 1]->winX, 10 + words[before]->width + shift) << c.align;
    }
}

TEST_F(TextTest, OverflowingLastWordStaysAndPullsACentredLineLeft) {
    OLongText writer(window);
    writer.align = LongTextCentre;
    const int w = window->TextWidth("Unbreakable ", writer.style);
    writer.SetMargins(50, 50 + w - 11);
    writer.AddText("Unbreakable");
    ASSERT_EQ(Words().size(), 1u);
    EXPECT_EQ(Words()[0]->winX, 50 - 5) << "-11 / 2 truncates toward zero";
    EXPECT_EQ(Words()[0]->winY, 0) << "it stays on its line";
}

TEST_F(TextTest, WordWiderThanTheLineLeavesAnEmptyLineAbove) {
    OLongText writer(window);
    writer.SetMargins(0, 30);
    writer.AddText("Extraordinarily long words");
    const std::vector<OText*> words = Words();
    ASSERT_EQ(words.size(), 3u);
    const int line = words[0]->height;
    EXPECT_EQ(words[0]->winX, 0);
    EXPECT_EQ(words[0]->winY, line) << "one empty line above";
    EXPECT_GT(words[0]->width, 30) << "sticking out to the right";
    EXPECT_EQ(words[1]->winY, 2 * line) << "alone on its line";
    EXPECT_EQ(words[1]->winX, 0);
    EXPECT_EQ(words[2]->winY, 3 * line) << "the last word wraps like every other one";
    EXPECT_EQ(words[2]->winX, 0);
    // The lines are one empty, then one for each of the three words, so the pen ends four line
    // heights down.
    EXPECT_EQ(writer.y, 4 * line);
}

// The last word of a paragraph that does not fit its line starts the next one, so no line runs past
// the right margin, whichever way the lines are aligned.
TEST_F(TextTest, TheLastWordWrapsAndNoLineCrossesTheMargin) {
    for (int align : {LongTextLeft, LongTextCentre, 2}) {
        SCOPED_TRACE("align " + std::to_string(align));
        // Words returns a separate vector, so removing graphs from the window does not disturb
        // this loop. Without the removal the count of three would fail from the second alignment
        // on.
        for (OText* word : Words())
            window->RemoveGraph(word);
        OLongText writer(window);
        writer.align = align;
        // The limit leaves 3 pixels after "alpha beta ", too little for "gamma ", so the last word
        // is the one that has to wrap.
        const int right = 20 + window->TextWidth("alpha beta ", writer.style) + 3;
        writer.SetMargins(20, right);
        writer.AddText("alpha beta gamma");
        const std::vector<OText*> words = Words();
        ASSERT_EQ(words.size(), 3u);
        const int line = words[0]->height;
        EXPECT_EQ(words[2]->winY, line) << "gamma starts the second line";
        for (OText* word : words)
            EXPECT_LE(word->winX + word->width, right) << word->GetText();
        EXPECT_EQ(writer.y, 2 * line);
    }
}

// A text cut to a width loses whole characters from its end and ends in an ellipsis: U+2026 in a
// UTF-8 style, the byte 0x85 in a Windows-1252 one. One that fits stays as it is.
TEST_F(TextTest, SetTextWithinCutsAtAWholeCharacterWithAnEllipsis) {
    struct Case {
        const char* name;
        std::uint8_t windows1252;
        std::string text;
        std::string ellipsis;
    };
    // Some literals are split because a hex escape takes in all hex digits that follow it: \xe9
    // directly before the letter e would be read as one longer escape.
    const Case cases[] = {
        {"Windows-1252", 1, "Wilhelmina Worthington", "\x85"},
        {"Windows-1252 letters", 1,
         "Ren\xe9"
         "e M\xfc"
         "ller-L\xfc"
         "denscheid",
         "\x85"},
        {"UTF-8", 0, "Wilhelmina Worthington", "\xe2\x80\xa6"},
        // Two- and three-byte characters, so that a cut inside one would show.
        {"UTF-8 letters", 0,
         "\xc5\x81ucja Wi\xc5\x9bniewska-\xc5\xbb\xc3\xb3\xc5\x82towska \xe2\x82\xac\xe2\x82\xac",
         "\xe2\x80\xa6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* text = new OText();
        // The encoding must be set before text is measured, since the same bytes stand for
        // different characters, and so different widths, in the two encodings.
        text->style.windows1252 = c.windows1252;
        window->AddGraph(text);
        const std::string& name = c.text;
        const int full = window->TextWidth(name.c_str(), text->style);
        // The limit is inclusive: a room of exactly the full width leaves the text whole. The
        // result is true only when something was cut, so one pixel less must already return true.
        EXPECT_FALSE(text->SetTextWithin(name.c_str(), full));
        EXPECT_EQ(std::string(text->GetText()), name);
        // Two bytes are two letters in three of the cases and one whole two-byte character in the
        // UTF-8 letters case, so this prefix never splits a character. It guarantees room for
        // something before the ellipsis.
        const int shortest =
            window->TextWidth((name.substr(0, 2) + c.ellipsis).c_str(), text->style);
        for (int room : {full - 1, full / 2, shortest}) {
            SCOPED_TRACE("room " + std::to_string(room));
            EXPECT_TRUE(text->SetTextWithin(name.c_str(), room));
            const std::string shown = text->GetText();
            ASSERT_GT(shown.size(), c.ellipsis.size());
            ASSERT_EQ(shown.substr(shown.size() - c.ellipsis.size()), c.ellipsis);
            const std::string kept = shown.substr(0, shown.size() - c.ellipsis.size());
            EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << "a prefix of the text";
            // A whole character: the next byte of the text begins one.
            EXPECT_NE(static_cast<unsigned char>(name[kept.size()]) & 0xC0, 0x80);
            EXPECT_NE(kept.back(), ' ');
            EXPECT_LE(text->width, room);
            // One more character would not have fitted.
            std::size_t next = kept.size() + 1;
            // UTF-8 continuation bytes have 10 as their top bits, so the loop carries next to the
            // end of the character: for the three bytes e2 82 ac it moves from one byte past kept
            // to three. Windows-1252 has one byte per character and needs no loop.
            while (c.windows1252 == 0 && next < name.size() &&
                   (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80)
                ++next;
            const std::string longer = name.substr(0, next) + c.ellipsis;
            // Spaces before the ellipsis are dropped, so a cut after "Wilhelmina " keeps
            // "Wilhelmina". Putting the space back might still fit, and the check that nothing
            // longer fits would not hold there.
            if (name[kept.size()] != ' ') {
                EXPECT_GT(window->TextWidth(longer.c_str(), text->style), room);
            }
        }
        Release(text);
    }
}

TEST_F(TextTest, WhiteSpaceRunsAndLineFeedsAreOrdinaryBreaks) {
    OLongText writer(window);
    writer.SetMargins(0, 460);
    writer.AddText("a  b\nc");
    const std::vector<OText*> words = Words();
    ASSERT_EQ(words.size(), 4u);
    // Each space or line feed ends a word, and the writer adds its own space. The second of the
    // two spaces ends an empty word, which becomes " ", and the line feed gives "b " without
    // starting a new line.
    const char* expected[] = {"a ", " ", "b ", "c "};
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_STREQ(words[i]->GetText(), expected[i]);
        EXPECT_EQ(words[i]->winY, 0) << "one line: " << i;
    }
}

TEST_F(TextTest, EmptyTextAddsNothingAndNewLineMovesThePen) {
    OLongText writer(window);
    writer.SetMargins(15, 200);
    // The pen is placed away from the left margin of 15, so that a reset by an empty or null text
    // would show. NewLine then returns to 15, not to 70.
    writer.x = 70;
    writer.y = 30;
    writer.AddText("");
    writer.AddText(nullptr);
    EXPECT_TRUE(Words().empty());
    EXPECT_EQ(writer.x, 70);
    EXPECT_EQ(writer.y, 30);

    writer.NewLine();
    EXPECT_EQ(writer.x, 15);
    EXPECT_EQ(writer.y, 30 + window->TextHeight(" ", writer.style));
}

} // namespace
