// GeneratedGameTest, the fixture of the game suites that run on the generated data: skipped
// without it, the data linked into a scratch working folder, Collector on skin 0 with sound off,
// and a game window opened headless whose sounds go nowhere. Touches the game window and the
// shared window fixture.
#pragma once

#include "Game.h"
#include "GeneratedData.h"
#include "HeadlessWindowTest.h"
#include "OButton.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "WindowInput.h"
#include "Wndresult.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <string_view>

class GeneratedGameTest : public HeadlessWindowTest {
  protected:
    explicit GeneratedGameTest(const char* folderName, WindowDefaults suiteDefaults = {})
        : HeadlessWindowTest(suiteDefaults), folder(folderName) {}

    void SetUp() override {
        if (GeneratedDataFolder().empty())
            GTEST_SKIP() << "MORVANE_DATA_DIR holds no generated data";
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(LinkGeneratedData(folder.path));
        folder.Enter();
        gameType = GameType::Collector;
        skin = 0;
        soundOn = false;
        PrepareData();
        if (HasFatalFailure()) return;
        game = Keep(new OMorvaneWindow(nullptr, defaults.Description(), results));
        ASSERT_EQ(game->createFailed, 0);
        game->soundPlayer = [](const std::string&) {};
        PrepareGame();
        ASSERT_TRUE(game->Open());
    }

    // What a suite adds once the folder holds the data, and before the window opens.
    virtual void PrepareData() {}
    virtual void PrepareGame() {}

    // Opens every dialog of the game window in turn as its button or key does (the scores
    // window's clear-scores question from the scores window, the result window's discard question
    // by Esc, the web address window for a games page that did not open, the new-game question
    // with a game in progress), hands each to check under its name and closes it again.
    void ForEachDialog(const std::function<void(OWindow*, const char*)>& check) {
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
                 game->SidePanel().Button(PanelButton::Games)->ClickAction();
             }},
            {"the new-game question",
             [this] {
                 game->EditState().history.push_back(game->State().live);
                 game->AskForNewGame(false);
             }},
        };
        for (const Case& c : cases) {
            game->ForgetLastChild();
            c.open();
            OWindow* w = game->LastChild();
            ASSERT_TRUE(OWindow::IsLiveWindow(w)) << c.name;
            check(w, c.name);
            if (auto* scores = dynamic_cast<OWndScores*>(w)) {
                ASSERT_TRUE(scores->OpenClearWindow());
                check(scores->clearWindow, "the clear-scores question");
                Close(scores->clearWindow);
            }
            if (auto* result = dynamic_cast<OWndResult*>(w)) {
                PressKey(result, KeyEscape);
                ASSERT_TRUE(OWindow::IsLiveWindow(result->discardQuestion));
                check(result->discardQuestion, "the discard question");
                Close(result->discardQuestion);
            }
            Close(w);
            game->ForgetLastChild();
        }
    }

    static void Close(OWindow* w) {
        w->Shutdown();
        w->Destroy();
    }

    SettingsGuard settings;
    ScratchFolder folder;
    ResultsSession results;
    OMorvaneWindow* game = nullptr;
};
