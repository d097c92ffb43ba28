// The start-up sequence in-process, with real frame threads on SDL's dummy drivers: a click skips
// the intro, the game window opens with its settings, and its end ends the sequence with 0; an
// intro without its clips ends it with 1.
#include "IntroTestSupport.h"

#include "Game.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "WindowSequence.h"
#include "Wndintro.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Runs find on the UI thread with every engine window until it returns true or seconds pass.
bool OnUiUntil(const std::function<bool(OWindow*)>& find, int seconds) {
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < deadline) {
        bool found = false;
        PlatformLoop::RunOnUiAndWait(
            [&] {
                // Window ids are SDL's, handed out from 1 upwards in this process.
                for (uint32_t id = 1; id < 256 && !found; ++id) {
                    auto* window = static_cast<OWindow*>(PlatformWindow::UserData(id));
                    if (window != nullptr && OWindow::IsLiveWindow(window)) found = find(window);
                }
            },
            2000);
        if (found) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SequenceTest : public ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        OWindow::SetFrameThreads(true);
    }
};

TEST_F(SequenceTest, AClickSkipsTheIntroAndTheGameWindowsEndEndsTheSequenceWithZero) {
    const char* data = std::getenv("MORVANE_DATA_DIR");
    if (data == nullptr || !std::filesystem::exists(std::filesystem::path(data) / "CLP"))
        GTEST_SKIP() << "the generated data files are not built";
    std::filesystem::copy(data, folder,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);

    bool clickedIntro = false;
    bool introStillShownAfterClick = false;
    std::string gameTitle;
    bool gameIsMain = false;
    int gameWidth = 0, gameHeight = 0;
    Clock::duration clickToGame{};

    std::thread driver([&] {
        Clock::time_point clickedAt;
        clickedIntro = OnUiUntil(
            [&](OWindow* window) {
                auto* intro = dynamic_cast<OWndIntro*>(window);
                if (intro == nullptr || intro->finished) return false;
                std::lock_guard guard(intro->lock);
                intro->KeyDown(ButtonLeft, 10, 10);
                intro->KeyUp(ButtonLeft, 10, 10);
                clickedAt = Clock::now();
                return true;
            },
            15);
        const bool sawGame = clickedIntro && OnUiUntil(
                                                 [&](OWindow* window) {
                                                     auto* game =
                                                         dynamic_cast<OMorvaneWindow*>(window);
                                                     if (game == nullptr) return false;
                                                     clickToGame = Clock::now() - clickedAt;
                                                     gameTitle = game->title;
                                                     gameIsMain = game->isMainWindow;
                                                     gameWidth = game->width;
                                                     gameHeight = game->height;
                                                     return true;
                                                 },
                                                 15);
        if (sawGame) {
            // The intro is shut down in the same pass that opens the game window.
            OnUiUntil(
                [&](OWindow* window) {
                    auto* intro = dynamic_cast<OWndIntro*>(window);
                    introStillShownAfterClick = intro != nullptr && !intro->closing;
                    return true;
                },
                1);
            // What the quit question's "Yes" does to the game window, and the wake-up.
            OnUiUntil(
                [&](OWindow* window) {
                    auto* game = dynamic_cast<OMorvaneWindow*>(window);
                    if (game == nullptr) return false;
                    game->finished = true;
                    PlatformWindow::Post(game->systemWindow, PlatformMouseMove, 0, 0);
                    return true;
                },
                5);
        } else {
            PlatformLoop::PostQuit(99);
        }
    });
    const int code = RunWindowSequence();
    driver.join();

    EXPECT_TRUE(clickedIntro);
    EXPECT_FALSE(introStillShownAfterClick);
    EXPECT_EQ(gameTitle, "MVN Morvane");
    EXPECT_TRUE(gameIsMain);
    EXPECT_EQ(gameWidth, 710);
    EXPECT_EQ(gameHeight, 490);
    EXPECT_LT(clickToGame, std::chrono::seconds(3)) << "the click skips the intro at once";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(OWindow::LiveWindowCount(), 0u) << "both windows freed themselves";
}

TEST_F(SequenceTest, AnIntroWithoutItsClipsEndsWithOneBeforeTheGameWindow) {
    // Only two of the three logos: the third one fails the intro.
    ASSERT_TRUE(WriteSolidClip("CLP/KelLogo1.clp", 300, 110, 0x604080));
    ASSERT_TRUE(WriteSolidClip("CLP/KelLogo2.clp", 300, 110, 0x604080));
    const size_t windowsBefore = OWindow::LiveWindowCount();
    EXPECT_EQ(RunWindowSequence(), ExitLoadFailed);
    // Only the failed intro was made; no game window followed it.
    EXPECT_EQ(OWindow::LiveWindowCount(), windowsBefore + 1);
}

} // namespace
