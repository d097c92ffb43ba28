// Fixture clips of the game window suites, written into the current folder: default buttons, the
// window buttons at different widths, the digit square and seven skins of which two are wrong.
#pragma once

#include "ClipWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

constexpr int HelpWidth = 20, DownWidth = 26, CloseWidth = 34, TopButtonHeight = 18;
constexpr int CommandWidth = 90, CommandHeight = 36;

// A clip of frameCount solid w x h frames at 10 frames a second.
inline void WriteClip(const std::string& path, int frameCount, int w, int h, int32_t firstPixel) {
    ClipWriter clip(10);
    for (int i = 0; i < frameCount; ++i)
        clip.AddFrame(clip.AddImage(ClipWriter::Image::Filled(w, h, firstPixel + i * 0x081008, 1)));
    ASSERT_TRUE(clip.WriteFile(path));
}

inline void WriteFixtureClips() {
    std::filesystem::create_directories("CLP");
    std::filesystem::create_directories("SKINS");
    for (int i = 0; i < 3; ++i)
        WriteClip("CLP/def_btn" + std::to_string(i) + ".clp", 1, CommandWidth, CommandHeight,
                  0x404040);
    WriteClip("CLP/help.clp", 1, HelpWidth, TopButtonHeight, 0x202020);
    WriteClip("CLP/down.clp", 1, DownWidth, TopButtonHeight, 0x202020);
    WriteClip("CLP/close.clp", 1, CloseWidth, TopButtonHeight, 0x202020);
    WriteClip("CLP/bl_sq.clp", 1, 30, 40, 0x202020);
    // Skins 0 ... 3 and 6 are good; 4 has 12 frames and 5 has 8.
    for (int s : {0, 1, 2, 3, 6})
        WriteClip("SKINS/" + std::to_string(s) + ".clp", 10, 32, 32, 0x100000 * (s + 1));
    WriteClip("SKINS/4.clp", 12, 32, 32, 0x505050);
    WriteClip("SKINS/5.clp", 8, 32, 32, 0x505050);
}
