// Controls under a running frame thread: the UI thread routes pointer, keys and characters through
// the window procedure while the frame thread ticks the looks and the caret and renders. Part of
// the ThreadSanitizer run.
#include "ControlsTestSupport.h"

#include "OButton.h"
#include "OEdit.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"
#include "WindowDefaults.h"

#include <string>

namespace {

TEST(ThreadedControlsTest, InputWhileTheFrameThreadAnimates) {
    ScratchFolder folder("controls-threaded");
    folder.Enter();
    // Looks that animate at 25 frames per second, so the frame thread keeps repainting them.
    ASSERT_TRUE(WriteSolidClip("CLP/def_btn0.clp", {NormalRgb, HoverRgb}, 120, 44, 25));
    ASSERT_TRUE(WriteSolidClip("CLP/def_btn1.clp", {HoverRgb, PressedRgb}, 120, 44, 25));
    ASSERT_TRUE(WriteSolidClip("CLP/def_btn2.clp", {PressedRgb, NormalRgb}, 120, 44, 25));
    ASSERT_TRUE(WriteSolidClip("CLP/def_edit.clp", {NormalRgb, HoverRgb, PressedRgb}, 200, 40));

    OWindow::SetFrameThreads(true);
    auto* window = new RecordingWindow(WindowDefaults{.width = 480, .height = 360}.Description());
    ASSERT_EQ(window->createFailed, 0);
    OButton* button = nullptr;
    OEdit* edit = nullptr;
    {
        std::lock_guard guard(window->lock);
        button = new OButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT");
        button->focusable = true;
        button->MoveTo(20, 20, 0);
        window->AddGraph(button);
        edit = new OEdit("DEFAULT", 0, 1, 2);
        edit->focusable = true;
        edit->MoveTo(20, 100, 0);
        window->AddGraph(edit);
    }
    window->Open();

    const uint32_t system = window->systemWindow;
    for (int round = 0; round < 40; ++round) {
        // The first move leaves the control holding the capture, the second reaches the next one.
        OWindow::WindowProc(system, PlatformMouseMove, 30, 30);
        OWindow::WindowProc(system, PlatformMouseMove, 30, 30);
        OWindow::WindowProc(system, PlatformLButtonDown, 30, 30);
        OWindow::WindowProc(system, PlatformLButtonUp, 30, 30);
        OWindow::WindowProc(system, PlatformMouseMove, 30, 110);
        OWindow::WindowProc(system, PlatformMouseMove, 30, 110);
        OWindow::WindowProc(system, PlatformLButtonDown, 30, 110);
        OWindow::WindowProc(system, PlatformLButtonUp, 30, 110);
        OWindow::WindowProc(system, PlatformKeyDown, KeyEnd, 0);
        OWindow::WindowProc(system, PlatformChar, 'a' + round % 26, 0);
        if (round % 3 == 0) OWindow::WindowProc(system, PlatformKeyDown, KeyBackspace, 0);
        OWindow::WindowProc(system, PlatformKeyDown, KeyTab, 0);
        PlatformLoop::PumpFor(5);
    }
    std::string typed;
    size_t clicks = 0;
    {
        std::lock_guard guard(window->lock);
        typed = edit->GetCaption();
        for (const Notice& notice : window->notices)
            clicks += notice.code == NotifyClick ? 1 : 0;
    }
    EXPECT_EQ(typed.size(), 40u - 14u);
    EXPECT_EQ(clicks, 80u);

    window->Shutdown();
    EXPECT_TRUE(PlatformLoop::PumpUntil([] { return OWindow::LiveWindowCount() == 0; }, 5000));
    OWindow::SetFrameThreads(false);
}

} // namespace
