// The game window with its frame thread running: the UI thread hovers and clicks through the window
// procedure while the frame thread animates the take-outs. Part of the ThreadSanitizer run.
#include "Game.h"
#include "GameTestSupport.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowDefaults.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

TEST(GameThreadedTest, ClicksWhileTheFrameThreadAnimates) {
    ASSERT_TRUE(PlatformLoop::Start());
    ScratchFolder folder("game-threaded");
    folder.Enter();
    WriteFixtureClips();

    const SettingsGuard settings;
    gameType = GameType::Collector;
    soundOn = false;
    OWindow::SetFrameThreads(true);
    // Outlives the window, which the test waits to see gone.
    ResultsSession results;
    auto* game =
        new OMorvaneWindow(nullptr, WindowDefaults{.colour = 0x3c2814}.Description(), results);
    ASSERT_EQ(game->createFailed, 0);
    ASSERT_TRUE(game->Open());

    const uint32_t system = game->systemWindow;
    int takeOuts = 0;
    for (int round = 0; round < 400 && takeOuts < 6; ++round) {
        // Sweep the bottom rows, where blocks stay until the end; clicks during an animation are
        // ignored by the window.
        const int cell = boardCells - 1 - (round * 7) % (boardColumns * 4);
        const int px = (cell % boardColumns) * 32 + 16;
        const int py = (cell / boardColumns) * 32 + 16;
        OWindow::WindowProc(system, PlatformMouseMove, px, py);
        OWindow::WindowProc(system, PlatformLButtonDown, px, py);
        OWindow::WindowProc(system, PlatformLButtonUp, px, py);
        PlatformLoop::PumpFor(10);
        std::lock_guard guard(game->lock);
        takeOuts = static_cast<int>(game->State().history.size());
    }
    EXPECT_GE(takeOuts, 1);

    // Let the last move settle, then the sprites stand on the model's squares.
    EXPECT_TRUE(PlatformLoop::PumpUntil(
        [game] {
            std::lock_guard guard(game->lock);
            return !game->Animating();
        },
        5000));
    {
        std::lock_guard guard(game->lock);
        for (int c = 0; c < boardCells; ++c)
            EXPECT_EQ(game->View().Sprite(c) != nullptr, game->State().live.board[c] != 0) << c;
    }

    game->Shutdown();
    EXPECT_TRUE(PlatformLoop::PumpUntil([] { return OWindow::LiveWindowCount() == 0; }, 5000));
    OWindow::SetFrameThreads(false);
}

} // namespace
