// Helpers of the intro and rules window suites: a scratch folder with clip fixtures that becomes
// the working directory for one test, and solid-colour clips of a chosen size.
#pragma once

#include "ClipWriter.h"
#include "OWindow.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// A clip of one w x h frame in one colour (0x00RRGGBB), keyed on a value no pixel has.
inline bool WriteSolidClip(const std::string& path, int32_t w, int32_t h, uint32_t rgb) {
    std::vector<uint8_t> bgr;
    for (int32_t i = 0; i < w * h; ++i) {
        bgr.push_back(uint8_t(rgb));
        bgr.push_back(uint8_t(rgb >> 8));
        bgr.push_back(uint8_t(rgb >> 16));
    }
    ClipWriter clip(10);
    clip.AddFrame(clip.AddImage(ClipWriter::Image::Bgr24(w, h, std::move(bgr), 0x01000000)));
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return clip.WriteFile(path);
}

// Runs each test in a fresh scratch folder (the working directory) with windows built without
// frame threads.
class ScratchFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        OWindow::SetFrameThreads(false);
        previousFolder = std::filesystem::current_path();
        folder = std::filesystem::temp_directory_path() /
                 ("morvane-intro-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder / "CLP");
        std::filesystem::current_path(folder);
    }

    void TearDown() override {
        std::filesystem::current_path(previousFolder);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }

    // Ends a window built for a test the way its frame thread would.
    static void End(OWindow* w) {
        if (w == nullptr) return;
        w->Shutdown();
        w->Destroy();
    }

    std::filesystem::path folder;
    std::filesystem::path previousFolder;
};
