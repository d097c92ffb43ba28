// The UI thread's loop on SDL2: start-up hints, the queue of work handed over by other threads
// (woken by one registered SDL event type) and the dispatch of SDL events to PlatformWindow.
#include "PlatformLoop.h"

#include "PlatformWindow.h"

#include <SDL.h>

#if __has_include(<X11/Xlib.h>)
#include <X11/Xlib.h>
#define MORVANE_HAS_X11 1
#endif

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// One wait for a task run on the UI thread; shared so that a task that runs after its caller gave
// up touches nothing freed.
struct Completion {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
};

struct LoopState {
    std::mutex mutex;
    std::deque<std::function<void()>> tasks;
    bool quitRequested = false;
    int quitCode = 0;
    std::atomic<bool> started{false};
    std::atomic<uint32_t> wakeEvent{0};
    std::thread::id uiThread;
};

// Never destroyed: frame threads may still post while the process ends.
LoopState& State() {
    static LoopState* state = new LoopState;
    return *state;
}

void Wake() {
    const uint32_t type = State().wakeEvent.load();
    if (type == 0) return;
    SDL_Event event{};
    event.type = type;
    // SDL wakes a waiting loop by sending an event to one of its windows; under the lock no
    // window is destroyed meanwhile, so the event never goes to a window that is already gone.
    std::lock_guard guard(PlatformLoop::WakeLock());
    SDL_PushEvent(&event);
}

#ifdef MORVANE_HAS_X11
// A failed X request (most often one that names a window destroyed a moment before) is of no
// consequence to the game; Xlib's own handler would end the process with code 1.
int IgnoreXError(Display*, XErrorEvent*) {
    return 0;
}
#endif

// Replaces Xlib's fatal error handler when the video driver is X11. SDL's own temporary handlers
// restore this one when they are done.
void KeepXErrorsHarmless() {
#ifdef MORVANE_HAS_X11
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0) XSetErrorHandler(&IgnoreXError);
#endif
}

void DrainTasks() {
    for (;;) {
        std::function<void()> task;
        {
            std::lock_guard guard(State().mutex);
            if (State().tasks.empty()) return;
            task = std::move(State().tasks.front());
            State().tasks.pop_front();
        }
        task();
    }
}

void Dispatch(const SDL_Event& event) {
    if (event.type == State().wakeEvent.load()) {
        DrainTasks();
        return;
    }
    PlatformWindow::HandleEvent(event);
}

bool TakeQuit(int* exitCode) {
    std::lock_guard guard(State().mutex);
    if (!State().quitRequested) return false;
    State().quitRequested = false;
    if (exitCode != nullptr) *exitCode = State().quitCode;
    return true;
}

} // namespace

bool PlatformLoop::Start() {
    if (State().started.load()) return true;
    // The program decides when it ends; neither the last window nor a signal ends the loop.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // The desktop ties windows to the desktop entry (its icon, its name, its task-bar group) by the
    // X11 window class and the Wayland app id, both the entry's id; unless the player set them.
    SDL_setenv("SDL_VIDEO_X11_WMCLASS", MORVANE_APP_ID, 0);
    SDL_setenv("SDL_VIDEO_WAYLAND_WMCLASS", MORVANE_APP_ID, 0);
    SDL_SetHint(SDL_HINT_APP_NAME, "Morvane");
    // Every window draws its own frame and none has a caption, so libdecor would decorate nothing;
    // with it, SDL 2.26 crashed in libdecor's configure callback as the intro gave way to the game
    // window (six runs of six under gdb on weston; none without it).
    SDL_SetHint(SDL_HINT_VIDEO_WAYLAND_ALLOW_LIBDECOR, "0");
    // A click that activates a window also reaches it, as on the desktop the game was made for.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return false;
    // Without this SDL recreates the X window behind the program's back for a software surface.
    // Only X11: on Wayland it would leave a window without any surface at all.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && SDL_strcmp(driver, "x11") == 0)
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    KeepXErrorsHarmless();
    const uint32_t type = SDL_RegisterEvents(1);
    if (type == static_cast<uint32_t>(-1)) return false;
    State().uiThread = std::this_thread::get_id();
    State().wakeEvent = type;
    State().started = true;
    return true;
}

bool PlatformLoop::Started() {
    return State().started.load();
}

bool PlatformLoop::IsUiThread() {
    return State().started.load() && State().uiThread == std::this_thread::get_id();
}

int PlatformLoop::Run() {
    int exitCode = 0;
    while (PumpOnce(-1, &exitCode)) {
    }
    return exitCode;
}

bool PlatformLoop::PumpOnce(int timeoutMs, int* exitCode) {
    if (TakeQuit(exitCode)) return false;
    if (!Started()) return true;
    DrainTasks();
    SDL_Event event;
    const int got = timeoutMs < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeoutMs);
    if (got) {
        Dispatch(event);
        if (TakeQuit(exitCode)) return false;
        while (SDL_PollEvent(&event)) {
            Dispatch(event);
            if (TakeQuit(exitCode)) return false;
        }
    }
    DrainTasks();
    return !TakeQuit(exitCode);
}

bool PlatformLoop::PumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return done();
        int code = 0;
        if (!PumpOnce(5, &code)) {
            // A quit request is not ours to swallow while waiting for something else.
            PostQuit(code);
            return done();
        }
    }
    return true;
}

void PlatformLoop::PumpFor(int milliseconds) {
    PumpUntil([] { return false; }, milliseconds);
}

void PlatformLoop::PostQuit(int exitCode) {
    {
        std::lock_guard guard(State().mutex);
        State().quitRequested = true;
        State().quitCode = exitCode;
    }
    Wake();
}

std::mutex& PlatformLoop::WakeLock() {
    static std::mutex* lock = new std::mutex;
    return *lock;
}

void PlatformLoop::RunOnUi(std::function<void()> task) {
    if (IsUiThread()) {
        task();
        return;
    }
    PostToUi(std::move(task));
}

void PlatformLoop::PostToUi(std::function<void()> task) {
    {
        std::lock_guard guard(State().mutex);
        State().tasks.push_back(std::move(task));
    }
    Wake();
}

bool PlatformLoop::RunOnUiAndWait(std::function<void()> task, int timeoutMs) {
    if (IsUiThread()) {
        task();
        return true;
    }
    auto completion = std::make_shared<Completion>();
    PostToUi([completion, task = std::move(task)] {
        task();
        std::lock_guard guard(completion->mutex);
        completion->finished = true;
        completion->done.notify_all();
    });
    std::unique_lock guard(completion->mutex);
    if (timeoutMs < 0) {
        completion->done.wait(guard, [&] { return completion->finished; });
        return true;
    }
    return completion->done.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                                     [&] { return completion->finished; });
}
