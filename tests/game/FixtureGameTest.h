// FixtureGameTest, the fixture of the game suites on the fixture clips: the clips written into a
// scratch working folder, Collector on skin 0 with the settings restored afterwards, the game
// window's background colour, and the game window the test opened ended with its last dialog.
#pragma once

#include "Game.h"
#include "GameTestSupport.h"
#include "HeadlessWindowTest.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"

#include <gtest/gtest.h>

#include <cstdint>

class FixtureGameTest : public HeadlessWindowTest {
  protected:
    FixtureGameTest(const char* folderName, bool sound)
        : HeadlessWindowTest({.colour = 0x3c2814}), folder(folderName), soundSetting(sound) {}

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        folder.Enter();
        WriteFixtureClips();
        gameType = GameType::Collector;
        skin = 0;
        soundOn = soundSetting;
    }

    void TearDown() override {
        if (game != nullptr) Keep(game->LastChild());
        HeadlessWindowTest::TearDown();
    }

    // One frame of the game's 12 a second, on the test's own clock.
    void Frame() {
        now += 84;
        game->FrameStep(now);
    }

    SettingsGuard settings;
    ScratchFolder folder;
    ResultsSession results;
    OMorvaneWindow* game = nullptr;
    uint32_t now = 1000;

  private:
    bool soundSetting;
};
