// Windows with real frame threads: ticking at fps, pausing while blocked, freeing themselves, and
// the main window ending the message loop with exit code 0.
#include "EngineTestSupport.h"

#include <atomic>

namespace {

std::atomic<int> windowsFreed{0};

class TickingWindow : public OWindow {
  public:
    using OWindow::OWindow;
    ~TickingWindow() override { ++windowsFreed; }
    void Tick(uint32_t now) override {
        ++ticks;
        OWindow::Tick(now);
    }
    std::atomic<int> ticks{0};
};

class FrameThreadTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformLoop::Start());
        OWindow::SetFrameThreads(true);
        WindowDefaults{.width = 300, .height = 200}.Apply();
    }
    // Waits, dispatching the loop, until the window has freed itself.
    bool AwaitFreed(int count) {
        return PlatformLoop::PumpUntil([&] { return windowsFreed >= count; }, 5000);
    }
};

TEST_F(FrameThreadTest, TicksAtFpsAndFreesItselfAfterShutdown) {
    const int freed = windowsFreed;
    auto* w = new TickingWindow(nullptr);
    ASSERT_EQ(w->createFailed, 0);
    w->fps = 20;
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
    auto* parent = new TickingWindow(nullptr);
    parent->fps = 50;
    parent->Open();
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return parent->ticks > 2; }, 3000));

    auto* child = new TickingWindow(parent);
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

TEST_F(FrameThreadTest, WindowThatNeverOpenedIsTornDownByShutdown) {
    const int freed = windowsFreed;
    auto* parent = new TickingWindow(nullptr);
    auto* child = new TickingWindow(parent);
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
            auto* main = new TickingWindow(nullptr);
            main->isMainWindow = true;
            main->Open();
            auto* dialog = new TickingWindow(main);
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

} // namespace
