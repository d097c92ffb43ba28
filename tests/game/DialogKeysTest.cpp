// Every dialog walked by keys alone, on the generated data: Tab reaches every control that acts
// (the scores window's rows only show results) once per round, Shift+Tab walks the same stops
// backwards, and in the options window Space flips the sound switch, the arrows move between the
// skin boxes and Space ticks one, while Enter stays "Ok".
#include "Game.h"
#include "GeneratedGameTest.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "OEdit.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"
#include "Wndoptions.h"
#include "Wndresult.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

class DialogKeysTest : public GeneratedGameTest {
  protected:
    DialogKeysTest() : GeneratedGameTest("dialog-keys") {}

    // The controls a player can act on: every visible one but the scores window's result rows.
    static std::set<OGraph*> Actionable(OWindow* w) {
        std::set<OGraph*> shown;
        for (OGraph* control : w->controls)
            if (control->visible) shown.insert(control);
        if (auto* scores = dynamic_cast<OWndScores*>(w)) {
            for (const auto* rows : {&scores->nameRows, &scores->dateRows, &scores->scoreRows})
                for (OButton* row : *rows)
                    shown.erase(row);
        }
        return shown;
    }

    // The focus after each of count presses of Tab (with Shift when backwards).
    static std::vector<OGraph*> Walk(OWindow* w, size_t count, bool backwards) {
        std::vector<OGraph*> stops;
        for (size_t i = 0; i < count; ++i) {
            PressKey(w, KeyTab, backwards ? ModifierShift : 0);
            stops.push_back(w->focusControl);
        }
        return stops;
    }

    static void ExpectWalksRound(OWindow* w, const std::string& name) {
        SCOPED_TRACE(name);
        const std::set<OGraph*> expected = Actionable(w);
        ASSERT_FALSE(expected.empty());
        const size_t n = expected.size();
        const std::vector<OGraph*> forward = Walk(w, 2 * n, false);
        const std::set<OGraph*> round(forward.begin(), forward.begin() + static_cast<long>(n));
        EXPECT_EQ(round, expected) << "one round of Tab reaches every control once";
        EXPECT_TRUE(std::equal(forward.begin(), forward.begin() + static_cast<long>(n),
                               forward.begin() + static_cast<long>(n)))
            << "the next round goes the same way";
        // From the last stop of the forward walk, Shift+Tab visits the stops in reverse.
        const std::vector<OGraph*> backward = Walk(w, n, true);
        for (size_t i = 0; i < n; ++i)
            EXPECT_EQ(backward[i], forward[(2 * n - 2 - i) % n]) << "Shift+Tab step " << i;
    }
};

TEST_F(DialogKeysTest, TabAndShiftTabReachEveryControlOfEveryDialog) {
    ForEachDialog([](OWindow* w, const char* name) { ExpectWalksRound(w, name); });
}

TEST_F(DialogKeysTest, TheOptionsWindowByKeysAlone) {
    soundOn = true;
    skin = 0;
    game->OpenOptionsWindow();
    auto* w = dynamic_cast<OWndOptions*>(game->LastChild());
    ASSERT_NE(w, nullptr);
    // The walk follows the layout: the sound switch, the seven boxes from the top, the animation
    // switch, then the buttons.
    std::vector<OGraph*> expected = {w->soundButton};
    expected.insert(expected.end(), w->skinBoxes.begin(), w->skinBoxes.end());
    expected.push_back(w->animationButton);
    expected.push_back(w->okButton);
    expected.push_back(w->cancelButton);
    EXPECT_EQ(Walk(w, expected.size(), false), expected);

    PressKey(w, KeyTab); // round to the sound switch
    ASSERT_EQ(w->focusControl, w->soundButton);
    PressKey(w, KeySpace);
    EXPECT_FALSE(soundOn) << "Space flips the switch";
    EXPECT_EQ(std::string(w->soundButton->GetCaption()), "Sound Off");
    PressKey(w, KeyTab);
    ASSERT_EQ(w->focusControl, w->skinBoxes[0]);
    for (int k = 0; k < 3; ++k)
        PressKey(w, KeyArrowDown);
    PressKey(w, KeyArrowUp);
    EXPECT_EQ(w->focusControl, w->skinBoxes[2]);
    EXPECT_EQ(skin, 0) << "moving the focus ticks nothing";
    PressKey(w, KeySpace);
    EXPECT_EQ(skin, 2);
    PressKey(w, KeyArrowUp);
    PressKey(w, KeyArrowUp);
    PressKey(w, KeyArrowUp);
    EXPECT_EQ(w->focusControl, w->skinBoxes[0]) << "the arrows stop at the first box";
    // Enter is "Ok" wherever the focus is among the switch and the boxes.
    PressKey(w, KeyEnter);
    PlatformLoop::PumpUntil([w] { return w->closing.load(); }, 2000);
    EXPECT_TRUE(w->closing.load());
    EXPECT_EQ(skin, 2);
    EXPECT_FALSE(soundOn);
    w->Destroy();
    game->ForgetLastChild();
}

} // namespace
