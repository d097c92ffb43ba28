// GeneratedGameTest, the fixture of the game suites that run on the generated data: skipped
// without it, the data linked into a scratch working folder, Collector on skin 0 with sound off,
// and a game window opened headless whose sounds go nowhere. Touches the game window and the
// shared window fixture.
#pragma once

#include "Game.h"
#include "GeneratedData.h"
#include "HeadlessWindowTest.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"

#include <gtest/gtest.h>

#include <string>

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
        gameType = gameCollector;
        skin = 0;
        soundOn = false;
        PrepareData();
        if (HasFatalFailure()) return;
        game = Keep(new OMorvaneWindow(nullptr));
        ASSERT_EQ(game->createFailed, 0);
        game->soundPlayer = [](const std::string&) {};
        PrepareGame();
        ASSERT_TRUE(game->Open());
    }

    // What a suite adds once the folder holds the data, and before the window opens.
    virtual void PrepareData() {}
    virtual void PrepareGame() {}

    SettingsGuard settings;
    ScratchFolder folder;
    OMorvaneWindow* game = nullptr;
};
