// Tests of the shell services: address checks, opening an address through a stand-in xdg-open,
// the message box without a display, and the display check.
#include "EnvironmentGuard.h"
#include "PlatformShell.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

// The table fixes the rule by example: the scheme must be http or https in either letter case, a
// host must follow the two slashes, and a space, a control character or a byte outside ASCII
// anywhere refuses the whole address.
TEST(PlatformShellAddress, OnlyPlainHttpAndHttpsAddressesPass) {
    struct Case {
        std::string address;
        bool valid;
    };
    const Case cases[] = {
        {"http://www.example.com/games", true},
        {"https://example.com/cgi-bin/gameres.pl?e=012345678", true},
        {"HTTP://EXAMPLE.COM", true},
        {"http://example.com/a;b&c=$(d)'e'\"f\"", true}, // odd but inert: no shell sees it
        {"http://", false},
        {"https:///path", false},
        {"ftp://example.com", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"example.com", false},
        {"", false},
        {"-http://example.com", false},
        {" http://example.com", false},
        {"http://example.com/a b", false},
        {"http://example.com/\n--option", false},
        {"http://example.com/\t", false},
        {"http://example.com/\x7f", false},
        {std::string("http://example.com/\0x", 21), false},
        {"http://example.com/\xe9", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlatformShell::IsWebAddress(c.address), c.valid) << c.address;
}

// A stand-in xdg-open first on PATH writes its arguments, one per line, to a file.
class PlatformShellOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(scratch.path.empty());
        record = folder + "/arguments";
        std::ofstream script(folder + "/xdg-open");
        // The arguments go to a .part file that is renamed at the end, so a reader that sees the
        // record finds it complete. The leading ": >" creates the file even when there are no
        // arguments, so mv has something to move.
        script << "#!/bin/sh\n: > '" << record << ".part'\n"
               << "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << record << ".part'; done\n"
               << "mv '" << record << ".part' '" << record << "'\n";
        // Closing flushes the script to disk and ends the write access; Linux refuses to execute a
        // file that is still open for writing.
        script.close();
        std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
        const char* path = std::getenv("PATH");
        environment.Set("PATH", (folder + ":" + (path ? path : "/usr/bin:/bin")).c_str());
    }

    // The recorded arguments, once the stand-in has run (it is started in the background).
    std::optional<std::string> Recorded(std::chrono::milliseconds patience) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (std::chrono::steady_clock::now() < deadline) {
            if (std::filesystem::exists(record)) {
                std::ifstream in(record);
                std::stringstream text;
                text << in.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Nothing was recorded before the deadline. Callers that expect silence therefore wait out
        // the full patience.
        return std::nullopt;
    }

    EnvironmentGuard environment;
    ScratchFolder scratch{"shell"};
    // Initialised from scratch, so it must stay declared after it: members are initialised in
    // declaration order.
    const std::string folder = scratch.path.string();
    std::string record;
};

TEST_F(PlatformShellOpenTest, AddressReachesTheOpenerAsOneUntouchedArgument) {
    // A shell parsing this address would split it at the semicolon and the ampersand and expand
    // the ${IFS} and $(id) parts.
    const std::string address =
        "http://example.com/cgi-bin/gameres.pl?x=1;touch${IFS}pwned&e=$(id)";
    ASSERT_TRUE(PlatformShell::OpenWebAddress(address));
    const std::optional<std::string> arguments = Recorded(std::chrono::seconds(20));
    ASSERT_TRUE(arguments.has_value());
    EXPECT_EQ(*arguments, address + "\n");
    // The touch in the address would have created this file in the working directory.
    EXPECT_FALSE(std::filesystem::exists("pwned"));
}

// The opener's answer is the outcome: exit code 4 (no browser could be started) is a failure.
TEST_F(PlatformShellOpenTest, AnOpenerThatFindsNoBrowserIsAFailure) {
    struct Case {
        int exitCode;
        bool opened;
    };
    for (const Case c : {Case{4, false}, Case{3, false}, Case{0, true}}) {
        // Opening the stream truncates the recording script from SetUp, so this test checks only
        // the returned result.
        std::ofstream script(folder + "/xdg-open");
        script << "#!/bin/sh\nexit " << c.exitCode << "\n";
        script.close();
        std::filesystem::permissions(folder + "/xdg-open", std::filesystem::perms::owner_all);
        EXPECT_EQ(PlatformShell::OpenWebAddress("http://example.com/"), c.opened) << c.exitCode;
    }
    // No opener at all.
    environment.Set("PATH", folder.c_str());
    std::filesystem::remove(folder + "/xdg-open");
    EXPECT_FALSE(PlatformShell::OpenWebAddress("http://example.com/"));
}

TEST_F(PlatformShellOpenTest, RejectedAddressStartsNothing) {
    EXPECT_FALSE(PlatformShell::OpenWebAddress("file:///etc/passwd"));
    EXPECT_FALSE(PlatformShell::OpenWebAddress("http://example.com/\n-x"));
    EXPECT_FALSE(Recorded(std::chrono::milliseconds(300)).has_value());
}

TEST(PlatformShellDisplay, DisplayOrAnExplicitVideoDriverIsNeeded) {
    struct Case {
        const char* display;
        const char* wayland;
        const char* driver;
        bool expected;
    };
    // Variables that are set but empty count as no display, just like null ones. A named driver is
    // enough by itself, even dummy.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, false}, {"", "", "", false},
        {":0", nullptr, nullptr, true},     {nullptr, "wayland-0", nullptr, true},
        {nullptr, nullptr, "dummy", true},  {":99", nullptr, "x11", true},
    };
    for (const Case& c : cases) {
        EnvironmentGuard environment;
        // Each case sets all three variables, so the machine's own display settings cannot sway
        // the result.
        environment.Set("DISPLAY", c.display);
        environment.Set("WAYLAND_DISPLAY", c.wayland);
        environment.Set("SDL_VIDEODRIVER", c.driver);
        EXPECT_EQ(PlatformShell::HasDisplay(), c.expected)
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.driver ? c.driver : "-");
    }
}

TEST(PlatformShellMessageBox, FailsQuietlyWhereNobodyCouldCloseIt) {
    {
        EnvironmentGuard environment;
        environment.Set("DISPLAY", nullptr);
        environment.Set("WAYLAND_DISPLAY", nullptr);
        EXPECT_FALSE(PlatformShell::ShowMessageBox("", "Could not read clip"));
    }
    {
        // A display, but the headless driver asked for: still no box that would wait forever.
        EnvironmentGuard environment;
        // This display alone would satisfy HasDisplay, as would the dummy driver, so the message
        // box has to apply a stricter test than that check.
        environment.Set("DISPLAY", ":0");
        environment.Set("SDL_VIDEODRIVER", "dummy");
        EXPECT_FALSE(PlatformShell::ShowMessageBox("", "Could not read clip"));
    }
}

} // namespace
