// morvane-results, the results service: reads its settings from the command line, opens the
// store, serves until SIGTERM or SIGINT, and then lets the requests in flight finish.
#include "HttpFront.h"
#include "ResultService.h"
#include "ResultStore.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

namespace {

constexpr const char* usage =
    "usage: morvane-results [--listen HOST:PORT] [--db sqlite:PATH | --db postgresql://...]\n"
    "                       [--threads N] [--rate-limit PER_SECOND] [--same-window SECONDS]\n"
    "                       [--quiet]\n"
    "defaults: --listen 127.0.0.1:8642 --db sqlite:results.db --rate-limit 20 --same-window 60\n"
    "MORVANE_RESULTS_DB in the environment sets --db; a PostgreSQL password goes there, in\n"
    "PGPASSWORD or in ~/.pgpass, never on the command line.\n";

struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;
    std::string db = "sqlite:results.db";
    int threads = 0;
    double rate = 20;
    double sameWindowSeconds = 60;
    bool quiet = false;
};

bool ReadNumber(const char* text, double lowest, double highest, double& value) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(number >= lowest && number <= highest)) return false;
    value = number;
    return true;
}

// HOST:PORT, or [IPV6]:PORT.
bool ReadListen(const std::string& text, Options& options) {
    std::string host;
    std::string port;
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    double number = 0;
    if (host.empty() || !ReadNumber(port.c_str(), 0, 65535, number)) return false;
    options.host = host;
    options.port = static_cast<int>(number);
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        double number = 0;
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (value == nullptr) return false;
        ++i;
        if (arg == "--listen") {
            if (!ReadListen(value, options)) return false;
        } else if (arg == "--db") {
            if (ResultStore::HoldsPassword(value)) {
                std::fputs("morvane-results: a password in --db is visible to every user of this "
                           "machine; give the setting through MORVANE_RESULTS_DB instead\n",
                           stderr);
                return false;
            }
            options.db = value;
        } else if (arg == "--threads") {
            if (!ReadNumber(value, 1, 256, number)) return false;
            options.threads = static_cast<int>(number);
        } else if (arg == "--rate-limit") {
            if (!ReadNumber(value, 0, 1e9, options.rate)) return false;
        } else if (arg == "--same-window") {
            if (!ReadNumber(value, 0, 86400, options.sameWindowSeconds)) return false;
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (const char* db = std::getenv("MORVANE_RESULTS_DB"); db != nullptr && *db != '\0')
        options.db = db;
    if (!ReadOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (options.threads == 0)
        options.threads =
            std::clamp(static_cast<int>(std::thread::hardware_concurrency()) * 2, 8, 64);

    // The signals are taken by one thread that waits for them; every other thread blocks them,
    // so a stop request never interrupts a request being served.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    const std::unique_ptr<ResultStore> store =
        ResultStore::Open(options.db, options.threads, error);
    if (!store) {
        std::fprintf(stderr, "morvane-results: %s\n", error.c_str());
        return 1;
    }
    ResultService::Settings settings;
    settings.requestsPerSecond = options.rate;
    settings.sameWindowMs = static_cast<std::int64_t>(options.sameWindowSeconds * 1000);
    ResultService service(*store, settings);
    HttpFront front(service, options.threads, options.quiet ? nullptr : stderr);
    const int port = front.Bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "morvane-results: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    const bool v6 = options.host.find(':') != std::string::npos;
    std::printf("morvane-results: listening on http://%s%s%s:%d/ with %d threads\n", v6 ? "[" : "",
                options.host.c_str(), v6 ? "]" : "", port, options.threads);
    std::fflush(stdout);

    std::atomic<bool> served{false};
    std::thread stopper([&front, &served, &stopSignals] {
        const timespec pause{0, 100 * 1000 * 1000};
        bool asked = false;
        while (!served.load()) {
            const int taken = sigtimedwait(&stopSignals, nullptr, &pause);
            if ((taken == SIGTERM || taken == SIGINT) && !asked) {
                std::fputs("morvane-results: stopping; finishing the requests in flight\n", stderr);
                asked = true;
            }
            // A signal that comes before serving has begun waits for it, then stops it once.
            if (asked && front.IsRunning()) {
                front.Stop();
                return;
            }
        }
    });
    const bool ok = front.Run();
    served.store(true);
    stopper.join();
    std::fputs("morvane-results: stopped\n", stderr);
    return ok ? 0 : 1;
}
