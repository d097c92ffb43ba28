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
};

TEST_F(WindowsFitTest, EveryWindowStandsWholeInsideTheUsableArea) {
    const Screen screen = ExpectedScreen();
    SCOPED_TRACE("screen " + (screen.size.empty() ? std::string("of the driver") : screen.size));
    EXPECT_EQ(PlatformScale::Reduction(), screen.reduction);
    ExpectInside(game, "the game window");

    auto* intro = new OWndIntro(nullptr, defaults.Sized(400, 400));
    ASSERT_EQ(intro->createFailed, 0);
    ExpectInside(intro, "the intro");
    Close(intro);

    ForEachDialog([](OWindow* w, const char* name) { ExpectInside(w, name); });
}

} // namespace
