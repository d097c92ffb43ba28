// The command line: --scale, --data, --help and --version, the answers printed for a line the
// game does not start with and their exit codes, and the choice of the window scale from the
// command line, MORVANE_SCALE and the display's usable height.
#include "CommandLine.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

CommandLine Parse(std::vector<const char*> arguments) {
    arguments.insert(arguments.begin(), "morvane");
    return ParseCommandLine(static_cast<int>(arguments.size()), arguments.data());
}

TEST(CommandLine, ReadsTheScaleInBothSpellings) {
    struct Case {
        std::vector<const char*> arguments;
        int scale;
        bool ok;
    };
    const Case cases[] = {
        {{}, 0, true},
        {{"--scale", "2"}, 2, true},
        {{"--scale=3"}, 3, true},
        {{"--scale", "1", "--scale=2"}, 2, true}, // the last one counts
        {{"--scale"}, 0, false},
        {{"--scale", "4"}, 0, false},
        {{"--scale", "0"}, 0, false},
        {{"--scale=2x"}, 0, false},
        {{"--scale="}, 0, false},
        {{"--scale", "-1"}, 0, false},
        {{"--bogus"}, 0, false},
        {{"2"}, 0, false},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.arguments)
            shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.error.empty(), c.ok) << line.error;
        if (c.ok) {
            EXPECT_EQ(line.scale, c.scale);
        }
    }
}

TEST(CommandLine, ReadsTheDataFolderHelpAndVersion) {
    const ScratchFolder scratch("command-line");
    const std::string folder = scratch.path.string();
    const std::string joined = "--data=" + folder;
    struct Case {
        std::vector<const char*> arguments;
        std::string dataFolder;
        bool help, version;
        std::string error; // a part of the message; empty when the line is good
    };
    const Case cases[] = {
        {{"--data", folder.c_str()}, folder, false, false, ""},
        {{joined.c_str()}, folder, false, false, ""},
        {{"--data", "/", "--scale", "2", "--data", folder.c_str()}, folder, false, false, ""},
        {{"--help"}, "", true, false, ""},
        {{"-h"}, "", true, false, ""},
        {{"--version"}, "", false, true, ""},
        {{"--help", "--bogus"}, "", true, false, ""}, // the help ends the reading
        {{"--bogus", "--help"}, "", false, false, "unknown argument '--bogus'"},
        {{"--data"}, "", false, false, "--data needs a folder"},
        {{"--data="}, "", false, false, "no folder ''"},
        {{"--data", "/no/such/folder"}, "", false, false, "no folder '/no/such/folder'"},
        {{"--data", "/etc/passwd"}, "", false, false, "no folder '/etc/passwd'"},
        {{""}, "", false, false, "unknown argument ''"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const char* a : c.arguments)
            shown += std::string("[") + a + "] ";
        SCOPED_TRACE(shown);
        const CommandLine line = Parse(c.arguments);
        EXPECT_EQ(line.dataFolder, c.dataFolder);
        EXPECT_EQ(line.help, c.help);
        EXPECT_EQ(line.version, c.version);
        EXPECT_EQ(line.AnswersAlone(), c.help || c.version || !c.error.empty());
        if (c.error.empty())
            EXPECT_EQ(line.error, "");
        else
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
    }
}

// Everything written to a temporary stream.
std::string Contents(std::FILE* stream) {
    std::string text;
    std::rewind(stream);
    for (int c; (c = std::fgetc(stream)) != EOF;)
        text += static_cast<char>(c);
    return text;
}

TEST(CommandLine, AnswersGoToTheRightStreamWithTheirExitCodes) {
    struct Case {
        std::vector<const char*> arguments;
        int code;
        const char* out; // a part of standard output; empty: nothing at all
        const char* err; // a part of standard error; empty: nothing at all
    };
    const Case cases[] = {
        {{"--help"}, 0, "usage: morvane [--data DIR] [--scale N] [--help] [--version]\n", ""},
        {{"--version"}, 0, "morvane " MORVANE_VERSION "\n", ""},
        {{"--fullscreen"},
         ExitBadCommandLine,
         "",
         "morvane: unknown argument '--fullscreen'\nusage: morvane"},
        {{"--scale", "9"}, ExitBadCommandLine, "", "--scale takes 1, 2 or 3, not '9'"},
    };
    EXPECT_EQ(ExitBadCommandLine, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.front());
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        ASSERT_NE(out, nullptr);
        ASSERT_NE(err, nullptr);
        EXPECT_EQ(AnswerCommandLine(Parse(c.arguments), out, err), c.code);
        const std::string outText = Contents(out), errText = Contents(err);
        std::fclose(out);
        std::fclose(err);
        if (*c.out == '\0')
            EXPECT_EQ(outText, "");
        else
            EXPECT_NE(outText.find(c.out), std::string::npos) << outText;
        if (*c.err == '\0')
            EXPECT_EQ(errText, "");
        else
            EXPECT_NE(errText.find(c.err), std::string::npos) << errText;
    }
}

TEST(CommandLine, ScaleComesFromTheLineThenTheEnvironmentThenTheDisplay) {
    struct Case {
        int commandLine;
        const char* environment;
        int usableHeight;
        int scale;
        bool warned;
    };
    // The game window is 490 pixels tall: 2 fits two thirds of 1470 or more, 3 of 2205 or more.
    const Case cases[] = {
        {0, nullptr, 2160, 2, false}, // a 3840 x 2160 display
        {0, nullptr, 1024, 1, false}, // 1280 x 1024
        {0, nullptr, 1469, 1, false}, {0, nullptr, 1470, 2, false}, {0, nullptr, 2204, 2, false},
        {0, nullptr, 2205, 3, false}, {0, nullptr, 4320, 3, false}, // never beyond 3
        {0, nullptr, 0, 1, false},                                  // no display height known
        {0, "3", 1024, 3, false},     {0, "", 2160, 2, false},      // empty: as if not set
        {0, "5", 2160, 2, true}, // out of range: warned, chosen from the display
        {0, "two", 1024, 1, true},    {1, "3", 2160, 1, false}, // the command line wins
        {3, nullptr, 600, 3, false},                            // also when the window will not fit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.commandLine << " " << (c.environment ? c.environment : "(unset)") << " "
                     << c.usableHeight);
        std::string warning;
        EXPECT_EQ(ChooseWindowScale(c.commandLine, c.environment, c.usableHeight, 490, warning),
                  c.scale);
        EXPECT_EQ(!warning.empty(), c.warned) << warning;
    }
}

} // namespace
