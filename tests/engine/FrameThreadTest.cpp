// Windows with real frame threads: ticking at fps while a drawable animates, at the display's rate
// while the window animates by time, sleeping otherwise until woken or the time it asked for,
// pausing while blocked, freeing themselves, and the main window ending the message loop with
// exit code 0. Also the frame thread's plan for each kind of window, frame by frame.
#include "EngineTestSupport.h"
#include "OClip.h"

#include <atomic>

namespace {

std::atomic<int> windowsFreed{0};

class TickingWindow : public OWindow {
  public:
    using OWindow::OWindow;
    ~TickingWindow() override { ++windowsFreed; }
    void Tick(uint32_t now) override {
        ++ticks;
        lastTickAt = now;
        OWindow::Tick(now);
    }
    bool AnimatesByTime() override { return byTime; }
    // Gives the window a drawable that changes at every tick, so that it ticks at fps.
    void AddBlinkingGraph() {
        auto* graph = new SolidGraph(4, 4, 0xff0000);
        graph->blinks = true;
        AddGraph(graph);
    }
    std::atomic<int> ticks{0};
    std::atomic<uint32_t> lastTickAt{0};
    std::atomic<bool> byTime{false};
};

class FrameThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformLoop::Start());
        OWindow::SetFrameThreads(true);
    }
    const WindowDescription description = WindowDefaults{.width = 300, .height = 200}.Description();
    // Waits, dispatching the loop, until the window has freed itself.
    bool AwaitFreed(int count) {
        return PlatformLoop::PumpUntil([&] { return windowsFreed >= count; }, 5000);
    }
};

TEST_F(FrameThreadTest, TicksAtFpsAndFreesItselfAfterShutdown) {
    const int freed = windowsFreed;
    auto* w = new TickingWindow(nullptr, description);
    ASSERT_EQ(w->createFailed, 0);
    w->fps = 20;
    w->AddBlinkingGraph();
    ASSERT_TRUE(w->Open());
    PlatformLoop::PumpFor(1000);
    // 20 frames in a second; generous bounds, for loaded machines and sanitizers.
    EXPECT_GE(w->ticks, 8);
    EXPECT_LE(w->ticks, 30);
    const size_t live = OWindow::LiveWindowCount();
    w->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 1));
    EXPECT_EQ(OWindow::LiveWindowCount(), live - 1);
}

TEST_F(FrameThreadTest, StopsTickingWhileAModalChildIsOpen) {
    const int freed = windowsFreed;
    auto* parent = new TickingWindow(nullptr, description);
    parent->fps = 50;
    parent->AddBlinkingGraph();
    parent->Open();
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return parent->ticks > 2; }, 3000));

    auto* child = new TickingWindow(parent, description);
    child->AddBlinkingGraph();
    child->Open();
    PlatformLoop::PumpFor(60); // a frame in progress may still finish
    const int frozen = parent->ticks;
    PlatformLoop::PumpFor(400);
    EXPECT_EQ(parent->ticks, frozen) << "no tick while blocked";
    EXPECT_GT(child->ticks, 0);

    child->PostClose();
    ASSERT_TRUE(AwaitFreed(freed + 1)) << "the child frees itself after its close request";
    EXPECT_FALSE(parent->blocked);
    EXPECT_TRUE(PlatformLoop::PumpUntil([&] { return parent->ticks > frozen + 2; }, 3000))
        << "the parent ticks again";
    parent->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 2));
}

TEST_F(FrameThreadTest, IdleWindowSleepsUntilAChangeIsReportedAndDrawsIt) {
    const int freed = windowsFreed;
    auto* w = new TickingWindow(nullptr, description);
    auto* square = new SolidGraph(10, 10, 0x00ff00);
    w->AddGraph(square);
    ASSERT_TRUE(w->Open());
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return w->ticks >= 1; }, 3000));
    PlatformLoop::PumpFor(300);
    const int resting = w->ticks;
    PlatformLoop::PumpFor(400);
    EXPECT_EQ(w->ticks, resting) << "nothing animates, so nothing ticks";

    // A change reported outside the frame thread (here the UI thread, outside any message) is
    // drawn by the frame it wakes.
    {
        std::lock_guard guard(w->lock);
        square->MoveTo(40, 30, 0);
    }
    ASSERT_TRUE(PlatformLoop::PumpUntil(
        [&] {
            std::lock_guard guard(w->lock);
            return w->PixelAt(45, 35) == 0x00ff00;
        },
        3000));
    {
        std::lock_guard guard(w->lock);
        EXPECT_EQ(w->PixelAt(5, 5), lavender) << "its old place is erased";
    }
    w->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 1));
}

TEST_F(FrameThreadTest, TimedWakeRunsAFrameNoEarlierThanAskedAndThenSleeps) {
    const int freed = windowsFreed;
    auto* w = new TickingWindow(nullptr, description);
    ASSERT_TRUE(w->Open());
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return w->ticks >= 1; }, 3000));
    PlatformLoop::PumpFor(100);
    const int before = w->ticks;
    const uint32_t when = OWindow::Clock() + 200;
    w->WakeAt(when);
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return w->ticks > before; }, 3000));
    EXPECT_GE(static_cast<int32_t>(w->lastTickAt - when), 0) << "not before the time asked for";
    PlatformLoop::PumpFor(300);
    const int after = w->ticks;
    PlatformLoop::PumpFor(300);
    EXPECT_EQ(w->ticks, after) << "the request is served once";
    w->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 1));
}

TEST_F(FrameThreadTest, AnimatingByTimeTicksAtTheDisplayRateNotAtFps) {
    const int freed = windowsFreed;
    auto* w = new TickingWindow(nullptr, description);
    w->fps = 2;
    w->byTime = true;
    ASSERT_TRUE(w->Open());
    EXPECT_GT(w->RefreshRate(), 0);
    PlatformLoop::PumpFor(1000);
    // The display's rate (60 on the dummy driver) against 2 at fps; generous for loaded machines
    // and sanitizers.
    EXPECT_GE(w->ticks, 12);
    EXPECT_LE(w->ticks, w->RefreshRate() * 2 + 5);
    w->byTime = false;
    PlatformLoop::PumpFor(200);
    const int stopped = w->ticks;
    PlatformLoop::PumpFor(400);
    EXPECT_EQ(w->ticks, stopped) << "the window sleeps once its animation is over";
    w->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 1));
}

TEST_F(FrameThreadTest, WindowThatNeverOpenedIsTornDownByShutdown) {
    const int freed = windowsFreed;
    auto* parent = new TickingWindow(nullptr, description);
    auto* child = new TickingWindow(parent, description);
    ASSERT_TRUE(parent->blocked);
    child->Shutdown(); // as a creator does when the child's Open failed
    ASSERT_TRUE(AwaitFreed(freed + 1));
    EXPECT_FALSE(parent->blocked) << "the parent is released with it";
    parent->Shutdown();
    ASSERT_TRUE(AwaitFreed(freed + 2));
}

TEST_F(FrameThreadTest, EndingTheMainWindowEndsTheLoopWithCodeZero) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PlatformLoop::Start();
            auto* main = new TickingWindow(nullptr, description);
            main->isMainWindow = true;
            main->Open();
            auto* dialog = new TickingWindow(main, description);
            dialog->Open();
            // The quit question's "Yes": the dialog closes, the main window is done.
            dialog->PostClose();
            PlatformLoop::PumpUntil([&] { return windowsFreed > 0; }, 5000);
            main->finished = true;
            main->Shutdown();
            const int code = PlatformLoop::Run();
            std::exit(windowsFreed == 2 ? code : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

// The plan the frame thread makes after a frame, driven by hand without a frame thread.
class FramePlanTest : public EngineTest {};

TEST_F(FramePlanTest, EachKindOfWindowGetsItsWait) {
    struct Case {
        const char* what;
        bool byTime;
        bool changing; // a drawable changes at every tick
        int wakeIn;    // ms from now for WakeAt; 0 for none
        bool blocked;
        OWindow::FrameWait expected;
    };
    const Case cases[] = {
        {"nothing animates", false, false, 0, false, OWindow::FrameWait::Woken},
        {"a drawable changes", false, true, 0, false, OWindow::FrameWait::Fps},
        {"animates by time", true, false, 0, false, OWindow::FrameWait::Refresh},
        {"by time, with a timed change", true, false, 500, false, OWindow::FrameWait::Refresh},
        {"a timed change", false, false, 500, false, OWindow::FrameWait::Until},
        {"a timed change before the next tick", false, true, 10, false, OWindow::FrameWait::Until},
        {"a timed change after the next tick", false, true, 500, false, OWindow::FrameWait::Fps},
        {"blocked while a drawable changes", false, true, 0, true, OWindow::FrameWait::Woken},
        {"blocked while animating by time", true, false, 0, true, OWindow::FrameWait::Woken},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* w = Make<TickingWindow>(nullptr);
        w->fps = 10;
        w->byTime = c.byTime;
        if (c.changing) w->AddBlinkingGraph();
        ASSERT_TRUE(w->Open());
        const uint32_t now = 100000;
        ASSERT_TRUE(w->FrameStep(now));
        if (c.wakeIn > 0) w->WakeAt(now + c.wakeIn);
        w->blocked = c.blocked;
        const OWindow::FramePlan plan = w->PlanNextFrame(now);
        EXPECT_EQ(plan.wait, c.expected);
        if (c.expected == OWindow::FrameWait::Until) {
            EXPECT_EQ(plan.at, now + c.wakeIn);
        }
    }
}

TEST_F(FramePlanTest, AClipWithAFrameStillToShowNeedsTicksUntilItIsShown) {
    // A stopped clip whose next frame differs from the shown one changes at its next step; once
    // shown, the window may sleep.
    auto* w = Make();
    auto* clip = new OClip();
    clip->frameRate = 10;
    clip->AddChild(new SolidGraph(8, 8, 0x0000ff));
    clip->AddChild(new SolidGraph(8, 8, 0x00ff00));
    w->AddGraph(clip);
    clip->Stop(1);
    ASSERT_TRUE(w->Open());
    EXPECT_EQ(w->PlanNextFrame(0).wait, OWindow::FrameWait::Fps);
    ASSERT_TRUE(w->FrameStep(1000));
    EXPECT_EQ(w->PixelAt(2, 2), 0x00ff00u);
    EXPECT_EQ(w->PlanNextFrame(1000).wait, OWindow::FrameWait::Woken);
    clip->Play(0);
    EXPECT_EQ(w->PlanNextFrame(1000).wait, OWindow::FrameWait::Fps) << "a playing clip animates";
}

} // namespace
