// The UI thread's loop: the quit request and its code, work handed over by other threads in
// order, and synchronous hand-overs that give up.
#include "PlatformLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

class LoopTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(PlatformLoop::Start()); }
};

TEST_F(LoopTest, RunReturnsTheQuitCodeFromAnyThread) {
    for (int code : {0, 2, 7}) {
        std::thread other([code] { PlatformLoop::PostQuit(code); });
        EXPECT_EQ(PlatformLoop::Run(), code);
        other.join();
    }
}

TEST_F(LoopTest, PumpUntilLeavesAQuitRequestForTheLoop) {
    PlatformLoop::PostQuit(5);
    EXPECT_FALSE(PlatformLoop::PumpUntil([] { return false; }, 200));
    int code = -1;
    EXPECT_FALSE(PlatformLoop::PumpOnce(0, &code));
    EXPECT_EQ(code, 5);
    EXPECT_TRUE(PlatformLoop::PumpOnce(0, &code)) << "taken once only";
}

TEST_F(LoopTest, HandedOverWorkRunsOnTheUiThreadInOrder) {
    std::vector<int> order;
    std::atomic<bool> onUi{true};
    std::thread other([&] {
        for (int i = 0; i < 5; ++i) {
            PlatformLoop::RunOnUi([&, i] {
                order.push_back(i);
                if (!PlatformLoop::IsUiThread()) onUi = false;
            });
        }
    });
    other.join();
    EXPECT_TRUE(order.empty()) << "nothing runs until the loop dispatches";
    PlatformLoop::PumpUntil([&] { return order.size() == 5; }, 2000);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(onUi);

    // On the UI thread RunOnUi runs at once, PostToUi waits for the loop.
    int ran = 0;
    PlatformLoop::RunOnUi([&] { ran = 1; });
    EXPECT_EQ(ran, 1);
    PlatformLoop::PostToUi([&] { ran = 2; });
    EXPECT_EQ(ran, 1);
    PlatformLoop::PumpFor(10);
    EXPECT_EQ(ran, 2);
}

TEST_F(LoopTest, WaitingHandOverGivesUpAndTheTaskRunsLater) {
    std::atomic<int> ran{0};
    bool inTime = true;
    std::thread other([&] { inTime = PlatformLoop::RunOnUiAndWait([&] { ++ran; }, 20); });
    other.join(); // the UI thread is not dispatching meanwhile
    EXPECT_FALSE(inTime);
    EXPECT_EQ(ran, 0);
    PlatformLoop::PumpUntil([&] { return ran == 1; }, 2000);
    EXPECT_EQ(ran, 1);

    std::thread waiting([&] { inTime = PlatformLoop::RunOnUiAndWait([&] { ++ran; }); });
    PlatformLoop::PumpUntil([&] { return ran == 2; }, 2000);
    waiting.join();
    EXPECT_TRUE(inTime);
}

} // namespace
