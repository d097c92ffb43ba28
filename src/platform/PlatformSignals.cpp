// The end-request signals: blocked everywhere, waited for by one detached thread that posts the
// game's reaction to the UI thread, where windows and files may be touched safely.
#include "PlatformSignals.h"

#include "PlatformLoop.h"

#include <mutex>
#include <thread>

#include <pthread.h>
#include <signal.h>

namespace {

struct EndRequests {
    std::mutex mutex;
    std::function<void()> onEnd;
    bool waiting = false;
    // A request came while nobody was there to take it.
    bool pending = false;
};

// Never destroyed: the waiting thread lives as long as the process.
EndRequests& Requests() {
    static EndRequests* requests = new EndRequests;
    return *requests;
}

sigset_t EndSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    return set;
}

void WaitForEndRequests() {
    const sigset_t set = EndSignals();
    for (;;) {
        int received = 0;
        if (sigwait(&set, &received) != 0) continue;
        std::function<void()> onEnd;
        {
            std::lock_guard guard(Requests().mutex);
            onEnd = Requests().onEnd;
            if (!onEnd) Requests().pending = true;
        }
        if (onEnd) PlatformLoop::PostToUi(std::move(onEnd));
    }
}

} // namespace

bool PlatformSignals::HandleEndRequests(std::function<void()> onEnd) {
    std::lock_guard guard(Requests().mutex);
    Requests().onEnd = std::move(onEnd);
    if (Requests().pending && Requests().onEnd) {
        Requests().pending = false;
        PlatformLoop::PostToUi(Requests().onEnd);
    }
    if (Requests().waiting) return true;
    const sigset_t set = EndSignals();
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0) return false;
    std::thread(&WaitForEndRequests).detach();
    Requests().waiting = true;
    return true;
}
