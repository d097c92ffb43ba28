// The program's entry point: chooses the language, reads the command line, chooses where the
// game's files are, refuses to start without a display, lets only one copy run (a second start
// brings the first one's window to the front), chooses the window scale, then hands over to the
// window sequence. Touches the translations and the platform's folders, display, scale, windows
// and single-copy checks.
#include "CommandLine.h"
#include "PlatformFolders.h"
#include "PlatformInstance.h"
#include "PlatformRaiseChannel.h"
#include "PlatformScale.h"
#include "PlatformShell.h"
#include "PlatformSignals.h"
#include "PlatformWindow.h"
#include "Translate.h"
#include "WindowSequence.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    // The end requests of a desktop or a terminal are taken by one thread from the start, before
    // any other thread exists; the window sequence decides what they do.
    PlatformSignals::HandleEndRequests({});
    // The language is chosen first, so that even the answers to the command line are translated;
    // the catalogues lie beside the data folder the game would choose without --data.
    Translate::Start(Translate::LocaleFolder(
        PlatformFolders::Choose(PlatformFolders::FromSystem({})).dataFolder));
    // --help, --version and a line that is not understood answer at once, also without a display.
    const CommandLine line = ParseCommandLine(argc, argv);
    if (line.AnswersAlone()) return AnswerCommandLine(line, stdout, stderr);
    const PlatformFolders::Choice folders =
        PlatformFolders::Choose(PlatformFolders::FromSystem(line.dataFolder));
    PlatformFolders::Use(folders);
    if (!line.dataFolder.empty()) Translate::Start(Translate::LocaleFolder(folders.dataFolder));

    // Windows that nobody can see would leave a game running with no way to end it.
    if (!PlatformShell::HasDisplay()) {
        std::fputs(Tr("morvane: no display to show the game on; set DISPLAY (or WAYLAND_DISPLAY), "
                      "or choose a video driver with SDL_VIDEODRIVER\n"),
                   stderr);
        return 1;
    }
    // Another running copy: its window comes to the front instead, and this copy says so and ends
    // as when the system window cannot be made.
    if (!PlatformInstance::IsOnlyInstance()) {
        const bool raised = PlatformRaiseChannel::Ask(PlatformRaiseChannel::DefaultPath());
        std::fputs(raised ? "morvane: the game is already running; its window is brought to the "
                            "front\n"
                          : "morvane: the game is already running\n",
                   stderr);
        return ExitCreateFailed;
    }
    // Later starts ask this copy, through a socket beside the lock, to show its window.
    static PlatformRaiseChannel raiseChannel(PlatformRaiseChannel::DefaultPath());
    raiseChannel.Listen([] { PlatformWindow::BringToFront(); });
    // Every window is enlarged by the same whole number, chosen before the first one is made.
    std::string warning;
    const int usableHeight = line.scale != 0 ? 0 : PlatformScale::UsableDisplayHeight();
    PlatformScale::Set(ChooseWindowScale(line.scale, std::getenv("MORVANE_SCALE"), usableHeight,
                                         GameWindowHeight, warning));
    if (!warning.empty()) std::fprintf(stderr, "morvane: %s\n", warning.c_str());
    return RunWindowSequence();
}
