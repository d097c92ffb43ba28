// The program's command line: the options it knows, read into one value, and the scale of the
// windows chosen from the command line, the environment and the display.
#pragma once

#include <string>

// The exit code when the command line is not understood: the game does not start.
constexpr int ExitBadCommandLine = 2;

struct CommandLine {
    int scale = 0;     // --scale N (1, 2 or 3); 0 when not given
    std::string error; // what is wrong with the line, for standard error; empty when all is well
};

// Reads argv[1 ...]: "--scale N" or "--scale=N".
CommandLine ParseCommandLine(int argc, const char* const* argv);

// The window scale: the command line's when given, else MORVANE_SCALE's (environmentScale, may be
// null) when it is 1, 2 or 3, else the largest at which a window outerHeight pixels tall takes at
// most two thirds of the display's usable height. A bad environment value is reported in warning.
int ChooseWindowScale(int commandLineScale, const char* environmentScale, int usableHeight,
                      int outerHeight, std::string& warning);
