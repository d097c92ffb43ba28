// Fixture clips of the game window suites, written into the current folder: default buttons, the
// window buttons at different widths, the digit square and seven skins of which two are wrong; and
// small fixed boards put in place of a game's.
#pragma once

#include "BoardTestSupport.h"
#include "Game.h"
#include "SolidClip.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>

constexpr int HelpWidth = 20, DownWidth = 26, CloseWidth = 34, TopButtonHeight = 18;
constexpr int CommandWidth = 90, CommandHeight = 36;

// A clip of frameCount solid w x h frames at 10 frames a second.
inline void WriteClip(const std::string& path, int frameCount, int w, int h, int32_t firstPixel) {
    const std::vector<std::pair<int, int>> sizes(static_cast<size_t>(frameCount), {w, h});
    ASSERT_TRUE(WriteSizedClip(path, sizes, static_cast<uint32_t>(firstPixel), 0x081008));
}

inline void WriteFixtureClips() {
    std::filesystem::create_directories("CLP");
    std::filesystem::create_directories("SKINS");
    ASSERT_TRUE(WriteDefaultButtonLooks(CommandWidth, CommandHeight, 0x404040));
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

// Puts a board drawn as bottom rows (BoardFromRows) in place of the game's, keeping the game's
// bounds, and shows it with its status.
inline void UseBoard(OMorvaneWindow* game, const std::vector<std::string>& bottomRows) {
    Node stored = game->State().live;
    stored.board = BoardFromRows(bottomRows);
    game->RestoreBoard(stored);
    game->UpdateStatus();
}
