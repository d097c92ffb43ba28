// The program's command line: the options it knows, read into one value, the answers to --help,
// --version and a line it does not understand, and the scale of the windows chosen from the
// command line, the environment and the display.
#pragma once

#include <cstdio>
#include <string>

// The exit code when the command line is not understood: the game does not start.
constexpr int ExitBadCommandLine = 1;

struct CommandLine {
    int scale = 0;          // --scale N (1, 2 or 3); 0 when not given
    std::string dataFolder; // --data DIR as given; empty when not given
    bool help = false;      // --help or -h: print the help, start nothing
    bool version = false;   // --version: print the version, start nothing
    std::string error; // what is wrong with the line, for standard error; empty when all is well

    // True when the program answers the line and ends without starting the game.
    bool AnswersAlone() const { return help || version || !error.empty(); }
};

// Reads argv[1 ...] in order: "--scale N", "--scale=N", "--data DIR", "--data=DIR" (DIR must be
// a folder), "--help" or "-h" and "--version". --help and --version end the reading, as does the
// first argument that is not understood.
CommandLine ParseCommandLine(int argc, const char* const* argv);

// Prints the help or the version to out, or the error with a short usage to err, and returns the
// exit code: 0, or ExitBadCommandLine for an error. For a line whose AnswersAlone is true.
int AnswerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err);

// The window scale: the command line's when given, else MORVANE_SCALE's (environmentScale, may be
// null) when it is 1, 2 or 3, else the largest at which a window outerHeight pixels tall takes at
// most two thirds of the display's usable height. A bad environment value is reported in warning.
int ChooseWindowScale(int commandLineScale, const char* environmentScale, int usableHeight,
                      int outerHeight, std::string& warning);
