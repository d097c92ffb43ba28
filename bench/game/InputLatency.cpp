// The input latency and the motion of the real game window under an X server (Xvfb): moves and
// clicks the pointer through XTEST and polls the board's pixels on the screen. By default p50 and
// p95 from the input to the first changed pixel, for the hover highlight and for a click; with
// --animation the pictures of each take-out, the gaps between them, its duration and CPU time, and
// the game's wake-ups at rest. Started by scripts/latency with the game running on $DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int boardSide = 480;
constexpr int cellSide = 32;
constexpr int frameBorder = 3; // the engine's dialog frame around the client area

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Sleep(int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The game window's title, and how every dialog's title begins (the window layer gives X11 the
// titles in ASCII, the en dash as '-').
constexpr const char* gameTitle = "Morvane";
constexpr const char* dialogTitle = "Morvane -";

// The first window below `from` named `name` (or, with prefix, whose name begins with it),
// searched depth first; 0 when there is none.
Window FindWindow(Display* display, Window from, const char* name, bool prefix = false) {
    char* title = nullptr;
    if (XFetchName(display, from, &title) != 0 && title != nullptr) {
        const bool match = prefix ? std::strncmp(title, name, std::strlen(name)) == 0
                                  : std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return from;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = FindWindow(display, children[i], name, prefix);
    if (children != nullptr) XFree(children);
    return found;
}

Window WaitForWindow(Display* display, const char* name, int seconds) {
    const Clock::time_point start = Clock::now();
    while (MillisecondsSince(start) < seconds * 1000.0) {
        if (Window w = FindWindow(display, DefaultRootWindow(display), name)) return w;
        Sleep(50);
    }
    return 0;
}

class Desktop {
  public:
    explicit Desktop(Display* display) : display(display) {}

    void Move(int x, int y) {
        XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
        XFlush(display);
    }
    void Button(bool down) {
        XTestFakeButtonEvent(display, 1, down ? True : False, CurrentTime);
        XFlush(display);
    }
    void Key(KeySym symbol) {
        const KeyCode code = XKeysymToKeycode(display, symbol);
        XTestFakeKeyEvent(display, code, True, CurrentTime);
        XTestFakeKeyEvent(display, code, False, CurrentTime);
        XFlush(display);
    }

    // The pixels of the board as the screen shows them now.
    std::vector<unsigned long> Board(int left, int top) {
        std::vector<unsigned long> pixels(static_cast<size_t>(boardSide) * boardSide);
        XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, boardSide,
                                  boardSide, AllPlanes, ZPixmap);
        if (image == nullptr) return pixels;
        for (int y = 0; y < boardSide; ++y)
            for (int x = 0; x < boardSide; ++x)
                pixels[static_cast<size_t>(y) * boardSide + x] = XGetPixel(image, x, y);
        XDestroyImage(image);
        return pixels;
    }

    // Whether the board differs from `before` at any pixel, polled until `limit` ms have passed;
    // the time of the first difference, or a negative value.
    double FirstChange(int left, int top, const std::vector<unsigned long>& before,
                       Clock::time_point start, double limit) {
        while (MillisecondsSince(start) < limit) {
            XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, boardSide,
                                      boardSide, AllPlanes, ZPixmap);
            if (image == nullptr) return -1;
            const double at = MillisecondsSince(start);
            bool changed = false;
            for (int y = 0; y < boardSide && !changed; ++y)
                for (int x = 0; x < boardSide && !changed; ++x)
                    changed =
                        XGetPixel(image, x, y) != before[static_cast<size_t>(y) * boardSide + x];
            XDestroyImage(image);
            if (changed) return at;
        }
        return -1;
    }

    // Waits until the board shows the same picture for `quiet` ms, at most `limit` ms.
    void WaitStill(int left, int top, int quiet, int limit) {
        const Clock::time_point start = Clock::now();
        std::vector<unsigned long> last = Board(left, top);
        Clock::time_point since = Clock::now();
        while (MillisecondsSince(start) < limit && MillisecondsSince(since) < quiet) {
            Sleep(10);
            std::vector<unsigned long> now = Board(left, top);
            if (now != last) {
                last = std::move(now);
                since = Clock::now();
            }
        }
    }

    // The board's raw image bytes, read as fast as the X server answers; empty on failure.
    bool Capture(int left, int top, std::vector<char>& bytes) {
        XImage* image = XGetImage(display, DefaultRootWindow(display), left, top, boardSide,
                                  boardSide, AllPlanes, ZPixmap);
        if (image == nullptr) return false;
        const size_t size = static_cast<size_t>(image->bytes_per_line) * boardSide;
        bytes.assign(image->data, image->data + size);
        XDestroyImage(image);
        return true;
    }

  private:
    Display* display;
};

// Whether a dialog (the result window at game over, a question) stands over the game window.
bool DialogOpen(Display* display) {
    return FindWindow(display, DefaultRootWindow(display), dialogTitle, true) != 0;
}

// Game over: closes the result window (Esc) and answers the question whether to give the result
// up (Y), then starts the board of the day again, so that every run plays the same boards.
void DismissDialogs(Display* display, Desktop& screen, int left, int top) {
    for (int round = 0; round < 6 && DialogOpen(display); ++round) {
        screen.Key(XK_Escape);
        Sleep(300);
        if (DialogOpen(display)) {
            screen.Key(XK_y);
            Sleep(300);
        }
    }
    screen.Key(XK_d);
    screen.WaitStill(left, top, 300, 3000);
}

// CPU time (nanoseconds) and context switches summed over every thread of a process, from
// /proc/PID/task/*/schedstat and status.
struct ProcessUsage {
    double cpuNs = 0;
    long switches = 0;
    std::map<std::string, double> threadCpuNs; // per thread, "tid name"
};

ProcessUsage ReadUsage(int pid, std::vector<std::string>* perThread = nullptr) {
    ProcessUsage usage;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* dir = opendir(tasks.c_str());
    if (dir == nullptr) return usage;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.') continue;
        const std::string base = tasks + "/" + entry->d_name;
        std::ifstream sched(base + "/schedstat");
        double run = 0;
        sched >> run;
        usage.cpuNs += run;
        std::ifstream status(base + "/status");
        std::string line, name;
        long threadSwitches = 0;
        while (std::getline(status, line)) {
            if (line.rfind("Name:", 0) == 0) name = line.substr(5);
            if (line.find("ctxt_switches:") != std::string::npos)
                threadSwitches += std::atol(line.substr(line.find(':') + 1).c_str());
        }
        usage.switches += threadSwitches;
        usage.threadCpuNs[std::string(entry->d_name) + name] = run;
        if (perThread != nullptr)
            perThread->push_back(std::string(entry->d_name) + name + " " +
                                 std::to_string(threadSwitches));
    }
    closedir(dir);
    return usage;
}

double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t at = static_cast<size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(at, values.size() - 1)];
}

void Report(const char* what, const std::vector<double>& samples) {
    double sum = 0;
    for (double s : samples)
        sum += s;
    std::printf("%-6s samples %3zu  p50 %6.1f ms  p95 %6.1f ms  mean %6.1f ms  max %6.1f ms\n",
                what, samples.size(), Percentile(samples, 0.5), Percentile(samples, 0.95),
                samples.empty() ? 0 : sum / static_cast<double>(samples.size()),
                samples.empty() ? 0 : *std::max_element(samples.begin(), samples.end()));
}

// One take-out as the screen showed it.
struct TakeOut {
    int pictures = 0;         // changed pictures, the first one included
    std::vector<double> gaps; // ms between consecutive changed pictures
    double duration = 0;      // ms from the first to the last changed picture
    double cpuMs = 0;         // CPU of every game thread from the click until still
    int rows = 0;             // rows spanned by the block (from the first changed picture)
};

// Clicks blocks on the board and records every changed picture until the board stays still for
// `quiet` ms, over `wanted` take-outs; then counts the game's wake-ups over `idleSeconds` at rest.
int RunAnimation(Display* display, Desktop& screen, int pid, int left, int top, int wanted,
                 int idleSeconds) {
    constexpr double quiet = 400;
    std::mt19937 pick(54321);
    std::vector<TakeOut> takeOuts;
    std::vector<double> captureTimes;
    const auto cellCentre = [&](int cell) {
        return std::pair{left + (cell % 15) * cellSide + cellSide / 2,
                         top + (cell / 15) * cellSide + cellSide / 2};
    };
    // A new board may keep a thread of the game busy for a while (the hint search); the take-outs
    // start once the game has used less than 5 ms of CPU in half a second, at most after 60 s.
    for (int waited = 0; waited < 120; ++waited) {
        const ProcessUsage before = ReadUsage(pid);
        Sleep(500);
        if ((ReadUsage(pid).cpuNs - before.cpuNs) / 1e6 < 5) break;
    }
    const ProcessUsage seriesStart = ReadUsage(pid);
    for (int tries = 0; takeOuts.size() < static_cast<size_t>(wanted) && tries < wanted * 40;
         ++tries) {
        if (DialogOpen(display)) {
            DismissDialogs(display, screen, left, top);
            continue;
        }
        const auto [x, y] = cellCentre(static_cast<int>(pick() % 225));
        screen.Move(x, y);
        screen.WaitStill(left, top, 200, 2000);
        std::vector<char> before, now;
        if (!screen.Capture(left, top, before)) return 1;
        const ProcessUsage startUsage = ReadUsage(pid);
        const Clock::time_point start = Clock::now();
        screen.Button(true);
        screen.Button(false);
        std::vector<double> changes;
        std::vector<char> last = before;
        int rows = 0;
        double lastCapture = 0;
        while (true) {
            if (!screen.Capture(left, top, now)) return 1;
            const double at = MillisecondsSince(start);
            captureTimes.push_back(at - lastCapture);
            lastCapture = at;
            if (now != last) {
                if (changes.empty()) {
                    // The block's cells are the ones the first fade step changed.
                    const size_t line = now.size() / boardSide;
                    int first = -1, final = -1;
                    for (int row = 0; row < boardSide; ++row)
                        if (std::memcmp(&now[row * line], &before[row * line], line) != 0) {
                            if (first < 0) first = row;
                            final = row;
                        }
                    rows = first < 0 ? 0 : final / cellSide - first / cellSide + 1;
                }
                changes.push_back(at);
                last.swap(now);
            } else if ((changes.empty() && at > 400) ||
                       (!changes.empty() && at - changes.back() > quiet)) {
                break;
            }
        }
        if (changes.empty()) continue;
        const ProcessUsage endUsage = ReadUsage(pid);
        TakeOut t;
        t.pictures = static_cast<int>(changes.size());
        for (size_t i = 1; i < changes.size(); ++i)
            t.gaps.push_back(changes[i] - changes[i - 1]);
        t.duration = changes.back() - changes.front();
        t.cpuMs = (endUsage.cpuNs - startUsage.cpuNs) / 1e6;
        t.rows = rows;
        takeOuts.push_back(std::move(t));
    }

    std::vector<double> gaps, durations, cpu, pictures;
    double longest = 0;
    // The last picture of a take-out is often only the block lit under the resting pointer when the
    // move ends, a step after the squares stopped; the longest gap before it is the motion's own.
    double longestMoving = 0;
    std::printf("take-out  rows  pictures  duration ms  longest gap ms  cpu ms\n");
    for (size_t i = 0; i < takeOuts.size(); ++i) {
        const TakeOut& t = takeOuts[i];
        const double tLongest =
            t.gaps.empty() ? 0 : *std::max_element(t.gaps.begin(), t.gaps.end());
        std::printf("%8zu  %4d  %8d  %11.1f  %14.1f  %6.2f\n", i + 1, t.rows, t.pictures,
                    t.duration, tLongest, t.cpuMs);
        gaps.insert(gaps.end(), t.gaps.begin(), t.gaps.end());
        durations.push_back(t.duration);
        cpu.push_back(t.cpuMs);
        pictures.push_back(t.pictures);
        longest = std::max(longest, tLongest);
        for (size_t g = 0; g + 1 < t.gaps.size(); ++g)
            longestMoving = std::max(longestMoving, t.gaps[g]);
    }
    std::printf(
        "take-outs %zu  pictures per take-out median %.1f  gap median %.1f ms  p95 %.1f ms  "
        "longest %.1f ms (%.1f ms before the last picture)\n",
        takeOuts.size(), Median(pictures), Median(gaps), Percentile(gaps, 0.95), longest,
        longestMoving);
    std::printf("duration median %.1f ms  mean %.1f ms  cpu per take-out median %.2f ms  max %.2f "
                "ms  capture interval median %.2f ms\n",
                Median(durations),
                durations.empty() ? 0
                                  : std::accumulate(durations.begin(), durations.end(), 0.0) /
                                        static_cast<double>(durations.size()),
                Median(cpu), cpu.empty() ? 0 : *std::max_element(cpu.begin(), cpu.end()),
                Median(captureTimes));
    // Where the CPU of the whole series went, thread by thread.
    const ProcessUsage seriesEnd = ReadUsage(pid);
    for (const auto& [thread, ns] : seriesEnd.threadCpuNs) {
        const auto before = seriesStart.threadCpuNs.find(thread);
        const double from = before == seriesStart.threadCpuNs.end() ? 0 : before->second;
        std::printf("  cpu over the take-outs, thread %s: %.2f ms\n", thread.c_str(),
                    (ns - from) / 1e6);
    }
    for (int span = 1; span <= 4; ++span) {
        std::vector<double> of;
        for (const TakeOut& t : takeOuts)
            if (t.rows == span) of.push_back(t.duration);
        if (!of.empty())
            std::printf("  blocks over %d row%s: %zu, duration median %.1f ms\n", span,
                        span == 1 ? "" : "s", of.size(), Median(of));
    }

    // At rest: the pointer off the board and still, nothing animating.
    screen.Move(left + 600, top + 250);
    screen.WaitStill(left, top, 1000, 5000);
    Sleep(1000);
    std::vector<std::string> threadsBefore, threadsAfter;
    const ProcessUsage idleStart = ReadUsage(pid, &threadsBefore);
    Sleep(idleSeconds * 1000);
    const ProcessUsage idleEnd = ReadUsage(pid, &threadsAfter);
    const double idleCpu = (idleEnd.cpuNs - idleStart.cpuNs) / 1e9;
    std::printf("idle over %d s: %ld wake-ups (%.2f per second), %.4f s CPU (%.3f %% of a core)\n",
                idleSeconds, idleEnd.switches - idleStart.switches,
                static_cast<double>(idleEnd.switches - idleStart.switches) / idleSeconds, idleCpu,
                100.0 * idleCpu / idleSeconds);
    for (size_t i = 0; i < threadsAfter.size(); ++i)
        std::printf("  thread %s (before %s)\n", threadsAfter[i].c_str(),
                    i < threadsBefore.size() ? threadsBefore[i].c_str() : "-");
    return takeOuts.size() >= static_cast<size_t>(wanted) ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    bool animation = false;
    int pid = 0;
    int wanted = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--animation")
            animation = true;
        else if (arg == "--pid" && i + 1 < argc)
            pid = std::atoi(argv[++i]);
        else
            wanted = std::max(1, std::atoi(argv[i]));
    }
    if (wanted == 0) wanted = animation ? 16 : 60;
    if (animation && pid <= 0) {
        std::fprintf(stderr, "input latency: --animation needs --pid of the game\n");
        return 1;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "input latency: no X display\n");
        return 1;
    }
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XTestQueryExtension(display, &event, &error, &major, &minor)) {
        std::fprintf(stderr, "input latency: the X server has no XTEST\n");
        return 1;
    }
    Desktop screen(display);

    // Click the intro away, then find the game window.
    if (Window intro = WaitForWindow(display, "Main window", 15)) {
        int ix = 0, iy = 0;
        Window child = 0;
        XTranslateCoordinates(display, intro, DefaultRootWindow(display), 0, 0, &ix, &iy, &child);
        screen.Move(ix + 100, iy + 100);
        screen.Button(true);
        screen.Button(false);
    }
    const Window game = WaitForWindow(display, gameTitle, 15);
    if (game == 0) {
        std::fprintf(stderr, "input latency: the game window did not appear\n");
        return 1;
    }
    Sleep(500);
    int gx = 0, gy = 0;
    Window child = 0;
    XTranslateCoordinates(display, game, DefaultRootWindow(display), 0, 0, &gx, &gy, &child);
    const int left = gx + frameBorder, top = gy + frameBorder;
    const auto cellCentre = [&](int cell) {
        return std::pair{left + (cell % 15) * cellSide + cellSide / 2,
                         top + (cell / 15) * cellSide + cellSide / 2};
    };
    // The board of the day, before any move (so nothing asks first): the same board in every run
    // of the same date, so that two builds play the same take-outs.
    screen.Key(XK_d);
    screen.WaitStill(left, top, 300, 5000);
    // One click on the board first: SDL may still count the intro's button as held.
    screen.Move(left + 240, top + 470);
    screen.Button(true);
    screen.Button(false);
    screen.WaitStill(left, top, 300, 5000);
    if (animation) {
        const int result = RunAnimation(display, screen, pid, left, top, wanted, 20);
        XCloseDisplay(display);
        return result;
    }

    std::mt19937 pick(12345);
    std::vector<double> hover, click;
    // Hover: from a resting pointer, one jump onto another cell; only jumps that change the picture
    // (a block lit or unlit) count.
    for (int tries = 0; hover.size() < static_cast<size_t>(wanted) && tries < wanted * 20;
         ++tries) {
        const auto [fromX, fromY] = cellCentre(static_cast<int>(pick() % 225));
        screen.Move(fromX, fromY);
        screen.WaitStill(left, top, 150, 2000);
        const std::vector<unsigned long> before = screen.Board(left, top);
        const auto [toX, toY] = cellCentre(static_cast<int>(pick() % 225));
        const Clock::time_point start = Clock::now();
        screen.Move(toX, toY);
        const double at = screen.FirstChange(left, top, before, start, 400);
        if (at >= 0) hover.push_back(at);
    }
    // Click: the pointer rests on a cell, then presses; only presses that take a block out count.
    for (int tries = 0; click.size() < static_cast<size_t>(wanted) && tries < wanted * 20;
         ++tries) {
        if (DialogOpen(display)) {
            DismissDialogs(display, screen, left, top);
            continue;
        }
        const auto [x, y] = cellCentre(static_cast<int>(pick() % 225));
        screen.Move(x, y);
        screen.WaitStill(left, top, 150, 2000);
        const std::vector<unsigned long> before = screen.Board(left, top);
        const Clock::time_point start = Clock::now();
        screen.Button(true);
        screen.Button(false);
        const double at = screen.FirstChange(left, top, before, start, 400);
        if (at >= 0) {
            click.push_back(at);
            screen.WaitStill(left, top, 300, 5000);
        }
    }
    Report("hover", hover);
    Report("click", click);
    XCloseDisplay(display);
    return hover.size() >= static_cast<size_t>(wanted) &&
                   click.size() >= static_cast<size_t>(wanted)
               ? 0
               : 2;
}
