// The UI thread's event loop: SDL start-up on the UI thread, dispatch of every window's events to
// its window procedure, and work handed over from other threads (posted and synchronous messages,
// presentation requests, the quit request). Only src/platform sees SDL.
#pragma once

#include <functional>
#include <mutex>

class PlatformLoop {
  public:
    // Starts SDL's video and event subsystems on the calling thread, which becomes the UI thread.
    // Safe to call again (later calls only answer). False when SDL cannot start.
    static bool Start();
    static bool Started();
    static bool IsUiThread();

    // Dispatches events until a quit request arrives; returns its exit code.
    static int Run();
    // Dispatches what arrives within timeoutMs (waiting at most that long for the first event;
    // negative: until something arrives, like getting the next message).
    // False once a quit request was taken, with its code in *exitCode when given.
    static bool PumpOnce(int timeoutMs, int* exitCode = nullptr);
    // Dispatches until done() is true or timeoutMs passed; returns done().
    static bool PumpUntil(const std::function<bool()>& done, int timeoutMs);
    static void PumpFor(int milliseconds);

    // Asks the loop to end with this exit code. Safe from any thread.
    static void PostQuit(int exitCode);

    // Runs task on the UI thread: at once when called there, else queued for the loop. Safe from
    // any thread.
    static void RunOnUi(std::function<void()> task);
    // Queues task for the loop even when called on the UI thread (a posted message).
    static void PostToUi(std::function<void()> task);
    // Held while the loop is woken from another thread and while a system window is destroyed:
    // SDL delivers a wake-up to one of the windows, which must not be going at the same moment.
    static std::mutex& WakeLock();

    // As RunOnUi, but waits until the task has run; gives up after timeoutMs (negative: never).
    // Returns whether the task ran in time. The task still runs later when the wait gave up.
    static bool RunOnUiAndWait(std::function<void()> task, int timeoutMs = -1);
};
