// The start-up sequence: the intro window, then the game window, and the one message loop of the
// process until the game window ends it. Touches the engine, the intro and game windows and the
// platform's loop and message box.
#pragma once

#include "Translate.h"

// Stages of the sequence.
constexpr int StageIntro = 0;
constexpr int StageGame = 1;
constexpr int StageEnded = 2;

// Exit codes of the sequence besides the quit request's own code (0 when the game window ends).
constexpr int ExitLoadFailed = 1;   // allocating a window or loading its content failed
constexpr int ExitCreateFailed = 2; // a system window could not be made, or another copy runs

// The game window's outer size in unscaled pixels.
constexpr int GameWindowWidth = 710;
constexpr int GameWindowHeight = 490;

// The message shown when a window's content cannot be loaded.
constexpr const char* ClipErrorText = TrMark("Could not read clip");

// Builds the intro, runs the loop and returns the process's exit code. The display and the
// single-copy checks come before it (see main).
int RunWindowSequence();
