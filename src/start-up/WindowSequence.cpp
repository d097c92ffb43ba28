// The start-up sequence: builds the intro, runs the message loop and, after every pass, moves on
// from the intro to the game window and from the game window to its end. Touches the engine, the
// intro and game windows and the platform's loop and message box.
#include "WindowSequence.h"

#include "Game.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformShell.h"
#include "Wndintro.h"

#include <new>

namespace {

constexpr uint32_t WindowColour = 0xffc0c0;
// Centred on the screen, horizontally and vertically.
constexpr int CentrePlacement = 15;

void ShowClipError() {
    PlatformShell::ShowMessageBox("", ClipErrorText);
}

// Constructs a top-level window of type W with the given next-window settings; null when
// allocation failed.
template <typename W> W* BuildWindow(int width, int height, int style) {
    nextWindowColour = WindowColour;
    nextWindowWidth = width;
    nextWindowHeight = height;
    nextWindowStyle = style;
    nextWindowPlacement = CentrePlacement;
    try {
        // The window frees itself on its frame thread after Shutdown.
        return new W(nullptr);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Opens the game window; 0 on success, else the exit code of the sequence.
int OpenGameWindow(OMorvaneWindow*& game) {
    game = BuildWindow<OMorvaneWindow>(GameWindowWidth, GameWindowHeight, 7);
    if (game == nullptr) return ExitLoadFailed;
    if (game->createFailed != 0) {
        game->Shutdown();
        game = nullptr;
        return ExitCreateFailed;
    }
    game->SetTitle("MVN Morvane");
    game->isMainWindow = true;
    if (!game->Open()) {
        ShowClipError();
        return ExitLoadFailed;
    }
    game->Render();
    return 0;
}

} // namespace

int RunWindowSequence() {
    OWndIntro* intro = BuildWindow<OWndIntro>(400, 400, 3);
    if (intro == nullptr) return ExitLoadFailed;
    if (intro->createFailed != 0) {
        intro->Shutdown();
        return ExitCreateFailed;
    }
    intro->isMainWindow = false;
    if (!intro->Open()) {
        ShowClipError();
        return ExitLoadFailed;
    }

    int stage = StageIntro;
    OMorvaneWindow* game = nullptr;
    for (;;) {
        int exitCode = 0;
        if (!PlatformLoop::PumpOnce(-1, &exitCode)) return exitCode;

        // A window closed through the desktop is gone without finishing; it counts as finished
        // rather than being read after it was freed.
        if (stage == StageIntro && (!OWindow::IsLiveWindow(intro) || intro->finished)) {
            if (OWindow::IsLiveWindow(intro)) intro->Shutdown();
            intro = nullptr;
            stage = StageGame;
        }
        if (stage == StageGame && game == nullptr) {
            const int failure = OpenGameWindow(game);
            if (failure != 0) return failure;
        }
        if (stage == StageGame && OWindow::IsLiveWindow(game) && game->finished) {
            game->Shutdown();
            game = nullptr;
            stage = StageEnded;
        }
    }
}
