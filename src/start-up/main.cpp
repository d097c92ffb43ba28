// The program's entry point: refuses to start without a display, lets only one copy run, then
// hands over to the window sequence. Touches the platform's display and single-copy checks.
#include "PlatformInstance.h"
#include "PlatformShell.h"
#include "WindowSequence.h"

#include <cstdio>

int main() {
    // Windows that nobody can see would leave a game running with no way to end it.
    if (!PlatformShell::HasDisplay()) {
        std::fputs("morvane: no display to show the game on; set DISPLAY (or WAYLAND_DISPLAY), or "
                   "choose a video driver with SDL_VIDEODRIVER\n",
                   stderr);
        return 1;
    }
    // Another running copy: end quietly, as when the system window cannot be made.
    if (!PlatformInstance::IsOnlyInstance()) return ExitCreateFailed;
    return RunWindowSequence();
}
