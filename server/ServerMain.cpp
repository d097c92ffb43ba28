// morvane-results, the results service: reads its settings from the command line, opens the
// store, serves until SIGTERM or SIGINT, and then lets the requests in flight finish.
#include "HttpFront.h"
#include "PageLanguages.h"
#include "ResultService.h"
#include "ResultStore.h"

#include <grp.h>
#include <pthread.h>
#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// Goes to stdout with exit code 0 for --help, and to stderr with exit code 2 when ReadOptions
// refuses the command line. The defaults in it repeat the initialisers of Options by hand, so a
// change to one needs the same change in the other.
constexpr const char* usage =
    "usage: morvane-results [--listen HOST:PORT] [--db sqlite:PATH | --db postgresql://...]\n"
    "                       [--threads N] [--network-threads N] [--per-address N]\n"
    "                       [--max-connections N] [--request-timeout SECONDS]\n"
    "                       [--cache-ms MILLISECONDS]\n"
    "                       [--rate-limit PER_SECOND]\n"
    "                       [--same-window SECONDS] [--trust-proxy ADDRESS]... [--quiet]\n"
    "                       [--user NAME] [--locale FOLDER]\n"
    "                       [--help] [--version]\n"
    "Every option also takes the form --option=VALUE. Started as root, the service needs --user:\n"
    "it becomes that user before it opens the store (--user root keeps root, on purpose).\n"
    "defaults: --listen 127.0.0.1:8642 --db sqlite:results.db --rate-limit 20 --same-window 60\n"
    "          --network-threads 2 --per-address 64 --max-connections 4096\n"
    "          --request-timeout 5 --cache-ms 1000\n"
    "--locale names the folder of the pages' catalogues "
    "(FOLDER/de/LC_MESSAGES/morvane-results.mo);\n"
    "by default the build's locale folder or share/locale of the install prefix.\n"
    "MORVANE_RESULTS_DB in the environment sets --db; a PostgreSQL password goes there, in\n"
    "PGPASSWORD or in ~/.pgpass, never on the command line.\n";

// The initialisers are the defaults that hold when an option is absent. ReadOptions overwrites
// single fields, so for a repeated option the last value wins, while each --trust-proxy adds to
// its list.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8642;
    std::string db = "sqlite:results.db";
    // Zero stands for "not given": --threads accepts nothing below 1, so main can tell the two
    // apart and picks a count from the processor.
    int threads = 0;
    int networkThreads = 2;
    int perAddress = 64;
    int maxConnections = 4096;
    int requestSeconds = 5;
    int cacheMs = 1000;
    double rate = 20;
    double sameWindowSeconds = 60;
    std::vector<std::string> trustedProxies;
    std::string user;
    std::string locale;
    bool quiet = false;
    bool help = false;
    bool version = false;
};

// Accepts text only when strtod consumes it to the end, so "20x" and an empty string fail. The
// range test is written as a negated "inside" test because every comparison with NaN is false,
// which makes "nan" fail as well. On failure value keeps what it held.
bool ReadNumber(const char* text, double lowest, double highest, double& value) {
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    if (end == text || *end != '\0' || !(number >= lowest && number <= highest)) return false;
    value = number;
    return true;
}

// Parses through ReadNumber, so "1e3" is read as 1000 while "2.5" is refused because the cast
// changes it. The range check has to come first: it keeps the number within int, where the cast is
// defined.
bool ReadWhole(const char* text, int lowest, int highest, int& value) {
    double number = 0;
    if (!ReadNumber(text, lowest, highest, number) || number != static_cast<int>(number))
        return false;
    value = static_cast<int>(number);
    return true;
}

// HOST:PORT, or [IPV6]:PORT.
bool ReadListen(const std::string& text, Options& options) {
    std::string host;
    std::string port;
    // The brackets part the colons of an IPv6 address from the one before the port: "[::1]:8642"
    // has "]:" at index 4, which gives host "::1" and port "8642".
    if (!text.empty() && text[0] == '[') {
        const auto close = text.find("]:");
        if (close == std::string::npos) return false;
        host = text.substr(1, close - 1);
        port = text.substr(close + 2);
    } else {
        // Splits at the last colon, so an IPv6 address without brackets still parses when a port
        // follows it: "::1:8642" gives "::1" and 8642.
        const auto colon = text.rfind(':');
        if (colon == std::string::npos) return false;
        host = text.substr(0, colon);
        port = text.substr(colon + 1);
    }
    int number = 0;
    // Port 0 passes the check. Both parts are validated before options is touched, so a refused
    // address leaves the earlier host and port in place.
    if (host.empty() || !ReadWhole(port.c_str(), 0, 65535, number)) return false;
    options.host = host;
    options.port = number;
    return true;
}

// Started as root, becomes the user named (with its groups); false, having said why, when it
// must not serve: root without a user, an unknown user, or a user it cannot become.
bool BecomeUser(const std::string& name) {
    // Without root there is nothing to change to: the call succeeds when no user is named or when
    // the named one is already the effective user, so the same command line works in both cases.
    if (geteuid() != 0) {
        if (name.empty()) return true;
        const passwd* wanted = getpwnam(name.c_str());
        if (wanted != nullptr && wanted->pw_uid == geteuid()) return true;
        std::fputs("morvane-results: --user needs the service to be started as root\n", stderr);
        return false;
    }
    if (name.empty()) {
        std::fputs("morvane-results: refusing to serve as root; give --user NAME to run as that "
                   "user (or --user root to stay root on purpose)\n",
                   stderr);
        return false;
    }
    const passwd* user = getpwnam(name.c_str());
    if (user == nullptr) {
        std::fputs("morvane-results: --user names no user of this system\n", stderr);
        return false;
    }
    // A user with id 0 is the deliberate choice to stay root, so the steps below, which end by
    // requiring that root cannot be regained, must not run for it.
    if (user->pw_uid == 0) return true;
    // The order matters: setting the groups and the group id needs root, which setuid gives away,
    // so setuid comes last. The final setuid(0) is a probe: if it succeeds, root was not given up
    // for good, and the start is refused.
    if (initgroups(user->pw_name, user->pw_gid) != 0 || setgid(user->pw_gid) != 0 ||
        setuid(user->pw_uid) != 0 || setuid(0) == 0) {
        std::fputs("morvane-results: cannot become the --user\n", stderr);
        return false;
    }
    return true;
}

bool ReadOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string inlineValue;
        bool hasInline = false;
        if (const auto equals = arg.find('=');
            arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            inlineValue = arg.substr(equals + 1);
            arg = arg.substr(0, equals);
            hasInline = true;
        }
        if (arg == "--quiet" || arg == "--help" || arg == "--version") {
            // A switch takes no value, so "--quiet=1" is an error rather than being silently read
            // as on.
            if (hasInline) return false;
            (arg == "--quiet"  ? options.quiet
             : arg == "--help" ? options.help
                               : options.version) = true;
            continue;
        }
        std::string value;
        if (hasInline) {
            value = inlineValue;
        } else {
            // The next argument is taken as the value whatever it looks like: "--user --quiet"
            // names a user "--quiet" and does not set the switch.
            if (i + 1 >= argc) return false;
            value = argv[++i];
        }
        if (arg == "--listen") {
            if (!ReadListen(value, options)) return false;
        } else if (arg == "--db") {
            // The address is checked for form before it is searched for a password. Both tests
            // apply to the command line value alone; a value from the environment is already in
            // options.db and does not pass through here.
            if (!ResultStore::ValidAddress(value)) {
                std::fputs("morvane-results: the --db address is not a valid PostgreSQL address\n",
                           stderr);
                return false;
            }
            if (ResultStore::HoldsPassword(value)) {
                std::fputs("morvane-results: a password in --db is visible to every user of this "
                           "machine; give the setting through MORVANE_RESULTS_DB instead\n",
                           stderr);
                return false;
            }
            options.db = value;
        } else if (arg == "--threads") {
            if (!ReadWhole(value.c_str(), 1, 256, options.threads)) return false;
        } else if (arg == "--network-threads") {
            if (!ReadWhole(value.c_str(), 1, 64, options.networkThreads)) return false;
        } else if (arg == "--per-address") {
            if (!ReadWhole(value.c_str(), 1, 100000, options.perAddress)) return false;
        } else if (arg == "--max-connections") {
            if (!ReadWhole(value.c_str(), 1, 1000000, options.maxConnections)) return false;
        } else if (arg == "--request-timeout") {
            if (!ReadWhole(value.c_str(), 1, 600, options.requestSeconds)) return false;
        } else if (arg == "--cache-ms") {
            if (!ReadWhole(value.c_str(), 0, 60000, options.cacheMs)) return false;
        } else if (arg == "--rate-limit") {
            if (!ReadNumber(value.c_str(), 0, 1e9, options.rate)) return false;
        } else if (arg == "--same-window") {
            if (!ReadNumber(value.c_str(), 0, 86400, options.sameWindowSeconds)) return false;
        } else if (arg == "--user") {
            if (value.empty()) return false;
            options.user = value;
        } else if (arg == "--locale") {
            if (value.empty()) return false;
            options.locale = value;
        } else if (arg == "--trust-proxy") {
            if (value.empty()) return false;
            options.trustedProxies.push_back(value);
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    // Read before the options, so that a --db on the command line replaces it. A variable that is
    // set but empty counts as unset and leaves the default.
    if (const char* db = std::getenv("MORVANE_RESULTS_DB"); db != nullptr && *db != '\0')
        options.db = db;
    if (!ReadOptions(argc, argv, options)) {
        std::fputs(usage, stderr);
        return 2;
    }
    if (options.help) {
        std::fputs(usage, stdout);
        return 0;
    }
    if (options.version) {
        std::printf("morvane-results %s\n", MORVANE_VERSION);
        return 0;
    }
    // Two threads per hardware thread, held between 8 and 64: 6 give 12, and 48 give 64.
    // hardware_concurrency may return 0 when it cannot tell, which becomes 8.
    if (options.threads == 0)
        options.threads =
            std::clamp(static_cast<int>(std::thread::hardware_concurrency()) * 2, 8, 64);

    // The signals are taken by one thread that waits for them; every other thread blocks them,
    // so a stop request never interrupts a request being served.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    // A new thread inherits the mask of the thread that starts it, so this has to come before
    // anything that may start threads, such as opening the store. A thread started earlier could
    // take the signal and end the process at once.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a connection the client has closed then returns an error instead of killing the
    // process.
    signal(SIGPIPE, SIG_IGN);

    // Comes before the store is opened, so files it creates belong to the final user and not to
    // root.
    if (!BecomeUser(options.user)) return 2;
    // The pages' catalogues, read as the user the service runs as.
    PageLanguages languages;
    std::vector<std::string> damaged;
    std::error_code ignored;
    // A failed lookup of the executable's path is ignored and yields an empty string. Damaged
    // catalogues are only reported below; they do not stop the start.
    languages.Load(options.locale.empty()
                       ? PageLanguages::Folders(
                             std::filesystem::read_symlink("/proc/self/exe", ignored).string(),
                             MORVANE_INSTALLED_LOCALE_DIR)
                       : std::vector<std::string>{options.locale},
                   &damaged);
    for (const std::string& path : damaged)
        std::fprintf(stderr,
                     "morvane-results: %s is not a valid catalogue; its pages are English\n",
                     path.c_str());
    std::string error;
    // Declared before the service and the front, which are built on it: locals are destroyed in
    // reverse order, so the store outlives both.
    const std::unique_ptr<ResultStore> store =
        ResultStore::Open(options.db, options.threads, error);
    if (!store) {
        std::fprintf(stderr, "morvane-results: %s\n", error.c_str());
        return 1;
    }
    ResultService::Settings settings;
    settings.requestsPerSecond = options.rate;
    // Seconds become whole milliseconds, with any remainder cut off: 1.5 gives 1500.
    settings.sameWindowMs = static_cast<std::int64_t>(options.sameWindowSeconds * 1000);
    ResultService service(*store, settings);
    service.TrustProxies(options.trustedProxies);
    service.UseLanguages(languages);
    service.CacheReads(options.cacheMs);
    HttpFront::Settings frontSettings;
    frontSettings.networkThreads = options.networkThreads;
    frontSettings.storeThreads = options.threads;
    frontSettings.perAddress = options.perAddress;
    frontSettings.maxConnections = options.maxConnections;
    frontSettings.requestSeconds = options.requestSeconds;
    frontSettings.log = options.quiet ? nullptr : stderr;
    HttpFront front(service, frontSettings);
    const int port = front.Bind(options.host, options.port);
    if (port < 0) {
        std::fprintf(stderr, "morvane-results: cannot listen on %s:%d\n", options.host.c_str(),
                     options.port);
        return 1;
    }
    const bool v6 = options.host.find(':') != std::string::npos;
    std::printf("morvane-results: listening on http://%s%s%s:%d/ with %d threads\n", v6 ? "[" : "",
                options.host.c_str(), v6 ? "]" : "", port, options.threads);
    // Output to a pipe or file is held in a buffer, so without the flush whoever waits for this
    // line might not see it while the service runs.
    std::fflush(stdout);

    // Tells the stopper that Run has returned. Without it, a Run that ends with no signal would
    // leave the join below waiting forever.
    std::atomic<bool> served{false};
    std::thread stopper([&front, &served, &stopSignals] {
        const timespec pause{0, 100 * 1000 * 1000};
        bool asked = false;
        while (!served.load()) {
            // Waits at most 100 ms, then returns -1, so the loop regularly looks again at served
            // and at whether the front is running. Further signals are still taken here, but asked
            // keeps the message from being repeated.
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
    // Must be set before the join, since it is what ends the stopper's loop when no stop was asked
    // for.
    served.store(true);
    stopper.join();
    std::fputs("morvane-results: stopped\n", stderr);
    return ok ? 0 : 1;
}
