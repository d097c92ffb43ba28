// The names every dialog and the game window share: the sound files and the caption and text
// colours (colour words 0x00BBGGRR). Constants only.
#pragma once

#include <cstdint>

// Sound files, played only while soundOn is set.
constexpr const char* SoundOver = "WAV\\over.wav";
constexpr const char* SoundCheck = "WAV\\check.wav";
constexpr const char* SoundDelete = "WAV\\del.wav";
constexpr const char* SoundCongratulate = "WAV\\congr.wav";
constexpr const char* SoundEnd = "WAV\\end.wav";

// Colours of captions and texts.
constexpr uint32_t ColourWhite = 0xFFFFFF;
constexpr uint32_t ColourYellow = 0x00FFFF;
constexpr uint32_t ColourRed = 0x0000FF;
constexpr uint32_t ColourBlue = 0xFF0000;
constexpr uint32_t ColourDarkBlue = 0xC80000;
constexpr uint32_t ColourBlack = 0x000000;
