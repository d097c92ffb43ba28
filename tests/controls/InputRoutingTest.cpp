// The window's routing of pointer, buttons and keys to its controls, capture and focus bookkeeping,
// the drag area, and the notification sequences of buttons driven through the window.
#include "ControlsTestSupport.h"

#include "OButton.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "WindowInput.h"

#include <algorithm>

namespace {

using Codes = std::vector<int>;

// Feeds pointer, button and key input to a window and checks which control hears what, and in
// which order. Input enters through the window's routing calls, through WindowProc as platform
// messages, or straight into a control when the window's routing is to be bypassed. The window
// records the notices that reach it; Take hands the codes over and empties the record, so tests
// also call it to drop the notices of their setup. Beside the notices, captureControl,
// focusControl and the controls' state bits show what the routing left behind.
class InputRoutingTest : public ControlsTest {
  protected:
    // The size comes from the DEFAULT look, not from the caller, and the tests' coordinates lean
    // on it. The overlap test, for example, hits a button at (100, 100) with the point (160, 130),
    // so the look must reach past 60 across and 30 down.
    OButton* NewButton(int32_t x, int32_t y, bool focusable = true) {
        return Place(new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT"), x, y, focusable);
    }
};

TEST_F(InputRoutingTest, PointerPressAndReleaseOverAFocusableButton) {
    OButton* button = NewButton(100, 100);
    EXPECT_EQ(window->Take(), Codes{}) << "adding a button sends nothing";

    // A plain move, with nothing pressed, already gives a focusable button both the capture and
    // the focus, and the focus is reported before the hover.
    window->MouseMove(110, 110);
    EXPECT_EQ(window->Take(button), (Codes{NotifyFocusIn, NotifyMouseEnter}));
    EXPECT_EQ(window->captureControl, button);
    EXPECT_EQ(window->focusControl, button);
    EXPECT_EQ(PlatformWindow::Capture(), window->systemWindow) << "the window holds the mouse";

    window->MouseMove(120, 115);
    EXPECT_EQ(window->Take(), Codes{}) << "moves over the button change no state";

    window->KeyDown(ButtonLeft, 120, 115);
    EXPECT_EQ(window->Take(button), Codes{NotifyPress});
    window->KeyUp(ButtonLeft, 120, 115);
    EXPECT_EQ(window->Take(button), (Codes{NotifyRelease, NotifyClick}));

    // With no button held, moving off gives the capture back in the same move. The drag test below
    // shows the other case, where a held button delays this.
    window->MouseMove(10, 10);
    EXPECT_EQ(window->Take(button), Codes{NotifyMouseLeave});
    EXPECT_EQ(window->captureControl, nullptr);
    EXPECT_EQ(PlatformWindow::Capture(), 0u);
    EXPECT_EQ(window->focusControl, button) << "the focus stays when the pointer leaves";
}

TEST_F(InputRoutingTest, DraggingOffKeepsTheCaptureAndTheReleaseDoesNotClick) {
    OButton* button = NewButton(100, 100);
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->Take();

    // The held button keeps the capture, which is the only way the release at (400, 300), far
    // outside the control, can still reach it. The hover ends at once, and without hover the
    // release brings no click.
    window->MouseMove(400, 300);
    EXPECT_EQ(window->Take(button), Codes{NotifyMouseLeave});
    EXPECT_EQ(window->captureControl, button);

    window->KeyUp(ButtonLeft, 400, 300);
    EXPECT_EQ(window->Take(button), Codes{NotifyRelease});

    // The button gives the capture up at the next move off it.
    window->MouseMove(401, 300);
    EXPECT_EQ(window->captureControl, nullptr);
    // Giving up the capture is silent here because NotifyMouseLeave was already sent when the drag
    // left the button.
    EXPECT_EQ(window->Take(), Codes{});
}

TEST_F(InputRoutingTest, DraggingBackOntoTheButtonStillClicks) {
    OButton* button = NewButton(100, 100);
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->MouseMove(400, 300);
    window->Take();

    // The press outlives the trip outside, so hover and press are both set again when the release
    // comes. The focus was not lost on the way, hence no second NotifyFocusIn.
    window->MouseMove(111, 111);
    EXPECT_EQ(window->Take(button), Codes{NotifyMouseEnter});
    window->KeyUp(ButtonLeft, 111, 111);
    EXPECT_EQ(window->Take(button), (Codes{NotifyRelease, NotifyClick}));
}

TEST_F(InputRoutingTest, EnterOnTheFocusedButton) {
    OButton* button = NewButton(100, 100);
    // Keys go by focus, not by position: Tab sets the focus and Enter follows it, although (0, 0)
    // lies outside the button.
    window->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(window->Take(button), Codes{NotifyFocusIn});

    window->KeyDown(KeyEnter, 0, 0);
    EXPECT_EQ(window->Take(button), Codes{NotifyEnterDown});
    window->KeyUp(KeyEnter, 0, 0);
    // The click comes with the release of Enter, not with its press, just as with the mouse.
    EXPECT_EQ(window->Take(button), (Codes{NotifyEnterUp, NotifyClick}));
}

TEST_F(InputRoutingTest, NonFocusableButtonHoversWithoutFocus) {
    OButton* button = NewButton(100, 100, false);
    window->MouseMove(110, 110);
    // A non-focusable button takes the pointer but not the focus, so NotifyFocusIn is missing
    // here, while the click below still works.
    EXPECT_EQ(window->Take(button), Codes{NotifyMouseEnter});
    EXPECT_EQ(window->focusControl, nullptr);
    window->KeyDown(ButtonLeft, 110, 110);
    window->KeyUp(ButtonLeft, 110, 110);
    EXPECT_EQ(window->Take(button), (Codes{NotifyPress, NotifyRelease, NotifyClick}));
}

TEST_F(InputRoutingTest, ClicksAndKeysThatReachNoControl) {
    OButton* button = NewButton(100, 100);
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // The button is there only to show that it stays untouched. The Enter case passes (110, 110),
    // a point over the button, to show that a key without a focus is not routed by its position.
    const Case cases[] = {
        {"left click on an empty part",
         [&] {
             window->KeyDown(ButtonLeft, 10, 10);
             window->KeyUp(ButtonLeft, 10, 10);
         }},
        {"a key with no focus",
         [&] {
             window->KeyDown(KeyEnter, 110, 110);
             window->KeyUp(KeyEnter, 110, 110);
         }},
        {"a character with no focus", [&] { window->KeyChar('a'); }},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(window->Take(), Codes{}) << c.what;
        EXPECT_EQ(button->controlState, 0u) << c.what;
    }
}

// The pointer jumps in one move from one button straight onto another (a touch screen, a tablet, a
// remote desktop): the button it lands on takes the pointer in that same move.
TEST_F(InputRoutingTest, AJumpFromOneButtonOntoAnotherHoversTheSecond) {
    OButton* first = NewButton(100, 100);
    OButton* second = NewButton(100, 200);
    window->MouseMove(110, 110);
    window->Take();
    window->MouseMove(130, 215);
    EXPECT_EQ(window->captureControl, second);
    EXPECT_EQ(second->controlState & Hover, Hover);
    EXPECT_EQ(first->controlState & Hover, 0u);
    // Only the presence of NotifyMouseEnter is checked, so the test does not fix its place among
    // the other notices the second button sends in that move.
    const Codes codes = window->Take(second);
    EXPECT_NE(std::find(codes.begin(), codes.end(), NotifyMouseEnter), codes.end());
}

// A press acts on the button under the pointer at the moment of the press, whatever the last move
// said: the click lands on the second button in every case.
TEST_F(InputRoutingTest, APressActsOnTheButtonUnderThePointerWhateverTheHoverSaid) {
    OButton* first = NewButton(100, 100);
    OButton* second = NewButton(100, 200);
    struct Case {
        const char* what;
        std::function<void()> before;
    };
    const Case cases[] = {
        {"the pointer last reported over the first button", [&] { window->MouseMove(110, 110); }},
        {"the pointer last reported off every button", [&] { window->MouseMove(400, 10); }},
        {"no move reported since the last click", [] {}},
    };
    // The cases run in order on the same two buttons. The third does nothing beforehand and so
    // starts from the state the second case's click at (130, 215) left.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        window->Take();
        window->KeyDown(ButtonLeft, 130, 215);
        window->KeyUp(ButtonLeft, 130, 215);
        const Codes codes = window->Take(second);
        // Depending on the case, focus and hover notices may come ahead of the press, so only the
        // last three codes are compared. The size check has to stop the test first, because end()
        // - 3 on a shorter list would point before its beginning.
        ASSERT_GE(codes.size(), 3u);
        EXPECT_EQ(Codes(codes.end() - 3, codes.end()),
                  (Codes{NotifyPress, NotifyRelease, NotifyClick}));
        EXPECT_EQ(first->controlState & Pressed, 0u);
    }
}

TEST_F(InputRoutingTest, RightAndMiddleButtonsChangeNothing) {
    OButton* button = NewButton(100, 100);
    window->MouseMove(110, 110);
    window->Take();
    for (int code : {ButtonRight, ButtonMiddle}) {
        window->KeyDown(code, 110, 110);
        window->KeyUp(code, 110, 110);
        EXPECT_EQ(window->Take(), Codes{}) << code;
        // The exact comparison also proves that Pressed was not set by either button.
        EXPECT_EQ(button->controlState, Hover | Focused) << code;
    }
}

TEST_F(InputRoutingTest, TabAndShiftTabWalkTheFocusRoundInTheOrderOfTheLayout) {
    // Added out of order: the walk follows the rows from the top, each from the left.
    OButton* last = NewButton(10, 110);
    OButton* right = NewButton(160, 12);
    // At y 60 this button lies between the rows at 12 and 110, so it would be the third stop if
    // the walk did not pass over non-focusable controls.
    OButton* skipped = NewButton(10, 60, false);
    OButton* first = NewButton(10, 10);
    (void)skipped;

    struct Step {
        int modifiers;
        const OGraph* focus;
    };
    // Each step starts from the focus the step before it left, so the order of the rows matters.
    // Shift+Tab from the first button wraps to the last, and the final step ends on last, which
    // the checks after the loop build on.
    const Step steps[] = {{0, first},
                          {0, right},
                          {0, last},
                          {0, first}, // round again: no stop without a focus
                          {ModifierShift, last},
                          {ModifierShift, right},
                          {ModifierShift, first},
                          {ModifierShift, last}};
    for (const Step& step : steps) {
        PressKey(window, KeyTab, step.modifiers);
        EXPECT_EQ(window->focusControl, step.focus) << "modifiers " << step.modifiers;
    }
    window->Take();

    // Focus moving from one button to the next: the old one hears 8, the new one 4.
    window->KeyDown(KeyTab, 0, 0);
    // The whole notices are compared, not just the codes, because two buttons are involved and the
    // sender matters.
    EXPECT_EQ(window->notices,
              (std::vector<Notice>{{last, NotifyFocusOut}, {first, NotifyFocusIn}}));
    window->Take();

    // A hidden button is no Tab stop.
    right->SetVisible(false);
    // The focus is on first, so the next stop would be right; hidden, it is passed over and last
    // gets the focus.
    window->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(window->focusControl, last);
}

TEST_F(InputRoutingTest, TabWithNoFocusableControlLeavesNoFocus) {
    NewButton(10, 10, false);
    // The walk has to come to an end although it finds no stop in a full round.
    window->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(window->focusControl, nullptr);
    EXPECT_EQ(window->Take(), Codes{});
}

TEST_F(InputRoutingTest, FocusMovingAwayWhileEnterIsHeldDoesNotClick) {
    OButton* first = NewButton(10, 10);
    OButton* second = NewButton(10, 110);
    window->KeyDown(KeyTab, 0, 0);
    window->KeyDown(KeyEnter, 0, 0);
    window->Take();

    // Losing the focus ends the held Enter: the first button reports NotifyEnterUp before
    // NotifyFocusOut, and no click comes between them.
    window->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(window->notices,
              (std::vector<Notice>{
                  {first, NotifyEnterUp}, {first, NotifyFocusOut}, {second, NotifyFocusIn}}));
    window->Take();
    window->KeyUp(KeyEnter, 0, 0);
    EXPECT_EQ(window->Take(), Codes{}) << "the new focus never saw Enter go down";
}

TEST_F(InputRoutingTest, EnterReleasedWhileNotFocusedDoesNotClick) {
    OButton* button = NewButton(10, 10);
    // Calling the button directly leaves the window's focus unset. The same two keys on the
    // focused button would add NotifyClick at the end.
    button->KeyDown(KeyEnter, 0, 0);
    button->KeyUp(KeyEnter, 0, 0);
    EXPECT_EQ(window->Take(button), (Codes{NotifyEnterDown, NotifyEnterUp}));
}

TEST_F(InputRoutingTest, RemovingTheCapturingAndFocusedControlClearsBoth) {
    OButton* button = NewButton(100, 100);
    window->MouseMove(110, 110);
    window->Take();

    // RemoveGraph sends the closing notices and clears both pointers but leaves the button alive;
    // it is the separate Release that ends it.
    window->RemoveGraph(button);
    EXPECT_EQ(window->captureControl, nullptr);
    EXPECT_EQ(window->focusControl, nullptr);
    EXPECT_EQ(window->Take(button), (Codes{NotifyMouseLeave, NotifyFocusOut}));
    Release(button);
    EXPECT_FALSE(IsLive(button));

    // Input after the removal reaches nothing and touches nothing.
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(window->Take(), Codes{});
}

TEST_F(InputRoutingTest, LosingThePlatformCaptureTellsTheControl) {
    OButton* button = NewButton(100, 100);
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->Take();

    // The message arrives while the left button is still held. The hover is dropped before the
    // press, so the control reports its release without a click, and only Focused remains in its
    // state.
    OWindow::WindowProc(window->systemWindow, PlatformCaptureChanged, 0, 0);
    EXPECT_EQ(window->captureControl, nullptr);
    EXPECT_EQ(window->Take(button), (Codes{NotifyMouseLeave, NotifyRelease}));
    EXPECT_EQ(button->controlState, Focused);

    // The release that follows finds no capture and reaches nothing.
    window->KeyUp(ButtonLeft, 110, 110);
    EXPECT_EQ(window->Take(), Codes{});
}

TEST_F(InputRoutingTest, MessagesAreTranslatedToTheRoutingCalls) {
    OButton* button = NewButton(100, 100);
    OWindow::WindowProc(window->systemWindow, PlatformMouseMove, 110, 110);
    EXPECT_EQ(window->Take(button), (Codes{NotifyFocusIn, NotifyMouseEnter}));
    OWindow::WindowProc(window->systemWindow, PlatformRButtonDown, 110, 110);
    OWindow::WindowProc(window->systemWindow, PlatformRButtonUp, 110, 110);
    EXPECT_EQ(window->Take(), Codes{});
    OWindow::WindowProc(window->systemWindow, PlatformKeyDown, KeyEnter, 0);
    OWindow::WindowProc(window->systemWindow, PlatformKeyUp, KeyEnter, 0);
    EXPECT_EQ(window->Take(button), (Codes{NotifyEnterDown, NotifyEnterUp, NotifyClick}));
    // A button release goes to the capturing control wherever it happens.
    button->KeyDown(ButtonLeft, 10, 10);
    window->Take();
    OWindow::WindowProc(window->systemWindow, PlatformLButtonUp, 5, 5);
    EXPECT_EQ(window->Take(button), (Codes{NotifyRelease, NotifyClick}));
}

TEST_F(InputRoutingTest, DragAreaAnswersOnlyWhereNoControlIsHit) {
    NewButton(100, 100);
    window->dragRect = {0, 0, 300, 200};
    int ox = 0, oy = 0;
    // The hit test message carries screen coordinates, while the cases are written in client ones.
    // With an origin of (50, 80), for example, the point (20, 20) is sent as (70, 100).
    ASSERT_TRUE(PlatformWindow::ClientOrigin(window->systemWindow, ox, oy));
    struct Case {
        int x, y, answer;
        const char* what;
    };
    const Case cases[] = {
        {20, 20, PlatformHitCaption, "inside the drag area, no control"},
        {110, 110, PlatformHitClient, "inside the drag area, over a control"},
        {400, 300, PlatformHitClient, "outside the drag area"},
        {300, 20, PlatformHitClient, "on the drag area's right edge (outside)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OWindow::WindowProc(window->systemWindow, PlatformHitTest, ox + c.x, oy + c.y),
                  c.answer)
            << c.what;
    }
    window->dragRect = {};
    // This is the point that answered PlatformHitCaption in the first case, so only the emptied
    // area can account for the change.
    EXPECT_EQ(OWindow::WindowProc(window->systemWindow, PlatformHitTest, ox + 20, oy + 20),
              PlatformHitClient)
        << "an empty drag area never drags";
}

TEST_F(InputRoutingTest, OverlappingControlsTheFirstHitTakesThePointer) {
    OButton* under = NewButton(100, 100);
    OButton* over = NewButton(150, 120);
    window->MouseMove(160, 130);
    // Both buttons contain (160, 130); the one added first takes the capture, and the later one
    // hears nothing.
    EXPECT_EQ(window->captureControl, under);
    EXPECT_EQ(window->Take(over), Codes{});
}

TEST_F(InputRoutingTest, PostedWakeUpMoveArrivesAsAMoveToTheOrigin) {
    // The button sits at the origin so that the posted move to (0, 0) hits it.
    OButton* button = NewButton(0, 0);
    window->finished = true;
    PlatformWindow::Post(window->systemWindow, PlatformMouseMove, 0, 0);
    // A posted message waits in the queue until the loop runs, so the test pumps until the first
    // notice turns up. The finished flag set above does not keep the move from being routed.
    EXPECT_TRUE(PlatformLoop::PumpUntil([&] { return !window->notices.empty(); }, 2000));
    EXPECT_EQ(window->Take(button), (Codes{NotifyFocusIn, NotifyMouseEnter}));
}

TEST_F(InputRoutingTest, ReleasingTheButtonFromItsOwnClickIsSafe) {
    OButton* button = NewButton(100, 100);
    // The reaction runs inside the button's own KeyUp, so once NotifyRelease has been sent the
    // button may be gone and its members must not be touched. The notices sent by the removal come
    // back here too, but carry other codes and do not remove it twice.
    window->reaction = [&](OGraph* sender, int code) {
        if (code == NotifyRelease) {
            window->RemoveGraph(sender);
            Release(sender);
        }
    };
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->Take();
    window->KeyUp(ButtonLeft, 110, 110);
    EXPECT_FALSE(IsLive(button));
    // The removal itself reports leaving and losing the focus; the click never follows.
    EXPECT_EQ(window->Take(), (Codes{NotifyRelease, NotifyMouseLeave, NotifyFocusOut}));
    EXPECT_EQ(window->captureControl, nullptr);
}

TEST_F(InputRoutingTest, ScreenMovingTheFocusFromAClickHearsTheClickOnce) {
    OButton* button = NewButton(100, 100);
    OButton* other = NewButton(100, 200);
    window->reaction = [&](OGraph* sender, int code) {
        // The focus changes while the click is still being delivered. The click is recorded first,
        // then NotifyFocusOut and NotifyFocusIn, and losing the focus must not bring a second
        // click.
        if (sender == button && code == NotifyClick) window->SetFocusControl(other);
    };
    window->MouseMove(110, 110);
    window->KeyDown(ButtonLeft, 110, 110);
    window->Take();
    window->KeyUp(ButtonLeft, 110, 110);
    EXPECT_EQ(window->notices, (std::vector<Notice>{{button, NotifyRelease},
                                                    {button, NotifyClick},
                                                    {button, NotifyFocusOut},
                                                    {other, NotifyFocusIn}}));
}

// A control that collects what its child controls send.
class Panel : public OControl {
  public:
    // Nothing is passed on to a parent or the window, so a notice that arrives here ends here.
    void Notify(OControl* sender, int code) override { heard.push_back({sender, code}); }
    std::vector<Notice> heard;
};

TEST_F(InputRoutingTest, NotificationsTravelToAParentControlOrStopAtAPlainParent) {
    auto* panel = new Panel();
    auto* inner = new OButton("In", "DEFAULT", nullptr, nullptr);
    panel->AddChild(inner);
    inner->focusable = true;
    window->AddGraph(panel);
    // Called directly, the press comes before any hover, so NotifyPress leads the list. The move
    // then adds focus and hover, and with both press and hover set the release clicks.
    inner->KeyDown(ButtonLeft, 1, 1);
    inner->MouseMove(1, 1);
    inner->KeyUp(ButtonLeft, 1, 1);
    EXPECT_EQ(panel->heard, (std::vector<Notice>{{inner, NotifyPress},
                                                 {inner, NotifyFocusIn},
                                                 {inner, NotifyMouseEnter},
                                                 {inner, NotifyRelease},
                                                 {inner, NotifyClick}}));
    EXPECT_EQ(window->Take(), Codes{}) << "the parent control keeps them";

    auto* group = new OGroup();
    auto* plain = new OButton("Plain", "DEFAULT", nullptr, nullptr);
    group->AddChild(plain);
    window->AddGraph(group);
    // Directly in the window, these two calls would record NotifyEnterDown and NotifyEnterUp even
    // without the focus, so the empty record comes from the OGroup in between.
    plain->KeyDown(KeyEnter, 0, 0);
    plain->KeyUp(KeyEnter, 0, 0);
    EXPECT_EQ(window->Take(), Codes{}) << "a plain parent ends the path";
}

} // namespace
