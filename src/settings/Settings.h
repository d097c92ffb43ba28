// The settings the game remembers between runs (game type, skin, sound) and their file state.dat,
// and the animation setting in its own plain file beside it. Needs no window: reads and writes
// only the files it is given.
#pragma once

#include "GameType.h"

#include <cstdint>
#include <string>
#include <string_view>

// The game type of the next game; state.dat keeps its number.
extern GameType gameType;
// The board skin 0 .. maxSkin, the file SKINS/<skin>.clp.
extern std::int32_t skin;
// The highest skin number: the options window lists skins 0 ... maxSkin, and a saved skin beyond
// it falls back to 0.
constexpr std::int32_t maxSkin = 6;
// A skin file shows each of the five square colours in two frames (normal, lit), so a usable one
// has exactly ten.
constexpr std::int32_t SkinFrames = 10;
extern bool soundOn;
// Whether the board, the blink and the intro move (true) or show each change at once (false).
// Kept in a file of its own beside state.dat, whose format stays as it is.
extern bool animationsOn;

// Reads the settings from the sealed file. A missing or unreadable file leaves them as they are;
// a damaged one is parsed as far as it goes, and out-of-range values fall back to the defaults.
// First removes what saves killed midway left behind.
void LoadState(const std::string& fileName = "state.dat");
// Writes the three current settings; returns false, leaving the old file as it was, when the file
// cannot be replaced. A damaged or unreadable file is kept beside it first (WriteSealedFile).
bool SaveState(const std::string& fileName = "state.dat");

// The plain text of state.dat for the current settings: each value followed by a TAB.
std::string StateText();
// Applies the plain text of state.dat to the settings, as LoadState does with the file's text.
void ApplyStateText(std::string_view text);

// The animation setting's file, animations.txt in the folder of the given state.dat.
std::string AnimationSettingFile(const std::string& stateFile);
// The file's text for the current setting: "animations on" or "animations off" and a line end.
std::string AnimationSettingText();
// Reads the animation setting. A missing or unreadable file, or one that says neither "on" nor
// "off", leaves the setting as it is.
void LoadAnimationSetting(const std::string& fileName);
// Writes the animation setting; returns false, leaving the old file as it was, when the file
// cannot be replaced. A file that did not read as a setting is kept beside it first.
bool SaveAnimationSetting(const std::string& fileName);
