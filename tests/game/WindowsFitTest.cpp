// Every window of the game, dialogs included, opened on the display the suite runs on: each stands
// whole inside the part of the screen the desktop leaves to windows. WindowsFit.sh runs it on
// private 640 x 480 and 800 x 600 X displays; on SDL's dummy display it checks 1024 x 768.
#include "Game.h"
#include "GeneratedGameTest.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "PlatformLoop.h"
#include "PlatformReduction.h"
#include "PlatformScale.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"
#include "Wndintro.h"
#include "Wndresult.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// The screen the wrapper started, as "640x480", with the reduction every window must get there.
struct Screen {
    std::string size;
    int reduction;
};

Screen ExpectedScreen() {
    const char* given = std::getenv("MORVANE_FIT_SCREEN");
    const std::string size = given != nullptr ? given : "";
    if (size == "640x480") return {size, 56};
    return {size, PlatformReduction::Whole};
}

class WindowsFitTest : public GeneratedGameTest {
  protected:
    WindowsFitTest() : GeneratedGameTest("windows-fit") {}

    // The window's outer rectangle lies inside the usable area.
    static void ExpectInside(OWindow* w, const std::string& name) {
        tagRECT usable{}, rect{};
        PlatformWindow::UsableArea(usable);
        ASSERT_LT(usable.left, usable.right) << "no display";
        ASSERT_TRUE(PlatformWindow::WindowRect(w->systemWindow, rect)) << name;
        EXPECT_GE(rect.left, usable.left) << name;
        EXPECT_GE(rect.top, usable.top) << name;
        EXPECT_LE(rect.right, usable.right)
            << name << " is " << rect.right - rect.left << " x " << rect.bottom - rect.top
            << ", the usable area ends at " << usable.right << ", " << usable.bottom;
        EXPECT_LE(rect.bottom, usable.bottom)
            << name << " is " << rect.right - rect.left << " x " << rect.bottom - rect.top
            << ", the usable area ends at " << usable.right << ", " << usable.bottom;
    }

    static void Close(OWindow* w) {
        w->Shutdown();
        w->Destroy();
    }
};

TEST_F(WindowsFitTest, EveryWindowStandsWholeInsideTheUsableArea) {
    const Screen screen = ExpectedScreen();
    SCOPED_TRACE("screen " + (screen.size.empty() ? std::string("of the driver") : screen.size));
    EXPECT_EQ(PlatformScale::Reduction(), screen.reduction);
    ExpectInside(game, "the game window");

    nextWindowWidth = 400;
    nextWindowHeight = 400;
    auto* intro = new OWndIntro(nullptr);
    ASSERT_EQ(intro->createFailed, 0);
    ExpectInside(intro, "the intro");
    Close(intro);

    struct Case {
        const char* name;
        std::function<void()> open;
    };
    const Case cases[] = {
        {"the rules window", [this] { game->OpenHelpWindow(); }},
        {"the options window", [this] { game->OpenOptionsWindow(); }},
        {"the scores window", [this] { game->OpenScoresWindow(); }},
        {"the quit question", [this] { game->OpenExitWindow(); }},
        {"the result window", [this] { game->OpenResultWindow(); }},
        {"the web address window",
         [this] {
             game->addressOpener = [](std::string_view) { return false; };
             game->Notify(game->SidePanel().Button(PanelButton::Games), NotifyClick);
         }},
    };
    for (const Case& c : cases) {
        game->ForgetLastChild();
        c.open();
        ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild())) << c.name;
        ExpectInside(game->LastChild(), c.name);
        if (auto* scores = dynamic_cast<OWndScores*>(game->LastChild())) {
            ASSERT_TRUE(scores->OpenClearWindow());
            ExpectInside(scores->clearWindow, "the clear-scores question");
            Close(scores->clearWindow);
        }
        if (auto* result = dynamic_cast<OWndResult*>(game->LastChild())) {
            PressKey(result, KeyEscape);
            ASSERT_TRUE(OWindow::IsLiveWindow(result->discardQuestion));
            ExpectInside(result->discardQuestion, "the discard question");
            Close(result->discardQuestion);
        }
        Close(game->LastChild());
        game->ForgetLastChild();
    }

    // The new-game question is asked while a game is in progress.
    game->EditState().history.push_back(game->State().live);
    game->AskForNewGame(false);
    ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild())) << "the new-game question";
    ExpectInside(game->LastChild(), "the new-game question");
    Close(game->LastChild());
    game->ForgetLastChild();
}

} // namespace
