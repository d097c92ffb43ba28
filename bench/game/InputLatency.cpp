// The input latency of the real game window under an X server (Xvfb): moves and clicks the pointer
// through XTEST and polls the board's pixels on the screen, reporting p50 and p95 from the input to
// the first changed pixel, for the hover highlight and for a click on a block. Started by
// scripts/latency with the game already running on $DISPLAY.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// The first window below `from` named `name`, searched depth first; 0 when there is none.
Window FindWindow(Display* display, Window from, const char* name) {
    char* title = nullptr;
    if (XFetchName(display, from, &title) != 0 && title != nullptr) {
        const bool match = std::strcmp(title, name) == 0;
        XFree(title);
        if (match) return from;
    }
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, from, &root, &parent, &children, &count) == 0) return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && found == 0; ++i)
        found = FindWindow(display, children[i], name);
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

  private:
    Display* display;
};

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

} // namespace

int main(int argc, char** argv) {
    const int wanted = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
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
    const Window game = WaitForWindow(display, "MVN Morvane", 15);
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
    // One click on the board first: SDL may still count the intro's button as held.
    screen.Move(left + 240, top + 470);
    screen.Button(true);
    screen.Button(false);
    screen.WaitStill(left, top, 300, 5000);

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
        if (FindWindow(display, DefaultRootWindow(display), "Dialog window") != 0) {
            // Game over: the result window is in the way. Esc closes it; then a new game.
            screen.Key(XK_Escape);
            Sleep(300);
            screen.Move(left + 490 + 20, top + 370 + 10);
            Sleep(100);
            screen.Button(true);
            screen.Button(false);
            screen.WaitStill(left, top, 300, 3000);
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
