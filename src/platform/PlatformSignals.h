// The end requests that a desktop logging out or a closing terminal sends (SIGTERM, SIGINT,
// SIGHUP): taken by a thread of their own with sigwait and handed to the UI thread. POSIX only.
#pragma once

#include <functional>

class PlatformSignals {
  public:
    // Blocks the three signals in the calling thread (and so in every thread it starts later) and
    // runs onEnd on the UI thread's loop whenever one arrives. The first call comes before any
    // other thread starts; later calls only replace onEnd. A request that arrives while onEnd is
    // empty waits for the next call that gives one. False when the signals cannot be taken.
    static bool HandleEndRequests(std::function<void()> onEnd);
};
