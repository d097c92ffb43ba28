// Input routing to controls (capture, focus, Tab), the drag area and the translation of platform
// messages into the window's operations.
#include "EngineTestSupport.h"

namespace {

using Log = std::vector<std::string>;

// The overrides do not call OWindow, so nothing is routed to controls and the log shows purely
// what WindowProc made of a message.
class RecordingWindow : public OWindow {
  public:
    using OWindow::OWindow;
    void MouseMove(int x, int y) override {
        log.push_back("MouseMove " + std::to_string(x) + "," + std::to_string(y));
    }
    // Mouse buttons and keys share this operation; code tells them apart, and x, y is the pointer
    // position in either case.
    void KeyDown(int code, int x, int y) override {
        log.push_back("KeyDown " + std::to_string(code) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void KeyUp(int code, int x, int y) override {
        log.push_back("KeyUp " + std::to_string(code) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void KeyChar(int ch) override { log.push_back("KeyChar " + std::to_string(ch)); }
    void CaptureLost() override { log.push_back("CaptureLost"); }
    Log log;
};

// Controls 0, 1 and 2 start at x 10, 40 and 70, each 20 x 20 at y 10, with gaps of 10 between
// them. The expected positions in the tests are the window position minus these corners.
class InputTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        w = Make();
        // Three controls in a row; the middle one cannot take the focus.
        for (int i = 0; i < 3; ++i) {
            controls[i] = new TestControl(20, 20, i != 1);
            controls[i]->MoveTo(10 + 30 * i, 10, 0);
            w->AddGraph(controls[i]);
        }
    }
    void ClearLogs() {
        for (TestControl* c : controls)
            c->log.clear();
    }
    OWindow* w = nullptr;
    // Registered with the window, whose Close releases them; a test that removes one has to
    // release it itself.
    TestControl* controls[3] = {};
};

TEST_F(InputTest, MovesGoToTheControlUnderThePointerUntilOneCaptures) {
    w->MouseMove(5, 5);
    w->KeyDown(ButtonLeft, 5, 5);
    for (TestControl* c : controls)
        EXPECT_TRUE(c->log.empty()) << "nothing under the pointer";

    // Control 1 starts at (40, 10), so (45, 12) arrives as 5,2.
    w->MouseMove(45, 12);
    EXPECT_EQ(controls[1]->log, (Log{"move 5,2"})) << "positions relative to the control";
    EXPECT_EQ(w->captureControl, nullptr);

    // Makes the control take the capture at the next move it receives, not at once.
    controls[1]->takeCapture = true;
    w->MouseMove(41, 11);
    EXPECT_EQ(w->captureControl, controls[1]);
    ClearLogs();
    // The pointer is now over control 0, yet the move goes to control 1 and may turn negative: 12
    // - 40 = -28.
    w->MouseMove(12, 12);
    EXPECT_TRUE(controls[0]->log.empty());
    EXPECT_EQ(controls[1]->log, (Log{"move -28,2"})) << "the capturing control gets every move";

    w->KeyDown(ButtonLeft, 12, 12);
    w->KeyUp(ButtonLeft, 12, 12);
    // While a control has the capture, a press goes straight to it without a move first, even far
    // outside it: 0 - 40 = -40 and 0 - 10 = -10.
    w->KeyDown(ButtonRight, 0, 0);
    EXPECT_EQ(controls[1]->log,
              (Log{"move -28,2", "down 1 -28,2", "up 1 -28,2", "down 2 -40,-10"}));

    // Another control taking the capture tells the previous one.
    w->SetCaptureControl(controls[2]);
    EXPECT_EQ(controls[1]->log.back(), "lost");
}

TEST_F(InputTest, KeysGoToTheFocusedControl) {
    w->KeyDown('A', 0, 0);
    w->KeyChar('a');
    for (TestControl* c : controls)
        EXPECT_TRUE(c->log.empty()) << "no focus: keys do nothing";

    // Control 1 was built as not focusable. The refusal leaves the focus as it was, here on
    // nothing.
    w->SetFocusControl(controls[1]);
    EXPECT_EQ(w->focusControl, nullptr) << "a control that is not focusable is refused";

    w->SetFocusControl(controls[2]);
    EXPECT_EQ(controls[2]->log, (Log{"focus in"}));
    w->KeyDown(KeyEnter, 75, 15);
    w->KeyUp(KeyEnter, 75, 15);
    w->KeyChar(0xe9);
    // Without a capture the press is first routed as a move, which gives the control under the
    // pointer the chance to take the capture. This one does not, so no "down 1" follows.
    w->KeyDown(ButtonLeft, 75, 15);
    EXPECT_EQ(controls[2]->log,
              (Log{"focus in", "down 13 5,5", "up 13 5,5", "char 233", "move 5,5"}))
        << "a press first routes its own position; a control that takes no capture gets no press";

    w->SetFocusControl(controls[0]);
    EXPECT_EQ(controls[2]->log.back(), "focus out");
    EXPECT_EQ(controls[0]->log, (Log{"focus in"}));
}

// The round follows the order in which the controls were added, 0, 2, 0, in both directions.
TEST_F(InputTest, TabWalksTheFocusRound) {
    w->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(w->focusControl, controls[0]) << "Tab without focus: the first focusable control";
    w->FocusNext();
    EXPECT_EQ(w->focusControl, controls[2]) << "the control that cannot focus is skipped";
    w->FocusNext();
    EXPECT_EQ(w->focusControl, controls[0]) << "after the last one the first again";
    w->FocusPrevious();
    EXPECT_EQ(w->focusControl, controls[2]) << "and back";
    w->SetFocusControl(nullptr);
    w->FocusPrevious();
    EXPECT_EQ(w->focusControl, controls[2]) << "Shift+Tab without focus: the last one";
    w->SetFocusControl(controls[0]);

    // With the focus set, Tab is the focused control's key.
    controls[0]->log.clear();
    // The window acts on Tab only while nothing has the focus. Afterwards the key reaches the
    // control, and the focus moves only when somebody calls FocusNext or FocusPrevious.
    w->KeyDown(KeyTab, 0, 0);
    EXPECT_EQ(controls[0]->log, (Log{"down 9 -10,-10"}));
    EXPECT_EQ(w->focusControl, controls[0]);
}

TEST_F(InputTest, RemovingCapturingAndFocusedControlClearsThemFirst) {
    controls[0]->takeCapture = true;
    w->MouseMove(15, 15);
    w->SetFocusControl(controls[0]);
    ASSERT_EQ(w->captureControl, controls[0]);
    ClearLogs();
    w->RemoveGraph(controls[0]);
    EXPECT_EQ(w->captureControl, nullptr);
    EXPECT_EQ(w->focusControl, nullptr);
    // The capture is given up before the focus, and the control hears of both while it is still
    // alive.
    EXPECT_EQ(controls[0]->log, (Log{"lost", "focus out"}));
    EXPECT_EQ(w->controls.size(), 2u);
    // RemoveGraph hands the control back without releasing it.
    Release(controls[0]);
    // Moves over the place where the control was; a pointer left behind in the window would now
    // reach a released object.
    w->MouseMove(15, 15);
}

TEST_F(InputTest, LosingThePlatformCaptureClearsTheCaptureControl) {
    controls[2]->takeCapture = true;
    w->MouseMove(75, 15);
    // A control's capture also takes the platform capture for its window, so moves outside the
    // window still arrive.
    ASSERT_EQ(PlatformWindow::Capture(), w->systemWindow);
    ClearLogs();
    // Another window takes the platform capture.
    WindowDescription unplaced = defaults.Description();
    unplaced.placement = 0;
    OWindow* other = MakeAs(unplaced);
    // The checks follow without running the loop, so the first window has to learn of its loss
    // during this call.
    PlatformWindow::SetCapture(other->systemWindow);
    EXPECT_EQ(w->captureControl, nullptr);
    EXPECT_EQ(controls[2]->log, (Log{"lost"}));
    // The capture is shared by all windows, so it must not be left over for the next test.
    PlatformWindow::ReleaseCapture(other->systemWindow);
}

TEST_F(InputTest, ReleasingTheCaptureGivesUpThePlatformCapture) {
    controls[0]->takeCapture = true;
    w->MouseMove(15, 15);
    ASSERT_EQ(PlatformWindow::Capture(), w->systemWindow);
    // The other direction: dropping the control's capture must also free the platform's, where 0
    // means that no window has it.
    w->SetCaptureControl(nullptr);
    EXPECT_EQ(PlatformWindow::Capture(), 0u);
    EXPECT_EQ(controls[0]->log.back(), "lost");
}

TEST_F(InputTest, DragAreaAnswersCaptionOnlyWhereNoControlIsHit) {
    w->dragRect = {0, 0, 200, 50};
    int ox = 0, oy = 0;
    // Hit tests carry screen coordinates while dragRect and the controls use client ones, so the
    // client origin is added to each point.
    ASSERT_TRUE(PlatformWindow::ClientOrigin(w->systemWindow, ox, oy));
    struct Case {
        int x, y, answer;
    };
    const Case cases[] = {
        {5, 5, PlatformHitCaption},   // inside the area, no control
        {15, 15, PlatformHitClient},  // over a control: it stays clickable
        {45, 15, PlatformHitClient},  // over the control that cannot focus, still a control
        {150, 60, PlatformHitClient}, // outside the area
    };
    for (const Case& c : cases) {
        EXPECT_EQ(OWindow::WindowProc(w->systemWindow, PlatformHitTest, ox + c.x, oy + c.y),
                  c.answer)
            << c.x << "," << c.y;
    }
    w->dragRect = {};
    EXPECT_EQ(OWindow::WindowProc(w->systemWindow, PlatformHitTest, ox + 5, oy + 5),
              PlatformHitClient)
        << "the default area is empty";
}

TEST_F(EngineTest, PlatformMessagesReachTheWindowOperations) {
    auto* w = Make<RecordingWindow>(nullptr);
    const uint32_t id = w->systemWindow;
    int cx = 0, cy = 0;
    // Key messages carry no position, so the window supplies the pointer's. It is read once here
    // and must stay put while the table runs.
    w->CursorPos(cx, cy);
    const std::string at = std::to_string(cx) + "," + std::to_string(cy);
    struct Case {
        // For mouse messages a and b are the position; for key and character messages a is the
        // code.
        int message, a, b;
        std::string call;
    };
    // The buttons are numbered 1, 2 and 4, not 1, 2 and 3. Of a character only the low byte
    // counts: 0x1e9 becomes 0xe9, which is 233.
    const Case cases[] = {
        {PlatformMouseMove, 7, 8, "MouseMove 7,8"},
        {PlatformLButtonDown, 7, 8, "KeyDown 1 7,8"}, // where the pointer was at the press
        {PlatformLButtonUp, 7, 8, "KeyUp 1 7,8"},
        {PlatformRButtonDown, 1, 2, "KeyDown 2 1,2"},
        {PlatformRButtonUp, 1, 2, "KeyUp 2 1,2"},
        {PlatformMButtonDown, 3, 4, "KeyDown 4 3,4"},
        {PlatformMButtonUp, 3, 4, "KeyUp 4 3,4"},
        {PlatformKeyDown, 37, 0, "KeyDown 37 " + at},
        {PlatformKeyUp, 37, 0, "KeyUp 37 " + at},
        {PlatformChar, 0x1e9, 0, "KeyChar 233"},
        {PlatformCaptureChanged, 0, 0, "CaptureLost"},
    };
    for (const Case& c : cases) {
        w->log.clear();
        OWindow::WindowProc(id, c.message, c.a, c.b);
        EXPECT_EQ(w->log, (Log{c.call})) << "message " << c.message;
    }

    // A posted message arrives through the loop.
    w->log.clear();
    PlatformWindow::Post(id, PlatformMouseMove, 0, 0);
    EXPECT_TRUE(w->log.empty()) << "posting is asynchronous";
    // The posted message is delivered only when the loop runs; the time limit keeps a lost message
    // from hanging the test.
    PlatformLoop::PumpUntil([&] { return !w->log.empty(); }, 2000);
    EXPECT_EQ(w->log, (Log{"MouseMove 0,0"}));
}

} // namespace
