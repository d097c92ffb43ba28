// Reading the command line, the texts of --help, --version and a wrong line, and choosing the
// window scale; the display's height comes from the caller, so all are plain functions of their
// arguments.
#include "CommandLine.h"

#include "PlatformScale.h"
#include "Translate.h"

#include <cstring>
#include <filesystem>

namespace {

// Translators: the option names stay as they are; DIR and N may be translated.
constexpr const char* UsageLine =
    TrMark("usage: morvane [--data DIR] [--scale N] [--help] [--version]\n");

// Translators: keep the option names, the file names and the variable names as they are.
constexpr const char* HelpText =
    TrMark("A tile puzzle game: take out blocks of two or more squares of one colour.\n"
           "\n"
           "  --data DIR   read the game's clips, skins and sounds from DIR\n"
           "  --scale N    show every window N times larger (1, 2 or 3)\n"
           "  --help       show this help and exit\n"
           "  --version    show the version and exit\n"
           "\n"
           "Without --data the game reads its data from the working directory when that holds\n"
           "it, and keeps table.dat and state.dat there too; otherwise it reads the installed\n"
           "data and keeps the scores in $XDG_DATA_HOME/morvane (~/.local/share/morvane) and\n"
           "the settings in $XDG_CONFIG_HOME/morvane (~/.config/morvane).\n");

// Parse's 0 marks a failure and is stored all the same, so a bad value also wipes the scale that
// an earlier --scale had set.
bool ReadScale(const char* text, CommandLine& line) {
    line.scale = PlatformScale::Parse(text);
    if (line.scale != 0) return true;
    line.error =
        Translate::Format(Tr("--scale takes 1, 2 or 3, not '%s'"), text != nullptr ? text : "");
    return false;
}

// The text must not be null, as it is dereferenced at once. On failure dataFolder keeps its
// earlier value.
bool ReadDataFolder(const char* text, CommandLine& line) {
    // With an error code, is_directory returns false instead of throwing, so a path that cannot be
    // examined is reported like a missing folder.
    std::error_code ignored;
    // "--data=" arrives here as an empty text and is refused before the file system is asked.
    if (*text != '\0' && std::filesystem::is_directory(text, ignored)) {
        line.dataFolder = text;
        return true;
    }
    line.error = Translate::Format(Tr("--data: no folder '%s'"), text);
    return false;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Index 0 is the program's name. Options apply in order, so a repeated one overrides the
    // earlier value.
    for (int i = 1; i < argc && argv[i] != nullptr; ++i) {
        const char* argument = argv[i];
        if (std::strcmp(argument, "--help") == 0 || std::strcmp(argument, "-h") == 0) {
            line.help = true;
            // Returning here leaves the rest unread: "--help --bogus" shows the help, while
            // "--bogus --help" is an error.
            return line;
        }
        if (std::strcmp(argument, "--version") == 0) {
            line.version = true;
            return line;
        }
        if (std::strcmp(argument, "--scale") == 0) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                line.error = Tr("--scale needs a value: 1, 2 or 3");
                return line;
            }
            // The increment consumes the value, so the loop goes on with the argument after it.
            // The next argument is taken whatever it looks like: in "--scale --help" the text
            // "--help" is read as the scale.
            if (!ReadScale(argv[++i], line)) return line;
        } else if (std::strncmp(argument, "--scale=", 8) == 0) {
            // 8 is the length of "--scale=", so "--scale=2" passes on "2".
            if (!ReadScale(argument + 8, line)) return line;
        } else if (std::strcmp(argument, "--data") == 0) {
            if (i + 1 >= argc || argv[i + 1] == nullptr) {
                line.error = Tr("--data needs a folder");
                return line;
            }
            if (!ReadDataFolder(argv[++i], line)) return line;
        } else if (std::strncmp(argument, "--data=", 7) == 0) {
            if (!ReadDataFolder(argument + 7, line)) return line;
        } else {
            line.error = Translate::Format(Tr("unknown argument '%s'"), argument);
            return line;
        }
    }
    return line;
}

int AnswerCommandLine(const CommandLine& line, std::FILE* out, std::FILE* err) {
    // The parser returns at the first error, so an error never comes together with help or
    // version.
    if (!line.error.empty()) {
        std::fprintf(err, "morvane: %s\n", line.error.c_str());
        std::fputs(Tr(UsageLine), err);
        std::fputs(Tr("Try 'morvane --help' for more.\n"), err);
        return ExitBadCommandLine;
    }
    if (line.help) {
        std::fputs(Tr(UsageLine), out);
        std::fputs(Tr(HelpText), out);
    } else if (line.version) {
        // The version is joined to the text at compile time, so MORVANE_VERSION must be a string
        // literal.
        std::fputs("morvane " MORVANE_VERSION "\n", out);
    }
    return 0;
}

int ChooseWindowScale(int commandLineScale, const char* environmentScale, int usableHeight,
                      int outerHeight, std::string& warning) {
    // Cleared before any return, so a warning from an earlier call cannot survive.
    warning.clear();
    // 0, meaning not given, falls through to the environment, as does a value out of range.
    if (commandLineScale >= 1 && commandLineScale <= PlatformScale::Largest)
        return commandLineScale;
    // An empty variable counts as unset and brings no warning.
    if (environmentScale != nullptr && environmentScale[0] != 0) {
        const int scale = PlatformScale::Parse(environmentScale);
        if (scale != 0) return scale;
        // Unlike a bad --scale, a bad variable does not stop the program: the warning is set and
        // the display decides.
        warning = Translate::Format(Tr("MORVANE_SCALE takes 1, 2 or 3, not '%s'; choosing from "
                                       "the display"),
                                    environmentScale);
    }
    return PlatformScale::ForDisplay(usableHeight, outerHeight);
}
