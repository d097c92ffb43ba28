// The window layer on SDL's dummy driver: the window table, frames, modality, capture and the
// program's own dragging, driven by SDL events pushed into the queue; and the same at scales 2
// and 3, where sizes, places and pointer positions stay unscaled and presentation enlarges, and
// with a reduction, where they stay unscaled and presentation averages down.
#include "KeyCodes.h"
#include "PlatformLoop.h"
#include "PlatformReduction.h"
#include "PlatformScale.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Tests windows from the outside: each window gets RecordingProc as its procedure, a test pushes
// SDL events or calls PlatformWindow, pumps the loop, and compares the recorded messages with the
// expected ones. The records and the hit-test answer are globals because the procedure is a free
// function that cannot reach the fixture; SetUp resets both. Pushed events wait in SDL's queue, so
// results are read only after pumping.
struct Delivered {
    uint32_t window;
    int message, a, b;
};

std::vector<Delivered> delivered;
// The reply to hit tests. PlatformHitCaption turns a press into a window drag instead of a click.
int hitAnswer = PlatformHitClient;

// Hit tests are answered before the recording step, so they never appear in the exact message
// lists the tests compare. A close is recorded before DefaultProc runs, which keeps it ahead of
// the destroy message that follows from it.
int RecordingProc(uint32_t window, int message, int a, int b) {
    if (message == PlatformHitTest) return hitAnswer;
    delivered.push_back({window, message, a, b});
    if (message == PlatformClose) return PlatformWindow::DefaultProc(window, message, a, b);
    return 0;
}

// Filters by window but keeps delivery order, so messages to other windows cannot disturb a
// comparison.
std::vector<int> MessagesOf(uint32_t window) {
    std::vector<int> messages;
    for (const Delivered& d : delivered) {
        if (d.window == window) messages.push_back(d.message);
    }
    return messages;
}

class WindowLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformLoop::Start());
        PlatformLoop::PumpFor(20);
        delivered.clear();
        hitAnswer = PlatformHitClient;
    }
    void TearDown() override {
        for (uint32_t id : windows) {
            if (PlatformWindow::Exists(id)) PlatformWindow::Send(id, PlatformClose, 0, 0);
        }
    }
    uint32_t Create(int style, uint32_t owner = 0) {
        const uint32_t id = PlatformWindow::Create(200, 100, style, owner, "test", RecordingProc);
        windows.push_back(id);
        return id;
    }
    void Push(uint32_t type, uint32_t window, int x, int y, uint8_t button = SDL_BUTTON_LEFT) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEMOTION) {
            event.motion.windowID = window;
            event.motion.x = x;
            event.motion.y = y;
        } else {
            event.button.windowID = window;
            event.button.button = button;
            event.button.x = x;
            event.button.y = y;
        }
        SDL_PushEvent(&event);
        PlatformLoop::PumpFor(10);
    }
    // A key going down in the window, with modifiers and the repeat flag.
    static void PushKey(uint32_t window, SDL_Keycode key, uint16_t mod = KMOD_NONE,
                        uint8_t repeat = 0) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.windowID = window;
        event.key.keysym.sym = key;
        event.key.keysym.mod = mod;
        event.key.repeat = repeat;
        SDL_PushEvent(&event);
        PlatformLoop::PumpFor(10);
    }
    // A window event (SDL_WINDOWEVENT_CLOSE, _LEAVE, ...) from the desktop.
    static void PushWindowEvent(uint32_t window, uint8_t windowEvent) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = window;
        event.window.event = windowEvent;
        SDL_PushEvent(&event);
        PlatformLoop::PumpFor(10);
    }
    // A pointer move, press and release at a screen pixel of the system window: each reaches the
    // window procedure at the client position given, and the screen position the engine reads
    // agrees with it.
    struct PointerCase {
        int screenX, screenY; // in the system window, in screen pixels
        int clientX, clientY; // what the window procedure hears
    };
    void ExpectClickAt(uint32_t id, const PointerCase& c) {
        SCOPED_TRACE(::testing::Message() << "at " << c.screenX << ", " << c.screenY);
        delivered.clear();
        Push(SDL_MOUSEMOTION, id, c.screenX, c.screenY);
        Push(SDL_MOUSEBUTTONDOWN, id, c.screenX, c.screenY);
        Push(SDL_MOUSEBUTTONUP, id, c.screenX, c.screenY);
        ASSERT_EQ(MessagesOf(id),
                  (std::vector<int>{PlatformMouseMove, PlatformLButtonDown, PlatformLButtonUp}));
        for (const Delivered& d : delivered) {
            EXPECT_EQ(d.a, c.clientX) << "message " << d.message;
            EXPECT_EQ(d.b, c.clientY) << "message " << d.message;
        }
        int cursorX = 0, cursorY = 0, originX = 0, originY = 0;
        PlatformWindow::CursorPos(cursorX, cursorY);
        ASSERT_TRUE(PlatformWindow::ClientOrigin(id, originX, originY));
        EXPECT_EQ(cursorX - originX, c.clientX);
        EXPECT_EQ(cursorY - originY, c.clientY);
    }
    std::vector<uint32_t> windows;
};

TEST_F(WindowLayerTest, FrameThicknessPerStyle) {
    struct Case {
        int style, thickness;
    };
    // In this table a frame appears only when the style contains 4, and it is 3 pixels thick when
    // 1 is set as well: 5 is 4 + 1 and gives 3, 6 is 4 + 2 and gives 1.
    for (const Case c : {Case{7, 3}, Case{5, 3}, Case{6, 1}, Case{4, 1}, Case{3, 0}, Case{0, 0}}) {
        EXPECT_EQ(PlatformWindow::FrameThickness(c.style), c.thickness) << "style " << c.style;
    }
}

TEST_F(WindowLayerTest, DestroyingByCloseDeliversDestroyOnce) {
    const uint32_t id = Create(7);
    ASSERT_NE(id, 0u);
    int w = 0, h = 0;
    ASSERT_TRUE(PlatformWindow::ClientSize(id, w, h));
    // The frame is taken off both sides: 200 - 2 * 3 = 194 and 100 - 2 * 3 = 94.
    EXPECT_EQ(w, 194);
    EXPECT_EQ(h, 94);
    PlatformWindow::Post(id, PlatformClose, 0, 0);
    EXPECT_TRUE(PlatformWindow::Exists(id)) << "a posted close waits for the loop";
    PlatformLoop::PumpUntil([&] { return !PlatformWindow::Exists(id); }, 2000);
    EXPECT_EQ(MessagesOf(id), (std::vector<int>{PlatformClose, PlatformDestroy}));
    // Later messages for the gone window go nowhere.
    PlatformWindow::Post(id, PlatformMouseMove, 1, 1);
    // Without this pump the size check below would pass even if the late message were still
    // waiting.
    PlatformLoop::PumpFor(10);
    EXPECT_EQ(MessagesOf(id).size(), 2u);
}

TEST_F(WindowLayerTest, ClicksReachTheWindowInClientCoordinates) {
    const uint32_t id = Create(7);
    // The position must not leak into the click: the expected values are 13 - 3 = 10 and 14 - 3 =
    // 11, with no trace of 50 or 60.
    PlatformWindow::Move(id, 50, 60);
    Push(SDL_MOUSEBUTTONDOWN, id, 13, 14);
    Push(SDL_MOUSEBUTTONUP, id, 13, 14, SDL_BUTTON_RIGHT);
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].message, PlatformLButtonDown);
    EXPECT_EQ(delivered[0].a, 10) << "the 3-pixel frame is outside the client area";
    EXPECT_EQ(delivered[0].b, 11);
    EXPECT_EQ(delivered[1].message, PlatformRButtonUp);
}

// A blocked window takes no input of its own; keys and text that the desktop sends it (a
// compositor gives the keyboard to whatever was clicked) reach the dialog that blocks it.
TEST_F(WindowLayerTest, DisabledWindowDropsInputAndItsKeysReachItsDialog) {
    const uint32_t parent = Create(7);
    const uint32_t child = Create(7, parent);
    PlatformWindow::Enable(parent, false);
    Push(SDL_MOUSEBUTTONDOWN, parent, 10, 10);
    Push(SDL_MOUSEMOTION, parent, 11, 10);
    PushKey(parent, SDLK_a);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = parent;
    std::strcpy(text.text.text, "y");
    SDL_PushEvent(&text);
    PlatformLoop::PumpFor(10);
    PushWindowEvent(parent, SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(MessagesOf(parent).empty()) << "no input and no close request from the desktop";
    EXPECT_TRUE(PlatformWindow::Exists(parent));
    EXPECT_EQ(MessagesOf(child), (std::vector<int>{PlatformKeyDown, PlatformChar}));

    // A dialog that is blocked itself passes them on to its own dialog; with nobody enabled they
    // are dropped.
    const uint32_t grandchild = Create(7, child);
    PlatformWindow::Enable(child, false);
    delivered.clear();
    PushKey(parent, SDLK_a);
    EXPECT_EQ(MessagesOf(grandchild), (std::vector<int>{PlatformKeyDown}));
    PlatformWindow::Enable(grandchild, false);
    delivered.clear();
    PushKey(parent, SDLK_a);
    EXPECT_TRUE(delivered.empty());

    PlatformWindow::Enable(parent, true);
    delivered.clear();
    PushKey(parent, SDLK_a);
    EXPECT_EQ(MessagesOf(parent), (std::vector<int>{PlatformKeyDown}));
    EXPECT_EQ(delivered.back().a, 'A') << "keys arrive as virtual-key codes";
}

TEST_F(WindowLayerTest, CaptureRoutesThePointerAndReportsItsLoss) {
    const uint32_t first = Create(3);
    const uint32_t second = Create(3);
    PlatformWindow::Move(second, 300, 0);
    PlatformWindow::SetCapture(first);
    EXPECT_EQ(PlatformWindow::Capture(), first);
    Push(SDL_MOUSEMOTION, second, 5, 5);
    ASSERT_EQ(MessagesOf(first), (std::vector<int>{PlatformMouseMove}));
    EXPECT_EQ(delivered.back().a, 305) << "relative to the capturing window, outside it";

    PlatformWindow::SetCapture(second);
    EXPECT_EQ(MessagesOf(first).back(), PlatformCaptureChanged);
    PlatformWindow::ReleaseCapture(first);
    EXPECT_EQ(PlatformWindow::Capture(), second) << "only the holder can release it";
    PlatformWindow::ReleaseCapture(second);
    EXPECT_EQ(PlatformWindow::Capture(), 0u);
    EXPECT_EQ(MessagesOf(second).back(), PlatformCaptureChanged);

    // The pointer leaving the holder with no button held: it hears of a point outside.
    PlatformWindow::SetCapture(first);
    delivered.clear();
    PushWindowEvent(first, SDL_WINDOWEVENT_LEAVE);
    ASSERT_EQ(MessagesOf(first), (std::vector<int>{PlatformMouseMove}));
    EXPECT_LT(delivered.back().a, 0);

    // Disabling the holder takes the capture away, so a modal child gets the pointer.
    PlatformWindow::SetCapture(first);
    PlatformWindow::Enable(first, false);
    EXPECT_EQ(PlatformWindow::Capture(), 0u);
}

TEST_F(WindowLayerTest, CaptionAnswerDragsTheWindow) {
    const uint32_t id = Create(7);
    PlatformWindow::Move(id, 100, 100);
    hitAnswer = PlatformHitCaption;
    Push(SDL_MOUSEBUTTONDOWN, id, 10, 10);
    Push(SDL_MOUSEMOTION, id, 30, 25);
    Push(SDL_MOUSEBUTTONUP, id, 30, 25);
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(id, rect));
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 115);
    EXPECT_TRUE(MessagesOf(id).empty()) << "a drag delivers no button or move messages";

    hitAnswer = PlatformHitClient;
    Push(SDL_MOUSEMOTION, id, 40, 25);
    ASSERT_TRUE(PlatformWindow::WindowRect(id, rect));
    EXPECT_EQ(rect.left, 120) << "the drag ended with the button";
}

TEST_F(WindowLayerTest, TextInputArrivesAsCodePageCharacters) {
    const uint32_t id = Create(3);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    text.text.windowID = id;
    // One SDL text event can hold several UTF-8 characters, here of one, two, three and three
    // bytes. A message is expected per character that fits the code page, not per byte.
    SDL_strlcpy(text.text.text, "a\xc3\xa9\xe2\x82\xac\xe4\xb8\xad", sizeof text.text.text);
    SDL_PushEvent(&text);
    PlatformLoop::PumpFor(10);
    std::vector<int> characters;
    for (const Delivered& d : delivered) {
        if (d.message == PlatformChar) characters.push_back(d.a);
    }
    // a, e acute, the euro sign (0x80 in the code page); the CJK character has no byte.
    EXPECT_EQ(characters, (std::vector<int>{'a', 0xe9, 0x80}));
}

TEST_F(WindowLayerTest, SendFromAnotherThreadRunsOnTheUiThread) {
    const uint32_t id = Create(3);
    bool sent = false;
    std::thread other([&] {
        PlatformWindow::Send(id, PlatformSize, 4, 5);
        sent = true;
    });
    // Pumping must come before the join, since the sent message needs this thread to run it. The
    // condition may read the records meanwhile only because the procedure runs on this same
    // thread.
    PlatformLoop::PumpUntil([&] { return !MessagesOf(id).empty(); }, 2000);
    other.join();
    EXPECT_TRUE(sent);
    EXPECT_EQ(MessagesOf(id), (std::vector<int>{PlatformSize}));
}

TEST_F(WindowLayerTest, IconFromTheWorkingDirectoryOrNone) {
    ScratchFolder folder("window-icon");
    folder.Enter();
    EXPECT_NE(Create(7), 0u) << "no icon file: the window is made without one";

    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, 32, 32, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_NE(icon, nullptr);
    SDL_FillRect(icon, nullptr, SDL_MapRGB(icon->format, 200, 40, 40));
    ASSERT_EQ(SDL_SaveBMP(icon, "icon.bmp"), 0);
    SDL_FreeSurface(icon);
    EXPECT_NE(Create(7), 0u);

    // A damaged icon file is ignored.
    FILE* damaged = std::fopen("icon.bmp", "wb");
    ASSERT_NE(damaged, nullptr);
    std::fputs("BM not a bitmap", damaged);
    std::fclose(damaged);
    EXPECT_NE(Create(7), 0u);

    // A bitmap claiming sides of 30000 pixels, which SDL would allocate before reading a row, and
    // things that are no file: a FIFO (a plain open waits for a writer) and a link to /dev/zero.
    std::vector<char> huge(54, 0);
    huge[0] = 'B';
    huge[1] = 'M';
    huge[14] = 40;
    for (int at : {18, 22}) {
        huge[at] = char(30000 & 0xFF);
        huge[at + 1] = char(30000 >> 8);
    }
    huge[26] = 1;
    huge[28] = 32;
    std::ofstream("icon.bmp", std::ios::binary).write(huge.data(), std::streamsize(huge.size()));
    EXPECT_NE(Create(7), 0u);
    std::filesystem::remove("icon.bmp");
    ASSERT_EQ(mkfifo("icon.bmp", 0600), 0);
    EXPECT_NE(Create(7), 0u);
    std::filesystem::remove("icon.bmp");
    std::filesystem::create_symlink("/dev/zero", "icon.bmp");
    EXPECT_NE(Create(7), 0u);
}

// Every kind of entry of the key mapping: the ends of the ranges mapped by arithmetic, keys of the
// table (two SDL keys sharing one code among them) and keys the game does not see, then the
// modifier and repeat bits that come with a key. The editing keys the desktop also reports as
// characters arrive as a character too.
TEST_F(WindowLayerTest, KeysArriveAsTheirCodesWithModifiersAndRepeats) {
    const uint32_t id = Create(7);
    struct Case {
        SDL_Keycode key;
        int code; // 0: nothing is delivered
        bool alsoCharacter = false;
        uint16_t mod = KMOD_NONE;
        uint8_t repeat = 0;
        int flags = 0;
    };
    const Case cases[] = {
        {SDLK_a, 'A'},
        {SDLK_z, 'Z'},
        {SDLK_0, '0'},
        {SDLK_9, '9'},
        {SDLK_F1, KeyF1},
        {SDLK_F2, KeyF2},
        {SDLK_F12, KeyF12},
        {SDLK_KP_0, KeyNumpad0},
        {SDLK_KP_1, KeyNumpad0 + 1},
        {SDLK_KP_9, KeyNumpad0 + 9},
        {SDLK_RETURN, KeyEnter, true},
        {SDLK_KP_ENTER, KeyEnter, true},
        {SDLK_BACKSPACE, KeyBackspace, true},
        {SDLK_TAB, KeyTab, true},
        {SDLK_ESCAPE, KeyEscape, true},
        {SDLK_LSHIFT, KeyShift},
        {SDLK_RSHIFT, KeyShift},
        {SDLK_LEFT, KeyArrowLeft},
        {SDLK_DOWN, KeyArrowDown},
        {SDLK_DELETE, KeyDelete},
        {SDLK_HOME, KeyHome},
        {SDLK_QUOTE, KeyQuote},
        {SDLK_F13, 0},
        {SDLK_PRINTSCREEN, 0},
        {SDLK_z, 'Z', false, KMOD_LCTRL, 0, ModifierControl},
        {SDLK_z, 'Z', false, KMOD_RCTRL | KMOD_LSHIFT, 0, ModifierControl | ModifierShift},
        {SDLK_n, 'N', false, KMOD_RALT, 0, ModifierAlt},
        {SDLK_RETURN, KeyEnter, true, KMOD_NONE, 1, KeyRepeat},
        {SDLK_UP, KeyArrowUp, false, KMOD_NUM, 0, 0}, // Num Lock is no modifier
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(SDL_GetKeyName(c.key)) + " with modifiers " +
                     std::to_string(c.mod) + ", repeat " + std::to_string(c.repeat));
        delivered.clear();
        PushKey(id, c.key, c.mod, c.repeat);
        if (c.code == 0) {
            EXPECT_TRUE(delivered.empty());
            continue;
        }
        ASSERT_FALSE(delivered.empty());
        EXPECT_EQ(delivered[0].message, PlatformKeyDown);
        EXPECT_EQ(delivered[0].a, c.code);
        EXPECT_EQ(delivered[0].b, c.flags);
        EXPECT_EQ(delivered.size(), c.alsoCharacter ? 2u : 1u);
        if (c.alsoCharacter && delivered.size() == 2) {
            EXPECT_EQ(delivered[1].message, PlatformChar);
            EXPECT_EQ(delivered[1].a, c.code);
        }
    }
}

// Windows made while the process's scale is 2 or 3.
class ScaledWindowTest : public WindowLayerTest, public ::testing::WithParamInterface<int> {
  protected:
    void SetUp() override {
        WindowLayerTest::SetUp();
        scale = GetParam();
        PlatformScale::Set(scale);
    }
    void TearDown() override {
        PlatformScale::Set(1);
        WindowLayerTest::TearDown();
    }
    int scale = 1;
};

TEST_P(ScaledWindowTest, SizesAndPlacesAreUnscaledAndTheSystemWindowIsLarger) {
    const uint32_t id = Create(7);
    ASSERT_NE(id, 0u);
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    ASSERT_NE(sdl, nullptr);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 200 * scale);
    EXPECT_EQ(h, 100 * scale);
    ASSERT_TRUE(PlatformWindow::ClientSize(id, w, h));
    EXPECT_EQ(w, 194);
    EXPECT_EQ(h, 94);

    PlatformWindow::Move(id, 50, 60);
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_EQ(x, 50 * scale);
    EXPECT_EQ(y, 60 * scale);
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(id, rect));
    EXPECT_EQ(rect.left, 50);
    EXPECT_EQ(rect.top, 60);
    EXPECT_EQ(rect.right, 250);
    EXPECT_EQ(rect.bottom, 160);
    ASSERT_TRUE(PlatformWindow::ClientOrigin(id, x, y));
    EXPECT_EQ(x, 53);
    EXPECT_EQ(y, 63);

    int screenW = 0, screenH = 0, unscaledW = 0, unscaledH = 0;
    SDL_Rect bounds;
    ASSERT_EQ(SDL_GetDisplayBounds(0, &bounds), 0);
    screenW = bounds.w;
    screenH = bounds.h;
    PlatformWindow::ScreenSize(unscaledW, unscaledH);
    EXPECT_EQ(unscaledW, screenW / scale);
    EXPECT_EQ(unscaledH, screenH / scale);
}

TEST_P(ScaledWindowTest, PointerPositionsAreDividedBack) {
    const uint32_t id = Create(7);
    PlatformWindow::Move(id, 50, 60);
    const int s = scale;
    const PointerCase cases[] = {
        {13 * s, 14 * s, 10, 11},                 // the first screen pixel of a picture pixel
        {13 * s + s - 1, 14 * s + s - 1, 10, 11}, // its last one
        {3 * s, 3 * s, 0, 0},                     // the client area's first pixel
        {3 * s - 1, 3 * s - 1, -1, -1},           // the frame, just outside it
        {197 * s - 1, 97 * s - 1, 193, 93},       // the client area's last pixel
    };
    for (const PointerCase& c : cases)
        ExpectClickAt(id, c);

    // A captured pointer over another window: relative to the holder, still unscaled.
    const uint32_t other = Create(3);
    PlatformWindow::Move(other, 300, 0);
    PlatformWindow::SetCapture(id);
    delivered.clear();
    Push(SDL_MOUSEMOTION, other, 5 * s, 7 * s);
    ASSERT_EQ(MessagesOf(id), (std::vector<int>{PlatformMouseMove}));
    EXPECT_EQ(delivered.back().a, 300 + 5 - 53);
    EXPECT_EQ(delivered.back().b, 7 - 63);
    PlatformWindow::ReleaseCapture(id);
}

TEST_P(ScaledWindowTest, DraggingMovesByTheUnscaledPointerDistance) {
    const uint32_t id = Create(7);
    PlatformWindow::Move(id, 100, 100);
    hitAnswer = PlatformHitCaption;
    Push(SDL_MOUSEBUTTONDOWN, id, 10 * scale, 10 * scale);
    Push(SDL_MOUSEMOTION, id, 30 * scale, 25 * scale);
    Push(SDL_MOUSEBUTTONUP, id, 30 * scale, 25 * scale);
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(id, rect));
    EXPECT_EQ(rect.left, 120);
    EXPECT_EQ(rect.top, 115);
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &x, &y);
    EXPECT_EQ(x, 120 * scale);
    EXPECT_EQ(y, 115 * scale);
}

// The window surface after presenting a picture whose every pixel encodes its position: each
// picture pixel is a scale x scale square inside a frame whose rings are scale pixels wide.
void ExpectEnlargedPicture(uint32_t id, int scale) {
    const int width = 194, height = 94, bufferHeight = 120;
    const int stride = ((24 * 256 + 31) & ~31) / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * bufferHeight + 4, 0);
    const PixelView buffer{pixels.data(), 256, bufferHeight, stride};
    for (int line = 0; line < bufferHeight; ++line) {
        for (int x = 0; x < 256; ++x) {
            uint8_t* p = buffer.Row(line) + x * 3;
            p[0] = static_cast<uint8_t>(x);
            p[1] = static_cast<uint8_t>(line);
            p[2] = static_cast<uint8_t>(x ^ line);
        }
    }
    PlatformWindow::Present(id, buffer, width, height);
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(id));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 200 * scale);
    const auto pixelAt = [&](int x, int y) {
        uint32_t value = 0;
        const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch +
                            static_cast<size_t>(x) * surface->format->BytesPerPixel;
        std::memcpy(&value, at, surface->format->BytesPerPixel);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    };
    const int frame = 3 * scale;
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            const int px = x / scale, py = y / scale;
            const uint32_t expected =
                (uint32_t(static_cast<uint8_t>(px ^ py)) << 16) | (uint32_t(py) << 8) | px;
            ASSERT_EQ(pixelAt(frame + x, frame + y), expected) << "screen " << x << ", " << y;
        }
    }
    // The outermost ring on the top and the left, light grey, is scale pixels wide; so is the
    // white ring inside it.
    for (int i = 0; i < scale; ++i) {
        EXPECT_EQ(pixelAt(50 * scale, i), 0xd4d0c8u) << "top ring, line " << i;
        EXPECT_EQ(pixelAt(i, 50 * scale), 0xd4d0c8u) << "left ring, column " << i;
        EXPECT_EQ(pixelAt(50 * scale, scale + i), 0xffffffu) << "second ring, line " << i;
        EXPECT_EQ(pixelAt(200 * scale - 1 - i, 50 * scale), 0x404040u) << "right ring";
    }
}

TEST_P(ScaledWindowTest, PresentationEnlargesThePictureAndTheFrame) {
    const uint32_t id = Create(7);
    ASSERT_FALSE(PlatformWindow::PresentsThroughRenderer(id));
    ExpectEnlargedPicture(id, scale);
}

// A present of one part of the client area changes only that part of the window, enlarged like
// the whole; the rest keeps what the last present showed.
TEST_P(ScaledWindowTest, PresentingAPartChangesOnlyThatPart) {
    const uint32_t id = Create(7);
    const int width = 194, height = 94, bufferHeight = 120;
    const int stride = ((24 * 256 + 31) & ~31) / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * bufferHeight + 4, 0);
    const PixelView buffer{pixels.data(), 256, bufferHeight, stride};
    const auto paint = [&](uint8_t salt) {
        for (int line = 0; line < bufferHeight; ++line)
            for (int x = 0; x < 256; ++x) {
                uint8_t* p = buffer.Row(line) + x * 3;
                p[0] = static_cast<uint8_t>(x);
                p[1] = static_cast<uint8_t>(line);
                p[2] = salt;
            }
    };
    paint(0x11);
    PlatformWindow::Present(id, buffer, width, height);
    paint(0x99);
    const tagRECT part{10, 20, 51, 43};
    PlatformWindow::Present(id, buffer, width, height, &part);
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(id));
    ASSERT_NE(surface, nullptr);
    const auto pixelAt = [&](int x, int y) {
        uint32_t value = 0;
        const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch +
                            static_cast<size_t>(x) * surface->format->BytesPerPixel;
        std::memcpy(&value, at, surface->format->BytesPerPixel);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    };
    const int frame = 3 * scale;
    for (int y = 0; y < height * scale; ++y) {
        for (int x = 0; x < width * scale; ++x) {
            const int px = x / scale, py = y / scale;
            const bool inside = part.Contains(px, py);
            const uint32_t expected =
                (uint32_t(inside ? 0x99 : 0x11) << 16) | (uint32_t(py) << 8) | px;
            ASSERT_EQ(pixelAt(frame + x, frame + y), expected) << "screen " << x << ", " << y;
        }
    }
    EXPECT_EQ(pixelAt(50 * scale, 0), 0xd4d0c8u) << "the frame stays";
}

// Where the window has no surface of its own (Wayland), the picture goes through a renderer and a
// streaming texture; the window shows the same pixels. The dummy driver's renderer draws into the
// window surface, where they are read back.
TEST_P(ScaledWindowTest, PresentationThroughARendererShowsTheSamePixels) {
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Renderer);
    const uint32_t id = Create(7);
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Automatic);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(PlatformWindow::PresentsThroughRenderer(id));
    ExpectEnlargedPicture(id, scale);
    // Pointer positions do not depend on the way the picture is shown.
    PlatformWindow::Move(id, 50, 60);
    ExpectClickAt(id, {13 * scale, 14 * scale, 10, 11});
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaledWindowTest, ::testing::Values(1, 2, 3));

// A window that could show no picture is not made, and the player is told why on standard error,
// once; a window made afterwards with a picture is made as before.
TEST_F(WindowLayerTest, WindowWithoutAnyPictureIsRefusedAndSaysWhy) {
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Nothing);
    ::testing::internal::CaptureStderr();
    const uint32_t first = Create(7);
    const uint32_t second = Create(3);
    const std::string said = ::testing::internal::GetCapturedStderr();
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Automatic);
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 0u);
    EXPECT_TRUE(PlatformWindow::PictureMissing());
    EXPECT_NE(said.find("morvane: the dummy display gives the window neither a surface nor a "
                        "renderer"),
              std::string::npos)
        << said;
    EXPECT_EQ(said.find('\n'), said.size() - 1) << "one line: " << said;
    EXPECT_EQ(SDL_GetWindowFromID(first), nullptr);
    EXPECT_NE(Create(7), 0u);
}

// Windows made while the largest window does not fit the display: on the dummy driver's display a
// largest window of 1152 x 780 gives the same seven eighths as the game window on 640 x 480.
class ReducedWindowTest : public WindowLayerTest {
  protected:
    void SetUp() override {
        WindowLayerTest::SetUp();
        PlatformScale::SetLargestWindow(1152, 780);
        ASSERT_EQ(SDL_GetDisplayUsableBounds(0, &usable), 0);
        ASSERT_EQ(usable.w, 1024) << "the fixture's fraction assumes the dummy 1024 x 768 display";
        ASSERT_EQ(usable.h, 768);
        ASSERT_EQ(PlatformScale::Reduction(), 56);
    }
    void TearDown() override {
        PlatformScale::SetLargestWindow(710, 490);
        WindowLayerTest::TearDown();
    }
    // A window of the game window's size and frame.
    uint32_t CreateGameSized() {
        const uint32_t id = PlatformWindow::Create(710, 490, 7, 0, "test", RecordingProc);
        windows.push_back(id);
        return id;
    }
    SDL_Rect usable{};
};

TEST_F(ReducedWindowTest, SizesAndPlacesAreUnscaledAndTheSystemWindowIsSmaller) {
    const uint32_t id = CreateGameSized();
    ASSERT_NE(id, 0u);
    SDL_Window* sdl = SDL_GetWindowFromID(id);
    int w = 0, h = 0;
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_EQ(w, 621);
    EXPECT_EQ(h, 429);
    ASSERT_TRUE(PlatformWindow::ClientSize(id, w, h));
    EXPECT_EQ(w, 704);
    EXPECT_EQ(h, 484);

    PlatformWindow::Move(id, 13, 32);
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl, &x, &y);
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 28);
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(id, rect));
    EXPECT_EQ(rect.left, 13);
    EXPECT_EQ(rect.top, 32);
    EXPECT_EQ(rect.right, 723);
    EXPECT_EQ(rect.bottom, 522);
    ASSERT_TRUE(PlatformWindow::ClientOrigin(id, x, y));
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 35);

    // The screen and its usable area in unscaled pixels, rounded inward: a window placed inside
    // the unscaled area is inside the display.
    PlatformWindow::ScreenSize(w, h);
    EXPECT_EQ(w, 1024 * 64 / 56);
    EXPECT_EQ(h, 768 * 64 / 56);
    tagRECT area;
    PlatformWindow::UsableArea(area);
    EXPECT_EQ(area.right - area.left, 1170);
    PlatformWindow::Move(id, area.right - 710, area.bottom - 490);
    SDL_GetWindowPosition(sdl, &x, &y);
    SDL_GetWindowSize(sdl, &w, &h);
    EXPECT_LE(x + w, usable.x + usable.w);
    EXPECT_LE(y + h, usable.y + usable.h);
}

TEST_F(ReducedWindowTest, PointerPositionsReachTheWholeClientArea) {
    const uint32_t id = CreateGameSized();
    PlatformWindow::Move(id, 13, 32);
    const PointerCase cases[] = {
        {3, 3, 0, 0},         // the client area's first pixel
        {2, 2, -1, -1},       // the innermost ring of the frame
        {0, 0, -3, -3},       // the outermost
        {617, 425, 703, 483}, // the client area's last pixel: the last picture pixel
        {618, 426, 704, 484}, // the frame just beyond it
        {310, 214, 352, 242}, // the middle
    };
    for (const PointerCase& c : cases)
        ExpectClickAt(id, c);
    // Along a whole row every screen pixel points at a picture pixel shown there.
    delivered.clear();
    for (int sx = 0; sx < 615; ++sx) {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.windowID = id;
        event.motion.x = 3 + sx;
        event.motion.y = 100;
        SDL_PushEvent(&event);
        if (sx % 64 == 63) PlatformLoop::PumpFor(5);
    }
    PlatformLoop::PumpFor(20);
    ASSERT_EQ(delivered.size(), 615u);
    for (int sx = 0; sx < 615; ++sx) {
        ASSERT_EQ(
            PlatformReduction::PictureToScreen(delivered[static_cast<size_t>(sx)].a, 704, 615), sx);
    }
}

TEST_F(ReducedWindowTest, DraggingFollowsThePointer) {
    const uint32_t id = CreateGameSized();
    PlatformWindow::Move(id, 100, 100);
    int startX = 0, startY = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &startX, &startY);
    hitAnswer = PlatformHitCaption;
    Push(SDL_MOUSEBUTTONDOWN, id, 10, 10);
    Push(SDL_MOUSEMOTION, id, 40, 25);
    Push(SDL_MOUSEBUTTONUP, id, 40, 25);
    int x = 0, y = 0;
    SDL_GetWindowPosition(SDL_GetWindowFromID(id), &x, &y);
    EXPECT_NEAR(x - startX, 30, 1);
    EXPECT_NEAR(y - startY, 15, 1);
}

// The surface after presenting a white picture with a dark 28 x 24 block where the game window's
// close button stands: the block is shown where the pointer mapping puts it, the whole client area
// is the picture's, and the frame's rings are one pixel each.
TEST_F(ReducedWindowTest, PresentationAveragesThePictureDownInsideAThinFrame) {
    const uint32_t id = CreateGameSized();
    const int width = 704, height = 484;
    const int stride = ((24 * 1024 + 31) & ~31) / 8;
    std::vector<uint8_t> pixels(static_cast<size_t>(stride) * 768 + 4, 0xff);
    const PixelView buffer{pixels.data(), 1024, 768, stride};
    for (int line = 0; line < 24; ++line) {
        for (int x = 674; x < 702; ++x) {
            uint8_t* p = buffer.Row(line) + x * 3;
            p[0] = 0x20;
            p[1] = 0x30;
            p[2] = 0x40;
        }
    }
    PlatformWindow::Present(id, buffer, width, height);
    SDL_Surface* surface = SDL_GetWindowSurface(SDL_GetWindowFromID(id));
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(surface->w, 621);
    ASSERT_EQ(surface->h, 429);
    const auto pixelAt = [&](int x, int y) {
        uint32_t value = 0;
        const uint8_t* at = static_cast<const uint8_t*>(surface->pixels) +
                            static_cast<size_t>(y) * surface->pitch +
                            static_cast<size_t>(x) * surface->format->BytesPerPixel;
        std::memcpy(&value, at, surface->format->BytesPerPixel);
        uint8_t r = 0, g = 0, b = 0;
        SDL_GetRGB(value, surface->format, &r, &g, &b);
        return (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    };
    const auto screenX = [](int x) { return 3 + PlatformReduction::PictureToScreen(x, 704, 615); };
    const auto screenY = [](int y) { return 3 + PlatformReduction::PictureToScreen(y, 484, 423); };
    // Inside the block, away from its edges: its colour; around it, white.
    for (int y = 2; y < 22; ++y) {
        EXPECT_EQ(pixelAt(screenX(688), screenY(y)), 0x403020u) << "line " << y;
        EXPECT_EQ(pixelAt(screenX(676), screenY(y)), 0x403020u) << "line " << y;
        EXPECT_EQ(pixelAt(screenX(670), screenY(y)), 0xffffffu) << "line " << y;
        EXPECT_EQ(pixelAt(screenX(703), screenY(y)), 0xffffffu) << "line " << y;
    }
    EXPECT_EQ(pixelAt(screenX(688), screenY(26)), 0xffffffu);
    // The client area's last pixel is the picture's, white.
    EXPECT_EQ(pixelAt(3 + 614, 3 + 422), 0xffffffu);
    // The rings: light grey, white, light grey on the top and left, dark grey outermost on the
    // right and bottom.
    EXPECT_EQ(pixelAt(300, 0), 0xd4d0c8u);
    EXPECT_EQ(pixelAt(300, 1), 0xffffffu);
    EXPECT_EQ(pixelAt(300, 2), 0xd4d0c8u);
    EXPECT_EQ(pixelAt(0, 200), 0xd4d0c8u);
    EXPECT_EQ(pixelAt(620, 200), 0x404040u);
    EXPECT_EQ(pixelAt(619, 200), 0x808080u);
    EXPECT_EQ(pixelAt(300, 428), 0x404040u);
}

} // namespace
