// The names every dialog and the game window share: the window titles, the sound files and the
// caption and text colours (colour words 0x00BBGGRR). Constants only.
#pragma once

#include "Translate.h"

#include <cstdint>

// Window titles in UTF-8, marked for the catalogue and translated where a window sets its title
// (the bytes E2 80 93 are the en dash). The game window and the intro are "Morvane"; each dialog
// adds what it is, so the desktop's window list tells them apart.
constexpr const char* TitleGame = "Morvane";
constexpr const char* TitleRules = TrMark("Morvane \xe2\x80\x93 Rules");
constexpr const char* TitleOptions = TrMark("Morvane \xe2\x80\x93 Options");
constexpr const char* TitleQuit = TrMark("Morvane \xe2\x80\x93 Quit");
constexpr const char* TitleNewGame = TrMark("Morvane \xe2\x80\x93 New game");
constexpr const char* TitleResult = TrMark("Morvane \xe2\x80\x93 Result");
constexpr const char* TitleScores = TrMark("Morvane \xe2\x80\x93 Scores");
constexpr const char* TitleClearScores = TrMark("Morvane \xe2\x80\x93 Clear scores");
constexpr const char* TitleDiscard = TrMark("Morvane \xe2\x80\x93 Discard result");
constexpr const char* TitleAddress = TrMark("Morvane \xe2\x80\x93 Web page");
constexpr const char* TitleBoards = TrMark("Morvane \xe2\x80\x93 Boards");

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
