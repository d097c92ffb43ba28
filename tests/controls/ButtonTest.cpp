// Buttons: their three looks chosen by the state bits and drawn, looks that are missing, the
// caption, restarting looks, PlayAll and the whole-button repaint.
#include "ControlsTestSupport.h"

#include "OButton.h"
#include "OText.h"

#include <algorithm>

namespace {

using Codes = std::vector<int>;

// Places buttons in a recording window, feeds them pointer and key input, and checks what comes
// back in three ways: pixels read from the window, notification codes in the order they arrived,
// and draw reports still waiting in the window's change list. Place attaches a button and renders,
// so a test starts with the button already drawn. The change list has to be read before the next
// Render, which empties it. Buttons made inside a loop are removed and released at the end of each
// pass, so that the next one has the spot to itself.
class ButtonTest : public ControlsTest {
  protected:
    // The colour at a corner of the button (the caption stays in the middle).
    uint32_t LookColour(const OButton* button) const {
        return window->PixelAt(button->winX + 2, button->winY + 2);
    }

    // Whether a draw report of the button's whole rectangle is queued.
    bool WholeButtonQueued(const OButton* button) const {
        // Graph, rectangle and mode must all match, so a report of the caption's area alone, or
        // one sent by a child, does not count.
        return std::any_of(window->changes.begin(), window->changes.end(), [&](const auto& c) {
            return c.graph == button && c.rect == button->OwnRect() && c.mode == InvalidateDraw;
        });
    }
};

TEST_F(ButtonTest, LooksFollowTheStateBits) {
    // The three spellings differ in case on purpose: the colours checked below show that each
    // still leads to the default clip of its own look.
    auto* button = Place(new OButton("Ok", "DEFAULT", "default", "Default"), 100, 100);
    EXPECT_EQ(button->width, LookWidth);
    EXPECT_EQ(button->height, LookHeight);
    EXPECT_EQ(LookColour(button), NormalRgb);

    struct Step {
        const char* what;
        std::function<void()> act;
        uint32_t colour;
    };
    // The steps build on each other, each starting from the state the one before it left. Dragging
    // off shows the hover look and not the normal one because the focus remains, and the Enter
    // steps work for the same reason, with the pointer already at (5, 5).
    const Step steps[] = {
        {"pointer over", [&] { window->MouseMove(110, 110); }, HoverRgb},
        {"pressed", [&] { window->KeyDown(ButtonLeft, 110, 110); }, PressedRgb},
        {"dragged off while pressed (focused)", [&] { window->MouseMove(5, 5); }, HoverRgb},
        {"dragged back", [&] { window->MouseMove(110, 110); }, PressedRgb},
        {"released over it", [&] { window->KeyUp(ButtonLeft, 110, 110); }, HoverRgb},
        {"pointer gone, focus kept", [&] { window->MouseMove(5, 5); }, HoverRgb},
        {"Enter held", [&] { window->KeyDown(KeyEnter, 0, 0); }, PressedRgb},
        {"Enter released", [&] { window->KeyUp(KeyEnter, 0, 0); }, HoverRgb},
        {"focus gone", [&] { window->SetFocusControl(nullptr); }, NormalRgb},
    };
    for (const Step& step : steps) {
        step.act();
        window->Render();
        EXPECT_EQ(LookColour(button), step.colour) << step.what;
    }
}

TEST_F(ButtonTest, TheLookIsOnScreenBeforeTheScreenHearsOfIt) {
    auto* button = Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), 100, 100);
    std::vector<uint32_t> seen;
    // The reaction runs inside Notify, so it samples the screen at the very moment a notification
    // arrives. No Render is called here, because that would hide a look drawn too late.
    window->reaction = [&](OGraph*, int) { seen.push_back(LookColour(button)); };
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    // A look drawn after its notification would show up here as an older colour: NormalRgb in
    // first place, or HoverRgb in last.
    EXPECT_EQ(seen, (std::vector<uint32_t>{HoverRgb, HoverRgb, PressedRgb}));
}

TEST_F(ButtonTest, ButtonWithOnlyANormalLookKeepsItAndStillNotifies) {
    // One look is given as null and the other names a file that is not there; both must leave the
    // normal look standing. The button is not focusable, so the codes taken at the end are those
    // of the pointer alone.
    auto* button = Place(new OButton("Ok", "DEFAULT", nullptr, "CLP/missing.clp"), 100, 100, false);
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->Render();
    EXPECT_EQ(LookColour(button), NormalRgb);
    window->KeyUp(ButtonLeft, 110, 110);
    window->Render();
    EXPECT_EQ(LookColour(button), NormalRgb);
    EXPECT_EQ(window->Take(button),
              (Codes{NotifyMouseEnter, NotifyPress, NotifyRelease, NotifyClick}));
}

TEST_F(ButtonTest, ButtonWithoutLooksOrCaptionCanNeverBeHit) {
    auto* button = Place(new OButton("", nullptr, nullptr, nullptr), 100, 100);
    EXPECT_EQ(button->width, 0);
    EXPECT_EQ(button->height, 0);
    EXPECT_FALSE(button->HitTest(0, 0));
    window->MouseMove(100, 100);
    window->KeyDown(ButtonLeft, 100, 100);
    // Take without a sender returns the codes of all senders, so an empty list shows that the
    // input caused no notification whatever.
    EXPECT_EQ(window->Take(), Codes{});
}

// A caption alone is measured only once the button has a window; the button then takes its size
// and the caption stands, drawn, where the button was placed, and follows a new caption.
TEST_F(ButtonTest, ButtonWithoutLooksTakesItsCaptionsSize) {
    auto* button = Place(new OButton("Hint", nullptr, nullptr, nullptr), 100, 100);
    OText* caption = button->caption;
    ASSERT_TRUE(IsLive(caption));
    EXPECT_GT(button->width, 0);
    EXPECT_EQ(button->width, caption->width);
    EXPECT_EQ(button->height, caption->height);
    EXPECT_EQ(caption->winX, 100);
    EXPECT_EQ(caption->winY, 100);
    window->Render();
    // The background's channels add up to 192 + 192 + 255 = 639, far above the limit of 200 in
    // AnyDarkPixel, so a dark pixel here has to come from the letters.
    EXPECT_TRUE(AnyDarkPixel({100, 100, 100 + caption->width, 100 + caption->height}));
    button->SetCaption("A longer hint");
    EXPECT_EQ(button->width, caption->width);
    EXPECT_EQ(caption->winX, 100);
}

TEST_F(ButtonTest, CaptionIsCentredAndFollowsItsText) {
    // Place is held back until the caption has been restyled, so the default style can be checked
    // first and the new one is in force when the caption is measured.
    auto* button = new OButton("Scores", "DEFAULT", "DEFAULT", "DEFAULT");
    ASSERT_NE(button->caption, nullptr);
    EXPECT_EQ(button->caption->style.height, 36);
    EXPECT_EQ(button->caption->style.weight, 400);
    // Screens restyle the caption before adding the button; it measures itself on attaching.
    button->caption->style.height = 24;
    button->caption->style.colour = 0xffffff;
    Place(button, 100, 100);

    OText* caption = button->caption;
    const int w = window->TextWidth("Scores", caption->style);
    const int h = window->TextHeight("Scores", caption->style);
    EXPECT_EQ(caption->width, w);
    EXPECT_EQ(caption->height, h);
    // Integer division puts an odd leftover pixel on the right: a caption 61 wide in the 120 wide
    // look leaves 59 and starts at 29. The expected sizes come from the window's own text
    // measuring, so the test does not depend on a particular font.
    EXPECT_EQ(caption->x, (LookWidth - w) / 2);
    EXPECT_EQ(caption->y, (LookHeight - h) / 2);
    EXPECT_EQ(button->width, LookWidth) << "the caption never enlarges the button";

    button->SetCaption("New");
    EXPECT_STREQ(button->GetCaption(), "New");
    EXPECT_EQ(caption->x, (LookWidth - window->TextWidth("New", caption->style)) / 2);
    window->Render();
    // The look's channels add up to 32 + 64 + 160 = 256, so the look is not dark by the limit of
    // 200, and blending it with white only raises the sum. A dark pixel would mean that the
    // letters were not drawn in the white set above.
    EXPECT_TRUE(AnyDarkPixel({caption->winX, caption->winY, caption->winX + caption->width,
                              caption->winY + caption->height}) == false)
        << "a white caption on a dark look";
    int captionPixels = 0;
    for (int32_t py = caption->winY; py < caption->winY + caption->height; ++py) {
        for (int32_t px = caption->winX; px < caption->winX + caption->width; ++px) {
            // White letters cannot be found by darkness, so each pixel that differs from the plain
            // look is counted instead.
            if (window->PixelAt(px, py) != NormalRgb) ++captionPixels;
        }
    }
    EXPECT_GT(captionPixels, 20) << "the caption is drawn over the look";
}

TEST_F(ButtonTest, EveryChangeInsideRepaintsTheWholeButton) {
    auto* button = Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), 100, 100);
    button->SetCaption("Cancel");
    // This has to come before Render, which would draw the queued report and take it off the list.
    EXPECT_TRUE(WholeButtonQueued(button));
    for (const OGraphNotify& change : window->changes) {
        EXPECT_EQ(change.graph, button) << "children never report themselves";
    }
    window->Render();

    button->SetVisible(false);
    // Rendering here also clears away whatever the hiding queued, so the empty list expected below
    // speaks for the caption change alone.
    window->Render();
    EXPECT_EQ(LookColour(button), BackgroundRgb);
    button->SetCaption("Ok");
    EXPECT_TRUE(window->changes.empty()) << "a hidden button reports nothing";
}

TEST_F(ButtonTest, EveryPointerMoveRestartsTheShownLook) {
    // Four frames are needed: after frame 2 has been shown the next one is 3, so a next frame of 0
    // can only come from a restart and not from the clip running round.
    ASSERT_TRUE(WriteSolidClip("CLP/hover4.clp", {HoverRgb, PressedRgb, NormalRgb, HoverRgb},
                               LookWidth, LookHeight));
    for (bool restart : {true, false}) {
        auto* button = new OButton("", "DEFAULT", "CLP/hover4.clp", "DEFAULT");
        button->restartOnShow = restart;
        Place(button, 100, 100);
        window->MouseMove(110, 110);
        auto* hover = dynamic_cast<OClip*>(button->children[ButtonHoverLook]);
        ASSERT_NE(hover, nullptr);
        // A look that is not restarted was frozen on frame 0 when it was hidden; set it going.
        if (!restart) hover->Play(0);
        // Frames 0, 1 and 2 of a 10 frames per second look.
        for (uint32_t now : {1000u, 1100u, 1200u})
            window->Tick(now);
        EXPECT_EQ(hover->shownFrame, 2) << restart;
        EXPECT_EQ(hover->nextFrame, 3) << restart;

        window->MouseMove(111, 111);
        // The pointer moved by one pixel and never left the button. That alone sends a restarting
        // look back to frame 0, while the other keeps its place at 3.
        EXPECT_EQ(hover->nextFrame, restart ? 0 : 3) << restart;
        EXPECT_TRUE(WholeButtonQueued(button)) << "a move over the button repaints it";
        window->RemoveGraph(button);
        Release(button);
    }
}

TEST_F(ButtonTest, PlayAllPlaysTheLooksThatHaveTheFrame) {
    // A check box look: an empty and a ticked frame, each stopping the clip on itself.
    ClipWriter check(10);
    check.AddFrame(check.AddImage(SolidImage(LookWidth, LookHeight, NormalRgb)), 0, 0,
                   {ClipWriter::CommandStop});
    check.AddFrame(check.AddImage(SolidImage(LookWidth, LookHeight, PressedRgb)), 0, 0,
                   {ClipWriter::CommandStop});
    ASSERT_TRUE(check.WriteFile("CLP/check.clp"));

    // The normal and pressed looks share the two-frame clip and the hover look has a single frame,
    // so one PlayAll call meets both looks that have frame 1 and one that lacks it.
    auto* box = new OButton("", "CLP/check.clp", "DEFAULT", "CLP/check.clp");
    box->restartOnShow = false;
    Place(box, 100, 100, false);
    box->PlayAll(1);
    // PlayAll chooses the frame and the tick puts it on screen; the stop command on frame 1 then
    // holds it there through later ticks.
    window->Tick(5000);
    EXPECT_EQ(LookColour(box), PressedRgb) << "frame 1 of the normal look";
    auto* single = dynamic_cast<OClip*>(box->children[ButtonHoverLook]);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->nextFrame, 0) << "a one-frame look has no frame 1";

    // Without restarting, hovering and leaving again keeps the ticked frame.
    window->MouseMove(110, 110);
    window->MouseMove(5, 5);
    window->Tick(6000);
    EXPECT_EQ(LookColour(box), PressedRgb);

    // From here on, leaving the button shows the normal look from its start. Frame 0 carries a
    // stop command too, so the look stays there and the tick is lost.
    box->restartOnShow = true;
    window->MouseMove(110, 110);
    window->MouseMove(5, 5);
    window->Tick(7000);
    EXPECT_EQ(LookColour(box), NormalRgb) << "a restarted look shows frame 0 again";
}

} // namespace

TEST_F(ButtonTest, OnClickRunsOnceForEachWayOfClickingAndAfterTheWindowHeardIt) {
    struct Case {
        const char* name;
        std::function<void(RecordingWindow&)> act;
        int clicks;
    };
    const std::vector<Case> cases = {
        {"press and release over it",
         [](RecordingWindow& w) {
             w.MouseMove(110, 110);
             w.KeyDown(ButtonLeft, 110, 110);
             w.KeyUp(ButtonLeft, 110, 110);
         },
         1},
        {"release after dragging off it",
         [](RecordingWindow& w) {
             w.MouseMove(110, 110);
             w.KeyDown(ButtonLeft, 110, 110);
             // The button covers 100 to 220 across and 100 to 144 down, so (300, 300) is well off
             // it when the button is let go.
             w.MouseMove(300, 300);
             w.KeyUp(ButtonLeft, 300, 300);
         },
         0},
        {"Enter on the focused button",
         [](RecordingWindow& w) {
             // No press comes before Enter here: the pointer's entry is enough for the key to
             // reach the button.
             w.MouseMove(110, 110);
             w.KeyDown(KeyEnter, 0, 0);
             w.KeyUp(KeyEnter, 0, 0);
         },
         1},
        {"the window's key for it",
         [](RecordingWindow& w) {
             w.KeyDown('Y', 0, 0);
             w.KeyUp('Y', 0, 0);
         },
         1},
        {"the right button",
         [](RecordingWindow& w) {
             w.MouseMove(110, 110);
             w.KeyDown(ButtonRight, 110, 110);
             w.KeyUp(ButtonRight, 110, 110);
         },
         0},
    };
    for (const Case& c : cases) {
        auto* button = Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), 100, 100);
        window->SetKeyControl('Y', button);
        int clicks = 0;
        bool heardFirst = true;
        // The action looks at the newest notice while it runs. If that is NotifyClick, the window
        // was told before the action started. In the cases without a click the action never runs
        // and heardFirst simply stays true.
        button->onClick = [&] {
            ++clicks;
            heardFirst = heardFirst && !window->notices.empty() &&
                         window->notices.back().code == NotifyClick;
        };
        c.act(*window);
        EXPECT_EQ(clicks, c.clicks) << c.name;
        EXPECT_TRUE(heardFirst) << c.name;
        // The key is unbound before the button is released, so the window keeps no pointer to it.
        // Moving the pointer away and dropping the notices give the next case the same clean
        // start.
        window->SetKeyControl('Y', nullptr);
        window->MouseMove(300, 300);
        window->RemoveGraph(button);
        Release(button);
        window->Take();
    }
}

TEST_F(ButtonTest, AClickActionMayReleaseItsOwnButton) {
    auto* button = Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), 100, 100);
    // Releasing is the last thing the action does, because the button holds this very function and
    // nothing captured may be read afterwards.
    button->onClick = [this, button] {
        window->RemoveGraph(button);
        Release(button);
    };
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->KeyUp(ButtonLeft, 110, 110);
    EXPECT_FALSE(IsLive(button));
    window->Render();
    EXPECT_EQ(window->PixelAt(110, 110), window->PixelAt(5, 5))
        << "the button is gone from the screen";
}

TEST_F(ButtonTest, TheWindowsHoverHookHearsThePointerEnterBeforeNotify) {
    auto* button = Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), 100, 100);
    std::vector<OGraph*> entered;
    // Starts as true so that a hook that is never called fails the last check as well; each call
    // sets it afresh from the notices recorded so far.
    bool enterHeardBefore = true;
    window->onControlEnter = [&](OGraph* control) {
        entered.push_back(control);
        enterHeardBefore = false;
        for (const Notice& notice : window->notices)
            enterHeardBefore = enterHeardBefore || notice.code == NotifyMouseEnter;
    };
    window->MouseMove(110, 110);
    window->MouseMove(112, 112);
    window->MouseMove(300, 300);
    EXPECT_EQ(entered, std::vector<OGraph*>{button}) << "once per entry, and only for entering";
    EXPECT_FALSE(enterHeardBefore);
}
