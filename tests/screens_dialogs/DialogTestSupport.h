// A fixture for the dialog windows: a scratch working folder with clip fixtures of known sizes, a
// plain opened window standing in for the game window, and helpers to click and read drawables.
#pragma once

#include "ClipWriter.h"
#include "HeadlessWindowTest.h"
#include "OClip.h"
#include "OControl.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformFolders.h"
#include "PlatformLoop.h"
#include "PlatformSound.h"
#include "PlatformWindow.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "SolidClip.h"
#include "WaveFile.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

namespace dialogs_test {

constexpr int ButtonWidth = 90, ButtonHeight = 36;

// Puts the score table and the settings at the given paths, as start-up does for an installed
// game, and back into the working directory when the scope ends.
class UserFilesAt {
  public:
    UserFilesAt(const std::string& scores, const std::string& settings) {
        PlatformFolders::Use({.dataFolder = "", .scoresFile = scores, .settingsFile = settings});
    }
    ~UserFilesAt() {
        PlatformFolders::Use(
            {.dataFolder = "", .scoresFile = "table.dat", .settingsFile = "state.dat"});
    }
    UserFilesAt(const UserFilesAt&) = delete;
    UserFilesAt& operator=(const UserFilesAt&) = delete;
};

// A clip of solid frames of the given sizes; stopAtEach puts a stop command after every frame.
inline void WriteClip(const std::string& path, const std::vector<std::pair<int, int>>& frameSizes,
                      bool stopAtEach = false) {
    ASSERT_TRUE(WriteSizedClip(path, frameSizes, 0x406080, 0x101010, 10, stopAtEach));
}

// Also the fixture of the scores suite, which names its own folder and keeps its button looks
// still.
class DialogTest : public HeadlessWindowTest {
  protected:
    explicit DialogTest(const char* folderName = "dialogs", float looksFrameRate = 10)
        : HeadlessWindowTest({.colour = 0x3c2814}), folder(folderName),
          buttonLooksFrameRate(looksFrameRate) {}

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        // Hover sounds are not under test; keep the dummy audio device quiet.
        soundOn = false;
        folder.Enter();
        std::filesystem::create_directories("CLP");
        std::filesystem::create_directories("SKINS");
        ASSERT_TRUE(
            WriteDefaultButtonLooks(ButtonWidth, ButtonHeight, 0x406080, buttonLooksFrameRate));
    }

    void TearDown() override {
        PlatformSound::Stop();
        HeadlessWindowTest::TearDown();
    }

    // A plain opened window in the game window's place.
    OWindow* OpenStandIn() {
        auto* w = new OWindow(nullptr, defaults.Description());
        windows.push_back(w);
        EXPECT_EQ(w->createFailed, 0);
        EXPECT_TRUE(w->Open());
        return w;
    }

    // Builds a dialog over parent the way the game window does and opens it.
    template <class Dialog, class Setup>
    Dialog* OpenDialog(OWindow* parent, int w, int h, Setup setup) {
        auto* dialog = new Dialog(parent, parent->Description().Sized(w, h));
        windows.push_back(dialog);
        EXPECT_EQ(dialog->createFailed, 0);
        setup(dialog);
        EXPECT_TRUE(dialog->Open());
        dialog->FrameStep(1000);
        return dialog;
    }

    // Whether moving the pointer onto a control starts a sound; the sound is stopped again after.
    static bool HoverPlaysSound(OWindow* w, OGraph* control) {
        PlatformSound::Stop();
        w->MouseMove(1, 1);
        w->MouseMove(1, 1);
        const int cx = control->winX + control->width / 2;
        const int cy = control->winY + control->height / 2;
        w->MouseMove(cx, cy);
        w->MouseMove(cx, cy);
        const bool playing = PlatformSound::IsPlaying();
        PlatformSound::Stop();
        w->MouseMove(1, 1);
        return playing;
    }

    // A word drawable's characters without the space the paragraph writer keeps after it.
    static std::string WordOf(const OText* text) {
        std::string chars = text->chars;
        while (!chars.empty() && chars.back() == ' ')
            chars.pop_back();
        return chars;
    }

    // The words of every text drawable of the window, in the order they were added.
    static std::vector<std::string> Words(const OWindow* w) {
        std::vector<std::string> words;
        for (OGraph* g : w->graphs)
            if (auto* text = dynamic_cast<OText*>(g); text != nullptr && IsLive(text))
                words.push_back(WordOf(text));
        return words;
    }

    // The first word drawable with these characters, or null.
    static OText* FindWord(const OWindow* w, const std::string& word) {
        for (OGraph* g : w->graphs)
            if (auto* text = dynamic_cast<OText*>(g); text != nullptr && WordOf(text) == word)
                return text;
        return nullptr;
    }

    // The clips of the window that are neither controls nor texts.
    static std::vector<OClip*> PlainClips(const OWindow* w) {
        std::vector<OClip*> clips;
        for (OGraph* g : w->graphs)
            if (auto* clip = dynamic_cast<OClip*>(g);
                clip != nullptr && dynamic_cast<OControl*>(g) == nullptr)
                clips.push_back(clip);
        return clips;
    }

    SettingsGuard settings;
    ScratchFolder folder;
    float buttonLooksFrameRate;
    // The run's results, for the windows that keep or save them.
    ResultsSession results;
};

} // namespace dialogs_test
