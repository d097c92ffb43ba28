// A fixture for the dialog windows: a scratch working folder with clip fixtures of known sizes, a
// plain opened window standing in for the game window, and helpers to click and read drawables.
#pragma once

#include "ClipWriter.h"
#include "OClip.h"
#include "OControl.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformFolders.h"
#include "PlatformLoop.h"
#include "PlatformSound.h"
#include "PlatformWindow.h"
#include "Settings.h"
#include "WindowDefaults.h"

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
        PlatformFolders::Use({.dataFolder = "", .scoresFile = "table.dat", .settingsFile = "state.dat"});
    }
    UserFilesAt(const UserFilesAt&) = delete;
    UserFilesAt& operator=(const UserFilesAt&) = delete;
};

// A clip of solid frames of the given sizes; stopAtEach puts a stop command after every frame.
inline void WriteClip(const std::string& path, const std::vector<std::pair<int, int>>& frameSizes,
                      bool stopAtEach = false) {
    ClipWriter clip(10);
    int32_t pixel = 0x305070;
    for (const auto& [w, h] : frameSizes) {
        const int image = clip.AddImage(ClipWriter::Image::Filled(w, h, pixel += 0x101010, 1));
        if (stopAtEach)
            clip.AddFrame(image, 0, 0, {ClipWriter::CommandStop});
        else
            clip.AddFrame(image);
    }
    ASSERT_TRUE(clip.WriteFile(path));
}

// A mono 16-bit WAV file of the given length in silence, long enough to still be playing when a
// test asks.
inline void WriteSilentWave(const std::string& path, int seconds) {
    const uint32_t rate = 22050, dataBytes = rate * 2 * static_cast<uint32_t>(seconds);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(v >> (8 * i)));
    };
    const auto put16 = [&](uint16_t v) {
        out.put(static_cast<char>(v));
        out.put(static_cast<char>(v >> 8));
    };
    out << "RIFF";
    put32(36 + dataBytes);
    out << "WAVEfmt ";
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(rate);
    put32(rate * 2);
    put16(2);
    put16(16);
    out << "data";
    put32(dataBytes);
    out << std::string(dataBytes, '\0');
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformLoop::Start());
        OWindow::SetFrameThreads(false);
        savedGameType = gameType;
        savedSkin = skin;
        savedSound = soundOn;
        // Hover sounds are not under test; keep the dummy audio device quiet.
        soundOn = false;
        previousFolder = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("morvane-dialogs-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "CLP");
        std::filesystem::create_directories(folder / "SKINS");
        std::filesystem::current_path(folder);
        for (int i = 0; i < 3; ++i)
            WriteClip("CLP/def_btn" + std::to_string(i) + ".clp", {{ButtonWidth, ButtonHeight}});

        WindowDefaults{.colour = 0x3c2814}.Apply();
    }

    void TearDown() override {
        PlatformSound::Stop();
        // Children first, as their frame threads would end them.
        for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
            if (OWindow::IsLiveWindow(*it)) {
                (*it)->Shutdown();
                (*it)->Destroy();
            }
        }
        PlatformLoop::PumpFor(0);
        OWindow::SetFrameThreads(true);
        gameType = savedGameType;
        skin = savedSkin;
        soundOn = savedSound;
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // A plain opened window in the game window's place.
    OWindow* OpenStandIn() {
        auto* w = new OWindow(nullptr);
        windows.push_back(w);
        EXPECT_EQ(w->createFailed, 0);
        EXPECT_TRUE(w->Open());
        return w;
    }

    // Builds a dialog over parent the way the game window does and opens it.
    template <class Dialog, class Setup>
    Dialog* OpenDialog(OWindow* parent, int w, int h, Setup setup) {
        nextWindowWidth = w;
        nextWindowHeight = h;
        auto* dialog = new Dialog(parent);
        windows.push_back(dialog);
        EXPECT_EQ(dialog->createFailed, 0);
        setup(dialog);
        EXPECT_TRUE(dialog->Open());
        dialog->FrameStep(1000);
        return dialog;
    }

    // A left click in the middle of a control, through the window's input routing. The first move
    // lets a control that holds the pointer see it leave, the second reaches the target.
    static void Click(OWindow* w, OGraph* control) {
        const int cx = control->winX + control->width / 2;
        const int cy = control->winY + control->height / 2;
        w->MouseMove(cx, cy);
        w->MouseMove(cx, cy);
        w->KeyDown(ButtonLeft, cx, cy);
        w->KeyUp(ButtonLeft, cx, cy);
    }

    // A key pressed and released through the window procedure, with the window layer's modifier
    // and repeat bits (ModifierShift ... KeyRepeat).
    static void PressKey(OWindow* w, int code, int flags = 0) {
        OWindow::WindowProc(w->systemWindow, PlatformKeyDown, code, flags);
        OWindow::WindowProc(w->systemWindow, PlatformKeyUp, code, flags & ~KeyRepeat);
    }

    // A typed character through the window procedure.
    static void TypeChar(OWindow* w, char ch) {
        OWindow::WindowProc(w->systemWindow, PlatformChar, static_cast<unsigned char>(ch), 0);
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

    // Whether the window's posted close request has been handled.
    static bool ClosedAfterPumping(OWindow* w) {
        return PlatformLoop::PumpUntil([w] { return w->closing.load(); }, 2000);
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

    std::vector<OWindow*> windows;
    std::filesystem::path previousFolder;
    std::filesystem::path folder;
    int32_t savedGameType = 1;
    int32_t savedSkin = 0;
    bool savedSound = true;
};

} // namespace dialogs_test
