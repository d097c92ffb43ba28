// The edit box: looks cut from one clip, the text box laid out on attaching, the caret and its
// scrolling, the editing keys and typed characters, driven through the window.
#include "ControlsTestSupport.h"

#include "OBitmap.h"
#include "OEdit.h"
#include "OText.h"
#include "TestSeed.h"

#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

namespace {

using Codes = std::vector<int>;

// Drives edit boxes through the window's key, character and pointer input and compares the text,
// the caret index, the caret's place in pixels and the colours on screen with expected values.
// Keys and characters travel separately: Press sends a key down and up, Type sends characters, and
// neither brings the other along. The editing tests start from FocusedEdit, which attaches the box
// before focusing it, because the text layout and the caret's frames come into being on attaching.
// A random run at the end checks the same operations against a plain string and an index.
class EditTest : public ControlsTest {
  protected:
    // A focused default edit box (200 x 40) at (50, 50), optionally with a text given before it
    // was added.
    OEdit* FocusedEdit(const char* initial = nullptr) {
        // The numbers are the clip frames at which the normal, hover and pressed looks begin.
        auto* edit = new OEdit("DEFAULT", 0, 1, 2);
        if (initial != nullptr) edit->SetCaption(initial);
        Place(edit, 50, 50);
        window->KeyDown(KeyTab, 0, 0);
        // Drops the notices of adding and focusing, so a later Take holds what the test itself
        // caused.
        window->Take();
        return edit;
    }

    // The cast matters for bytes from 128 up: where char is signed, 200 would otherwise reach the
    // window as -56 and look like a control code.
    void Type(const std::string& s) {
        for (char c : s)
            window->KeyChar(static_cast<unsigned char>(c));
    }

    // No character goes with the key, so pressing 65 here does not type a letter.
    void Press(int code) {
        window->KeyDown(code, 0, 0);
        window->KeyUp(code, 0, 0);
    }

    // The colour at a corner of the edit, away from the text.
    uint32_t LookColour(const OEdit* edit) const {
        return window->PixelAt(edit->winX + 1, edit->winY + 1);
    }

    // The caret's rectangle in window coordinates.
    static tagRECT CaretRect(const OEdit* edit) {
        // The caret's bar is 3 pixels wide and as high as the text box. Right and bottom lie just
        // outside, as AnyDarkPixel expects.
        return {edit->caret->winX, edit->caret->winY, edit->caret->winX + 3,
                edit->caret->winY + edit->text->height};
    }
};

TEST_F(EditTest, LooksAreCutFromTheFramesOfOneClip) {
    const uint32_t colours[] = {0x101010, 0x202020, 0x303030, 0x404040, 0x505050};
    struct Case {
        int frames;
        int32_t first, second, third;
        int32_t normal, hover, pressed; // frame counts of the three looks
    };
    // A look runs from its own index up to the next look's, and the last runs to the end of the
    // clip, so 0, 2, 4 over five frames give 2, 2 and 1. When the next index is not higher, the
    // look still gets one frame: 2, 1, 0 over three frames give 1, 1 and then all 3.
    const Case cases[] = {
        {2, 0, 1, 2, 1, 1, 1}, // the third index comes down to the last frame
        {3, 0, 1, 2, 1, 1, 1}, {5, 0, 2, 4, 2, 2, 1}, {1, 0, 1, 2, 1, 1, 1},
        {3, 2, 1, 0, 1, 1, 3}, // indices out of order: each look gets its first frame alone
        {0, 0, 1, 2, 0, 0, 0}, // a missing file: three empty looks
    };
    for (const Case& c : cases) {
        const std::string path = "CLP/cut" + std::to_string(c.frames) + ".clp";
        // With a count of 0 no file is written, so the path names a clip that is not there.
        if (c.frames > 0) {
            ASSERT_TRUE(
                WriteSolidClip(path, std::vector<uint32_t>(colours, colours + c.frames), 80, 30));
        }
        // The edit is never added to a window: the looks are cut and the size is set while it is
        // constructed.
        auto* edit = new OEdit(path.c_str(), c.first, c.second, c.third);
        EXPECT_EQ(edit->normalLook->frameCount, c.normal) << path << " " << c.first;
        EXPECT_EQ(edit->hoverLook->frameCount, c.hover) << path << " " << c.first;
        EXPECT_EQ(edit->pressedLook->frameCount, c.pressed) << path << " " << c.first;
        // Without frames the edit falls back to 60 x 30. The clips are 80 x 30, so the width is
        // what tells the two apart.
        EXPECT_EQ(edit->width, c.frames > 0 ? 80 : 60) << path;
        EXPECT_EQ(edit->height, c.frames > 0 ? 30 : 30) << path;
        Release(edit);
    }
}

TEST_F(EditTest, TwoFrameClipShowsFrameOneWhenHoveredAndPressed) {
    ASSERT_TRUE(WriteSolidClip("CLP/edit2.clp", {NormalRgb, HoverRgb}, 200, 40));
    auto* edit = Place(new OEdit("CLP/edit2.clp", 0, 1, 2), 50, 50);
    EXPECT_EQ(LookColour(edit), NormalRgb);
    // The colours are read straight after the input with no Render between, so the look must
    // already be on screen when the call returns.
    window->MouseMove(60, 60);
    EXPECT_EQ(LookColour(edit), HoverRgb);
    window->KeyDown(ButtonLeft, 60, 60);
    EXPECT_EQ(LookColour(edit), HoverRgb) << "the pressed look is frame 1 as well";
    window->KeyUp(ButtonLeft, 60, 60);
    window->MouseMove(5, 5);
    EXPECT_EQ(LookColour(edit), NormalRgb) << "focus alone does not choose the hover look";
    EXPECT_EQ(window->focusControl, edit);
}

TEST_F(EditTest, DefaultLooksFollowThePointerButtonAndEnter) {
    auto* edit = FocusedEdit();
    EXPECT_EQ(edit->width, 200);
    EXPECT_EQ(LookColour(edit), NormalRgb);
    window->MouseMove(60, 60);
    EXPECT_EQ(LookColour(edit), HoverRgb);
    window->KeyDown(ButtonLeft, 60, 60);
    EXPECT_EQ(LookColour(edit), PressedRgb);
    window->KeyUp(ButtonLeft, 60, 60);
    window->MouseMove(5, 5);
    // The pointer is away, so Enter alone brings up the pressed look. After its release the normal
    // look returns, where a focused button would show its hover look.
    window->KeyDown(KeyEnter, 0, 0);
    EXPECT_EQ(LookColour(edit), PressedRgb);
    window->KeyUp(KeyEnter, 0, 0);
    EXPECT_EQ(LookColour(edit), NormalRgb);
}

TEST_F(EditTest, EnterInTheFocusedEditClicks) {
    auto* edit = FocusedEdit("Ann");
    window->KeyDown(KeyEnter, 0, 0);
    // Taking the codes between key down and key up shows that the click belongs to the release and
    // not to the press.
    EXPECT_EQ(window->Take(edit), Codes{NotifyEnterDown});
    window->KeyUp(KeyEnter, 0, 0);
    EXPECT_EQ(window->Take(edit), (Codes{NotifyEnterUp, NotifyClick}));
    EXPECT_STREQ(edit->GetCaption(), "Ann") << "Enter is not typed";
}

TEST_F(EditTest, TextBoxIsLaidOutInsideTheLooks) {
    ASSERT_TRUE(WriteSolidClip("CLP/small.clp", {NormalRgb}, 101, 21));
    struct Case {
        const char* path;
        int32_t w, h;
    };
    ASSERT_TRUE(WriteSolidClip("CLP/tiny.clp", {NormalRgb}, 1, 1));
    const Case cases[] = {{"DEFAULT", 200, 40}, {"CLP/small.clp", 101, 21}, {nullptr, 60, 30}};
    for (const Case& c : cases) {
        auto* edit = Place(new OEdit(c.path, 0, 1, 2), 10, 10);
        ASSERT_EQ(edit->width, c.w);
        ASSERT_EQ(edit->height, c.h);
        // The text box is one line high but leaves at least a pixel above and below, and its
        // height is rounded down to an even number. The space left over in height is also kept
        // free in width. For 101 x 21 and a line of 19 or more, th goes from 19 to 18, 3 pixels
        // stay free, tw is 98, and x and y are both 3 / 2 = 1.
        int32_t th = std::min(window->TextHeight(" ", edit->text->style), c.h - 2);
        th -= th % 2;
        int32_t tw = c.w - (c.h - th);
        tw -= tw % 2;
        EXPECT_EQ(edit->text->height, th) << c.w;
        EXPECT_EQ(edit->text->width, tw) << c.w;
        EXPECT_EQ(edit->text->x, (c.w - tw) / 2) << c.w;
        EXPECT_EQ(edit->text->y, (c.h - th) / 2) << c.w;
        EXPECT_FALSE(edit->text->autoSize);
        EXPECT_STREQ(edit->GetCaption(), "") << "the measuring space is taken out again";
        window->RemoveGraph(edit);
        Release(edit);
    }

    // Looks too small for any text leave an empty text box, and typing still works.
    auto* tiny = Place(new OEdit("CLP/tiny.clp", 0, 1, 2), 10, 10);
    // For a 1 x 1 look the rule above gives a height limit of -1, which the rounding turns into 0,
    // and a width of 1 - 1 = 0.
    EXPECT_EQ(tiny->text->width, 0);
    EXPECT_EQ(tiny->text->height, 0);
    window->SetFocusControl(tiny);
    window->KeyChar('x');
    EXPECT_STREQ(tiny->GetCaption(), "x");
    window->Render();
}

TEST_F(EditTest, CaretIsABlinkingBarAtTheEndOfTheTextPresentOnAttaching) {
    auto* edit = new OEdit("DEFAULT", 0, 1, 2);
    edit->SetCaption("Ann");
    // The bar is as high as the text box, and that height is settled only when the edit is laid
    // out in a window.
    EXPECT_EQ(edit->caret->frameCount, 0) << "built on attaching";
    Place(edit, 50, 50);

    OClip* caret = edit->caret;
    ASSERT_EQ(caret->frameCount, 2);
    EXPECT_EQ(caret->frameRate, 4);
    EXPECT_EQ(caret->parent, edit);
    auto* bar = dynamic_cast<OBitmap*>(caret->children[0]);
    auto* gap = dynamic_cast<OBitmap*>(caret->children[1]);
    ASSERT_TRUE(bar != nullptr && gap != nullptr);
    EXPECT_EQ(bar->width, 3);
    EXPECT_EQ(bar->height, edit->text->height);
    // Both frames use the same dark pixels and differ in the colour key alone: with key 1 the bar
    // is drawn, with key 0 it vanishes. Blinking therefore needs no second set of pixels.
    EXPECT_EQ(bar->colourKey, 1);
    EXPECT_EQ(gap->colourKey, 0);
    EXPECT_EQ(gap->pixels, bar->pixels) << "the gap shares the bar's pixels";

    EXPECT_EQ(edit->CaretPos(), 3);
    EXPECT_EQ(caret->x, edit->text->x + window->TextWidth("Ann", edit->text->style));
    EXPECT_EQ(caret->y, edit->text->y);
    EXPECT_FALSE(caret->visible) << "no caret without the focus";

    window->KeyDown(KeyTab, 0, 0);
    EXPECT_TRUE(caret->visible);
    // At 4 frames per second a frame lasts 250 ms. The ticks are 260 ms apart, so each moves on by
    // exactly one frame: bar, gap, bar.
    window->Tick(10000);
    EXPECT_TRUE(AnyDarkPixel(CaretRect(edit))) << "the bar";
    window->Tick(10260);
    EXPECT_FALSE(AnyDarkPixel(CaretRect(edit))) << "the gap, a quarter second later";
    window->Tick(10520);
    EXPECT_TRUE(AnyDarkPixel(CaretRect(edit)));
    // The gap would come next; a caret move (here to where it already is) restarts the bar.
    Press(KeyEnd);
    window->Tick(10780);
    EXPECT_TRUE(AnyDarkPixel(CaretRect(edit))) << "a caret move restarts with the bar";

    window->SetFocusControl(nullptr);
    window->Render();
    EXPECT_FALSE(caret->visible);
    // The caret stood behind the last letter, so its rectangle holds no part of the text that
    // could pass for a bar.
    EXPECT_FALSE(AnyDarkPixel(CaretRect(edit)));
}

TEST_F(EditTest, TypingThenLeftLeftBackspace) {
    auto* edit = FocusedEdit();
    Type("abc");
    EXPECT_STREQ(edit->GetCaption(), "abc");
    EXPECT_EQ(edit->CaretPos(), 3);
    // Two steps left bring the caret from 3 to 1, so Backspace removes the a in front of it and
    // the caret ends at 0.
    Press(KeyArrowLeft);
    Press(KeyArrowLeft);
    Press(KeyBackspace);
    EXPECT_STREQ(edit->GetCaption(), "bc");
    EXPECT_EQ(edit->CaretPos(), 0);
    EXPECT_EQ(edit->caret->x, edit->text->x);
}

TEST_F(EditTest, EditingKeys) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        const char* text;
        int32_t caret;
    };
    // Each case starts from "name" with the caret at the end.
    const Case cases[] = {
        {"Backspace at the end", {KeyBackspace}, "nam", 3},
        {"Delete at the end does nothing", {KeyDelete}, "name", 4},
        {"Backspace at 0 does nothing", {KeyHome, KeyBackspace}, "name", 0},
        {"Delete at 0", {KeyHome, KeyDelete}, "ame", 0},
        {"Delete in the middle", {KeyArrowLeft, KeyArrowLeft, KeyDelete}, "nae", 2},
        {"Left stops at 0", {KeyHome, KeyArrowLeft}, "name", 0},
        {"Right stops at the end", {KeyArrowRight, KeyArrowRight}, "name", 4},
        {"Home then End", {KeyHome, KeyEnd}, "name", 4},
        {"Home then Right", {KeyHome, KeyArrowRight}, "name", 1},
        {"other keys change nothing", {KeyEnter, 65, 112}, "name", 4},
    };
    auto* edit = FocusedEdit();
    for (const Case& c : cases) {
        // SetCaption leaves the caret where the case before put it, hence the explicit
        // SetCaret(4). In the middle case two steps left lead to 2, and Delete takes the m there
        // without moving the caret.
        edit->SetCaption("name");
        edit->SetCaret(4);
        for (int key : c.keys)
            Press(key);
        EXPECT_STREQ(edit->GetCaption(), c.text) << c.what;
        EXPECT_EQ(edit->CaretPos(), c.caret) << c.what;
        // The drawn caret must stand at the left edge of the character at its index; this is also
        // asked for at the end of the text, where no character follows.
        EXPECT_EQ(edit->caret->x, edit->text->x + edit->text->CharRect(edit->CaretPos()).left)
            << c.what;
    }
}

TEST_F(EditTest, CharactersFrom128UpAreTypedAndControlCharactersAreNot) {
    auto* edit = FocusedEdit();
    // These codes arrive as characters and not as keys, so 8 must not act as Backspace nor 13 as
    // Enter.
    for (int ch : {0, 8, 9, 10, 13, 27, 31})
        window->KeyChar(ch);
    EXPECT_STREQ(edit->GetCaption(), "");
    EXPECT_EQ(edit->CaretPos(), 0);

    std::string expected;
    for (int ch = 128; ch <= 255; ++ch) {
        window->KeyChar(ch);
        expected += static_cast<char>(ch);
    }
    window->KeyChar(32);
    expected += ' ';
    EXPECT_EQ(std::string(edit->GetCaption()), expected);
    // The 128 codes from 128 to 255 and the space make 129, one caret step for each byte.
    EXPECT_EQ(edit->CaretPos(), 129);
}

TEST_F(EditTest, TypingPastTheBoxScrollsAndHomeScrollsBack) {
    auto* edit = FocusedEdit();
    OText* text = edit->text;
    for (int i = 0; i < 40; ++i) {
        window->KeyChar('W');
        const int32_t caretX = edit->caret->x - text->x;
        EXPECT_GE(caretX, 0) << i;
        // Equality is allowed, since a caret behind the last visible letter may stand right on the
        // edge of the box.
        EXPECT_LE(caretX, text->width) << "the caret stays in the box after " << i + 1;
    }
    EXPECT_GT(text->FirstVisible(), 0);
    EXPECT_EQ(edit->CaretPos(), 40);

    Press(KeyHome);
    EXPECT_EQ(text->FirstVisible(), 0);
    EXPECT_EQ(edit->caret->x, text->x);
    Press(KeyEnd);
    EXPECT_GT(text->FirstVisible(), 0);
    EXPECT_LE(edit->caret->x - text->x, text->width);
}

TEST_F(EditTest, ABoundedEditTakesNoMoreThanItsLength) {
    auto* edit = FocusedEdit();
    edit->maxLength = 5;
    Type("abcdefgh");
    EXPECT_STREQ(edit->GetCaption(), "abcde");
    EXPECT_EQ(edit->CaretPos(), 5);
    // Room made anywhere takes one character more.
    Press(KeyHome);
    // Home and Delete turn abcde into bcde with the caret at 0. X fills the free place and moves
    // the caret to 1; Y finds the text full again and is refused.
    Press(KeyDelete);
    Type("XY");
    EXPECT_STREQ(edit->GetCaption(), "Xbcde");
    EXPECT_EQ(edit->CaretPos(), 1);

    // The bound also holds for a caption set from code, which is cut to its first five characters.
    edit->SetCaption(std::string(100000, 'n').c_str());
    EXPECT_EQ(std::string(edit->GetCaption()), "nnnnn");
    edit->SetCaption("ab");
    EXPECT_STREQ(edit->GetCaption(), "ab");
    edit->maxLength = 0;
    // The new caption left the caret where it was, so without End the letters would go in before
    // the end of the text.
    Press(KeyEnd);
    Type("cdefgh");
    EXPECT_STREQ(edit->GetCaption(), "abcdefgh") << "0: no bound";
}

TEST_F(EditTest, ClicksPlaceTheCaret) {
    auto* edit = FocusedEdit("abcdef");
    const int32_t tx = edit->winX + edit->text->x;
    const int32_t ty = edit->winY + edit->height / 2;
    // The width of the first three letters is where the fourth begins, so a click one pixel
    // further on lands in it and puts the caret at index 3.
    const int32_t third = window->TextWidth("abc", edit->text->style);
    struct Case {
        const char* what;
        int32_t x;
        int32_t caret;
    };
    const Case cases[] = {
        {"left of the text", edit->winX + 1, 0},
        {"inside the fourth character", tx + third + 1, 3},
        {"right of the last character", edit->winX + edit->width - 3, 6},
    };
    for (const Case& c : cases) {
        window->MouseMove(c.x, ty);
        window->KeyDown(ButtonLeft, c.x, ty);
        window->KeyUp(ButtonLeft, c.x, ty);
        EXPECT_EQ(edit->CaretPos(), c.caret) << c.what;
    }
    EXPECT_EQ(window->Take(edit).back(), NotifyClick);
}

TEST_F(EditTest, SetCaptionKeepsTheCaretAndDeleteAtChecksItsIndex) {
    auto* edit = FocusedEdit("abcdef");
    edit->SetCaret(2);
    edit->SetCaption("xyz123");
    EXPECT_EQ(edit->CaretPos(), 2);
    // Valid indices run from 0 to 5 for six characters, so 6 is the first one past the end; all
    // three calls must leave the text alone.
    for (int32_t i : {-1, 6, 100})
        edit->DeleteAt(i);
    EXPECT_STREQ(edit->GetCaption(), "xyz123");
    edit->DeleteAt(0);
    EXPECT_STREQ(edit->GetCaption(), "yz123");
    EXPECT_EQ(edit->CaretPos(), 0) << "deleting before the caret moves it to the deleted place";
    struct Clamp {
        int32_t asked, got;
    };
    // The text is now yz123, so 5 is the highest caret position: 50 comes down to it and -4 goes
    // up to 0.
    for (const Clamp& c : {Clamp{-4, 0}, Clamp{3, 3}, Clamp{5, 5}, Clamp{50, 5}}) {
        edit->SetCaret(c.asked);
        EXPECT_EQ(edit->CaretPos(), c.got) << c.asked;
    }
}

TEST_F(EditTest, AttachingAgainKeepsOneCaret) {
    auto* edit = FocusedEdit("ab");
    window->RemoveGraph(edit);
    window->AddGraph(edit);
    int carets = 0;
    // Compares addresses, so a caret added a second time on attaching would be counted twice. The
    // frame count below likewise shows that the bar and the gap were not built again on top of the
    // old ones.
    for (OGraph* child : edit->children)
        carets += child == edit->caret ? 1 : 0;
    EXPECT_EQ(carets, 1);
    EXPECT_EQ(edit->caret->frameCount, 2);
}

TEST_F(EditTest, EditReleasedBeforeAttachingTakesItsCaretAlong) {
    auto* edit = new OEdit("DEFAULT", 0, 1, 2);
    OClip* caret = edit->caret;
    ASSERT_TRUE(IsLive(caret));
    // No window ever held this edit, so its own release is all that can free the caret.
    Release(edit);
    EXPECT_FALSE(IsLive(caret));
}

// Random keys, characters and clicks against a plain model of the text and the caret. The seed is
// printed; MORVANE_TEST_SEED replays it.
TEST_F(EditTest, RandomEditingAgreesWithAModel) {
    std::mt19937_64 random(TestSeed());
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint64_t>(n)); };

    auto* edit = FocusedEdit();
    std::string model;
    int32_t caret = 0;
    for (int step = 0; step < 400; ++step) {
        // Out of ten actions, 0 to 3 type a character, 4 to 8 press an editing key and 9 clicks.
        const int action = pick(10);
        std::string what;
        if (action < 4) {
            // Mostly letters, sometimes high or control characters.
            const int ch = pick(4) == 0 ? pick(256) : 'a' + pick(26);
            what = "char " + std::to_string(ch);
            window->KeyChar(ch);
            // The model follows the same rule as the edit: codes below 32 are ignored, and others
            // go in at the caret, which then moves one on.
            if (ch >= 32) model.insert(static_cast<size_t>(caret++), 1, static_cast<char>(ch));
        } else if (action < 9) {
            const int keys[] = {KeyBackspace, KeyDelete,    KeyHome,
                                KeyEnd,       KeyArrowLeft, KeyArrowRight};
            const int key = keys[pick(6)];
            what = "key " + std::to_string(key);
            Press(key);
            const int32_t n = static_cast<int32_t>(model.size());
            // The caret is lowered first, so it already names the character to erase: from 3 it
            // becomes 2 and index 2 goes. The length was taken before this, so the checks below
            // judge the text as it was when the key came.
            if (key == KeyBackspace && caret > 0) model.erase(static_cast<size_t>(--caret), 1);
            if (key == KeyDelete && caret < n) model.erase(static_cast<size_t>(caret), 1);
            if (key == KeyHome) caret = 0;
            if (key == KeyEnd) caret = n;
            if (key == KeyArrowLeft && caret > 0) --caret;
            if (key == KeyArrowRight && caret < n) ++caret;
        } else {
            // A click somewhere on the box lands on the character under it.
            const int32_t px = pick(edit->width);
            what = "click " + std::to_string(px);
            // The model knows nothing of letter widths, so the text box is asked which character
            // lies there. It is asked before the click, while the scroll position is still the one
            // the click will meet.
            const int32_t expected = edit->text->CharAt(px - edit->text->x, 0);
            window->MouseMove(edit->winX + px, edit->winY + 5);
            window->KeyDown(ButtonLeft, edit->winX + px, edit->winY + 5);
            window->KeyUp(ButtonLeft, edit->winX + px, edit->winY + 5);
            caret = expected;
        }
        // Assertions stop the run at the first difference; after that the model and the edit would
        // disagree at each further step and bury the cause.
        ASSERT_EQ(std::string(edit->GetCaption()), model) << "step " << step << ": " << what;
        ASSERT_EQ(edit->CaretPos(), caret) << "step " << step << ": " << what;
        ASSERT_EQ(edit->caret->x, edit->text->x + edit->text->CharRect(caret).left)
            << "step " << step << ": " << what;
        if (!model.empty()) {
            ASSERT_LE(edit->text->FirstVisible(), caret) << "step " << step << ": " << what;
        }
        // Time moves on 50 ms a step, so the caret goes on blinking while the editing runs.
        window->Tick(static_cast<uint32_t>(1000 + 50 * step));
    }
}

// The selection is drawn as inverted text (white behind the black letters) and typing replaces it.
TEST_F(EditTest, SelectionIsDrawnMarkedAndTypingReplacesIt) {
    auto* edit = FocusedEdit("Anonymous");
    // Renders before counting, so a selection changed just before is on screen. Only pure white
    // counts, which leaves out the softened edges of the letters.
    const auto whitePixels = [&] {
        window->Render();
        int count = 0;
        const OText* text = edit->text;
        for (int y = text->winY; y < text->winY + text->height; ++y)
            for (int x = text->winX; x < text->winX + text->width; ++x)
                count += window->PixelAt(x, y) == 0xffffffu;
        return count;
    };
    const int unmarked = whitePixels();
    edit->Select(0, 4);
    const int fourMarked = whitePixels();
    EXPECT_GT(fourMarked, unmarked + 50);
    edit->SelectAll();
    EXPECT_GT(whitePixels(), fourMarked) << "more characters marked, more white";
    EXPECT_EQ(edit->SelectionStart(), 0);
    // The end is exclusive: the nine letters of Anonymous are selected as 0 to 9.
    EXPECT_EQ(edit->SelectionEnd(), 9);
    // The A replaces the whole selection and the l then goes in behind it as ordinary typing,
    // which leaves two letters, the caret at 2 and nothing selected.
    Type("Al");
    EXPECT_STREQ(edit->GetCaption(), "Al");
    EXPECT_EQ(edit->CaretPos(), 2);
    EXPECT_EQ(edit->SelectionStart(), edit->SelectionEnd());
    EXPECT_LE(whitePixels(), unmarked);
    // A click puts the caret down and ends a selection.
    edit->SelectAll();
    window->MouseMove(edit->winX + 2, edit->winY + 5);
    window->KeyDown(ButtonLeft, edit->winX + 2, edit->winY + 5);
    window->KeyUp(ButtonLeft, edit->winX + 2, edit->winY + 5);
    EXPECT_EQ(edit->SelectionStart(), edit->SelectionEnd());
}

} // namespace
