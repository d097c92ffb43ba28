// The program's entry point: reads the command line, chooses where the game's files are, refuses
// to start without a display, lets only one copy run, chooses the window scale, then hands over
// to the window sequence. Touches the platform's folders, display, scale and single-copy checks.
#include "CommandLine.h"
#include "PlatformFolders.h"
#include "PlatformInstance.h"
#include "PlatformScale.h"
#include "PlatformShell.h"
#include "PlatformSignals.h"
#include "WindowSequence.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The end requests of a desktop or a terminal are taken by one thread from the start, before
    // any other thread exists; the window sequence decides what they do.
    PlatformSignals::HandleEndRequests({});
    // --help, --version and a line that is not understood answer at once, also without a display.
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.AnswersAlone()) return AnswerCommandLine(line, stdout, stderr);
    PlatformFolders::Use(PlatformFolders::Choose(PlatformFolders::FromSystem(line.dataFolder)));

    // Windows that nobody can see would leave a game running with no way to end it.
    if (!PlatformShell::HasDisplay()) {
        std::fputs("morvane: no display to show the game on; set DISPLAY (or WAYLAND_DISPLAY), or "
                   "choose a video driver with SDL_VIDEODRIVER\n",
                   stderr);
        return 1;
    }
    // Another running copy: end quietly, as when the system window cannot be made.
    if (!PlatformInstance::IsOnlyInstance()) return ExitCreateFailed;
    // Every window is enlarged by the same whole number, chosen before the first one is made.
    std::string warning;
    const int usableHeight = line.scale != 0 ? 0 : PlatformScale::UsableDisplayHeight();
    PlatformScale::Set(ChooseWindowScale(line.scale, std::getenv("MORVANE_SCALE"), usableHeight,
                                         GameWindowHeight, warning));
    if (!warning.empty()) std::fprintf(stderr, "morvane: %s\n", warning.c_str());
    return RunWindowSequence();
}
