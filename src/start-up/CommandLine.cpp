// Reading the command line and choosing the window scale; the display's height comes from the
// caller, so both are plain functions of their arguments.
#include "CommandLine.h"

#include "PlatformScale.h"

#include <cstring>

namespace {

bool ReadScale(const char* text, CommandLine& line) {
    line.scale = PlatformScale::Parse(text);
    if (line.scale != 0) return true;
    line.error =
        std::string("--scale takes 1, 2 or 3, not '") + (text != nullptr ? text : "") + "'";
    return false;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--scale") == 0) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                line.error = "--scale needs a value: 1, 2 or 3";
                return line;
            }
            if (!ReadScale(argv[++i], line)) return line;
        } else if (std::strncmp(argument, "--scale=", 8) == 0) {
            if (!ReadScale(argument + 8, line)) return line;
        } else {
            line.error = std::string("unknown argument '") + argument + "'";
            return line;
        }
    }
    return line;
}

int ChooseWindowScale(int commandLineScale, const char* environmentScale, int usableHeight,
                      int outerHeight, std::string& warning) {
    warning.clear();
    if (commandLineScale >= 1 && commandLineScale <= PlatformScale::Largest)
        return commandLineScale;
    if (environmentScale != nullptr && environmentScale[0] != 0) {
        const int scale = PlatformScale::Parse(environmentScale);
        if (scale != 0) return scale;
        warning = std::string("MORVANE_SCALE takes 1, 2 or 3, not '") + environmentScale +
                  "'; choosing from the display";
    }
    return PlatformScale::ForDisplay(usableHeight, outerHeight);
}
