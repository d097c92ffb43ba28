// The names every dialog and the game window share: the window titles, the sound files and the
// caption and text colours (colour words 0x00BBGGRR). Constants only.
#pragma once

#include <cstdint>

// Window titles, Windows-1252 like every text of the game (0x96 is the en dash). The game window
// and the intro are "Morvane"; each dialog adds what it is, so the desktop's window list tells
// them apart.
constexpr const char* TitleGame = "Morvane";
constexpr const char* TitleRules = "Morvane \x96 Rules";
constexpr const char* TitleOptions = "Morvane \x96 Options";
constexpr const char* TitleQuit = "Morvane \x96 Quit";
constexpr const char* TitleNewGame = "Morvane \x96 New game";
constexpr const char* TitleResult = "Morvane \x96 Result";
constexpr const char* TitleScores = "Morvane \x96 Scores";
constexpr const char* TitleClearScores = "Morvane \x96 Clear scores";
constexpr const char* TitleDiscard = "Morvane \x96 Discard result";
constexpr const char* TitleAddress = "Morvane \x96 Web page";
constexpr const char* TitleBoards = "Morvane \x96 Boards";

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
