// The command line's --scale option and the choice of the window scale from the command line,
// MORVANE_SCALE and the display's usable height.
#include "CommandLine.h"

#include <gtest/gtest.h>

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
