// The start-up sequence: builds the intro, runs the message loop and, after every pass, moves on
// from the intro to the game window and from the game window to its end. Touches the engine, the
// intro and game windows, the settings and the platform's loop, signals and message box.
#include "WindowSequence.h"

#include "DialogNames.h"
#include "Game.h"
#include "OWindow.h"
#include "PlatformFolders.h"
#include "PlatformLoop.h"
#include "PlatformPath.h"
#include "PlatformShell.h"
#include "PlatformSignals.h"
#include "PlatformWindow.h"
#include "ResultsSession.h"
#include "Settings.h"
#include "Translate.h"
#include "Wndintro.h"
#include "Wndmessage.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <new>
#include <string>
#include <string_view>

namespace {

// The game's windows: lavender, centred on the screen; the dialogs the game window opens start from
// its description.
constexpr WindowDescription GameWindows{.colour = 0xffc0c0, .placement = 15};
// Frame styles: the intro is a bare popup, every other window has a dialog frame and no caption.
constexpr int BareStyle = 3;
constexpr int DialogStyle = 7;

// The exit code of a window that could not be made: 1 when it could have shown no picture (the
// platform has said why), else 2.
int CreateFailure() {
    return PlatformWindow::PictureMissing() ? ExitLoadFailed : ExitCreateFailed;
}

// Set by an end request (a logout, SIGTERM) on the UI thread; the loops below act on it.
// Process-wide, as the signals that set it are.
std::atomic<bool> endRequested{false};

// Whether windows can be seen at all: the headless video drivers of the suites show nothing that
// anybody could close.
bool WindowsCanBeSeen() {
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    return driver == nullptr ||
           (std::string_view(driver) != "dummy" && std::string_view(driver) != "offscreen");
}

// Tells the player that the game's pictures could not be read, where they were looked for and
// how to name another folder: on standard error, and in the game's own window until "Ok", a close
// or an end request. The window is this process's own, so an end signal closes it and nothing
// outlives the process holding the single-instance lock.
void ShowClipError() {
    const std::string& folder = PlatformPath::DataFolder();
    std::error_code error;
    const std::string searched =
        folder.empty() ? std::filesystem::current_path(error).string() : folder;
    const std::string where =
        Translate::Format(Tr("The game's data (the CLP, SKINS and WAV folders) was looked for in "
                             "%s and not found there."),
                          searched.c_str());
    const std::string hint = Tr("Start the game with --data and the folder that holds it, for "
                                "example: morvane --data /usr/share/morvane");
    std::fprintf(stderr, "morvane: %s: %s %s\n", Tr(ClipErrorText), where.c_str(), hint.c_str());
    if (!WindowsCanBeSeen()) return;

    WindowDescription description =
        GameWindows.Sized(OWndMessage::OuterWidth, OWndMessage::OuterHeight);
    description.style = DialogStyle;
    OWndMessage* box = nullptr;
    try {
        box = new OWndMessage(nullptr, description);
    } catch (const std::bad_alloc&) {
        return;
    }
    box->isMainWindow = false;
    box->heading = Tr(ClipErrorText);
    box->lines = {where, hint};
    bool gone = false;
    box->onSystemDestroy = [&gone] { gone = true; };
    if (box->createFailed != 0 || !box->Open()) {
        box->Shutdown();
        return;
    }
    while (!gone && !box->finished && !endRequested.load()) {
        int exitCode = 0;
        if (!PlatformLoop::PumpOnce(-1, &exitCode)) return;
    }
    if (!gone) box->Shutdown();
    // The box's frame thread needs this thread to take its system window down.
    PlatformLoop::PumpUntil([box] { return !OWindow::IsLiveWindow(box); }, 5000);
}

// Constructs a top-level window of type W, width x height outside with the given frame style and
// the rest of W's constructor arguments; null when allocation failed.
template <typename W, typename... More>
W* BuildWindow(int width, int height, int style, More&... more) {
    WindowDescription description = GameWindows.Sized(width, height);
    description.style = style;
    try {
        // The window frees itself on its frame thread after Shutdown.
        return new W(nullptr, description, more...);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

// Opens the game window over the run's results; 0 on success, else the exit code of the sequence.
int OpenGameWindow(OMorvaneWindow*& game, ResultsSession& results) {
    game = BuildWindow<OMorvaneWindow>(GameWindowWidth, GameWindowHeight, DialogStyle, results);
    if (game == nullptr) return ExitLoadFailed;
    if (game->createFailed != 0) {
        game->Shutdown();
        game = nullptr;
        return CreateFailure();
    }
    game->SetTitle(TitleGame);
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
    // A desktop that logs out or a terminal that closes ends the game as "Yes" in the quit question
    // would, without asking: the settings are saved and the game window ends with 0. The request
    // is noted on the UI thread and acted on after the pass that brought it.
    endRequested = false;
    PlatformSignals::HandleEndRequests([] { endRequested = true; });
    // The results of this run: the game window and its dialogs share it, and an end request saves
    // what waits in it. Nothing uses it once the loop has ended.
    ResultsSession results;

    // The intro already moves, or stands still, as the player chose.
    LoadAnimationSetting(AnimationSettingFile(PlatformFolders::SettingsFile()));
    OWndIntro* intro = BuildWindow<OWndIntro>(400, 400, BareStyle);
    if (intro == nullptr) return ExitLoadFailed;
    if (intro->createFailed != 0) {
        intro->Shutdown();
        return CreateFailure();
    }
    intro->isMainWindow = false;
    if (!intro->Open()) {
        ShowClipError();
        return ExitLoadFailed;
    }
    // A window destroyed from the desktop shuts itself down at once and may be freed by its frame
    // thread at any moment after, so the sequence learns of it on the UI thread, while the window
    // is still whole, and never touches it again. The intro then counts as finished.
    bool introGone = false;
    bool gameGone = false;
    intro->onSystemDestroy = [&introGone] { introGone = true; };

    int stage = StageIntro;
    OMorvaneWindow* game = nullptr;
    for (;;) {
        int exitCode = 0;
        if (!PlatformLoop::PumpOnce(-1, &exitCode)) return exitCode;

        if (endRequested.exchange(false) && stage != StageEnded) {
            // A finished game's result is not lost with the window that asks for its name.
            results.RecordBeforeEnd();
            SaveState(PlatformFolders::SettingsFileForWriting());
            OWndIntro* introEnding = nullptr;
            if (stage == StageIntro && !introGone) {
                intro->Shutdown();
                introEnding = intro;
            }
            if (game != nullptr && !gameGone) game->Shutdown();
            intro = nullptr;
            // Without a game window nothing else would end the loop. The intro's frame thread
            // needs this thread to take its system window down, so the loop runs on until the
            // intro is gone: the process never ends under a window still being torn down.
            if (game == nullptr) {
                PlatformLoop::PumpUntil(
                    [introEnding] {
                        return introEnding == nullptr || !OWindow::IsLiveWindow(introEnding);
                    },
                    5000);
                return 0;
            }
            game = nullptr;
            stage = StageEnded;
            continue;
        }
        if (stage == StageIntro && (introGone || intro->finished)) {
            if (!introGone) intro->Shutdown();
            intro = nullptr;
            stage = StageGame;
        }
        if (stage == StageGame && game == nullptr) {
            const int failure = OpenGameWindow(game, results);
            if (failure != 0) return failure;
            if (game != nullptr) game->onSystemDestroy = [&gameGone] { gameGone = true; };
        }
        // The game window's own end (its Destroy) ends the loop with 0.
        if (stage == StageGame && gameGone) {
            game = nullptr;
            stage = StageEnded;
        }
        if (stage == StageGame && game->finished) {
            game->Shutdown();
            game = nullptr;
            stage = StageEnded;
        }
    }
}
