// The window layer on SDL's dummy driver: the window table, frames, modality, capture and the
// program's own dragging, driven by SDL events pushed into the queue.
#include "PlatformLoop.h"
#include "PlatformWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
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
        // Pumping comes before clearing, so that events left over from an earlier test are
        // recorded now and then thrown away.
        PlatformLoop::PumpFor(20);
        delivered.clear();
        hitAnswer = PlatformHitClient;
    }
    void TearDown() override {
        for (uint32_t id : windows) {
            // A test may already have closed its window. The close reaches RecordingProc, which
            // passes it to DefaultProc to end the window.
            if (PlatformWindow::Exists(id)) PlatformWindow::Send(id, PlatformClose, 0, 0);
        }
    }
    // The size is the outer one, frame included. The id is kept for TearDown before the test can
    // check it, so a test that stops early is still cleaned up.
    uint32_t Create(int style, uint32_t owner = 0) {
        const uint32_t id = PlatformWindow::Create(200, 100, style, owner, "test", RecordingProc);
        windows.push_back(id);
        return id;
    }
    // Takes x and y relative to the SDL window, frame included. Any type other than motion is
    // filled in as a button event, and button is ignored for motion. The pump at the end means the
    // messages can be checked as soon as this returns.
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

TEST_F(WindowLayerTest, DisabledWindowDropsInput) {
    const uint32_t parent = Create(7);
    const uint32_t child = Create(7, parent);
    PlatformWindow::Enable(parent, false);
    Push(SDL_MOUSEBUTTONDOWN, parent, 10, 10);
    Push(SDL_MOUSEMOTION, parent, 11, 10);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.windowID = parent;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);
    PlatformLoop::PumpFor(10);
    SDL_Event close{};
    // A close asked for by the desktop comes as an SDL window event, unlike the PlatformClose that
    // tests send or post themselves.
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = parent;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
    // Pumped before the window is enabled again, so the events are handled while it is still
    // disabled.
    PlatformLoop::PumpFor(10);
    EXPECT_TRUE(MessagesOf(parent).empty()) << "no input and no close request from the desktop";
    EXPECT_TRUE(PlatformWindow::Exists(parent));
    PlatformWindow::Enable(parent, true);
    SDL_PushEvent(&key);
    PlatformLoop::PumpFor(10);
    // Exactly one key message shows that the earlier input was dropped, not held back until the
    // window was enabled.
    EXPECT_EQ(MessagesOf(parent), (std::vector<int>{PlatformKeyDown}));
    EXPECT_EQ(delivered.back().a, 'A') << "keys arrive as virtual-key codes";
    (void)child;
}

TEST_F(WindowLayerTest, CaptureRoutesThePointerAndReportsItsLoss) {
    const uint32_t first = Create(3);
    const uint32_t second = Create(3);
    PlatformWindow::Move(second, 300, 0);
    PlatformWindow::SetCapture(first);
    EXPECT_EQ(PlatformWindow::Capture(), first);
    // Style 3 has no frame, so with second at 300 the pointer is at 300 + 5 = 305, and first, at
    // the left edge, sees that same number.
    Push(SDL_MOUSEMOTION, second, 5, 5);
    ASSERT_EQ(MessagesOf(first), (std::vector<int>{PlatformMouseMove}));
    EXPECT_EQ(delivered.back().a, 305) << "relative to the capturing window, outside it";

    PlatformWindow::SetCapture(second);
    // The old holder is told when another window takes the capture, just as it is on a release.
    EXPECT_EQ(MessagesOf(first).back(), PlatformCaptureChanged);
    PlatformWindow::ReleaseCapture(first);
    EXPECT_EQ(PlatformWindow::Capture(), second) << "only the holder can release it";
    PlatformWindow::ReleaseCapture(second);
    EXPECT_EQ(PlatformWindow::Capture(), 0u);
    EXPECT_EQ(MessagesOf(second).back(), PlatformCaptureChanged);

    // The pointer leaving the holder with no button held: it hears of a point outside.
    PlatformWindow::SetCapture(first);
    // Cleared after the capture is set, so that only the effect of the leave event is compared.
    delivered.clear();
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = first;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    SDL_PushEvent(&leave);
    PlatformLoop::PumpFor(10);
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
    // The pointer moves by 30 - 10 = 20 and 25 - 10 = 15, which takes the window from 100, 100 to
    // 120, 115. The release repeats the same numbers and must not move it further.
    Push(SDL_MOUSEMOTION, id, 30, 25);
    Push(SDL_MOUSEBUTTONUP, id, 30, 25);
    PlatformScreenRect rect;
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
    const auto previous = std::filesystem::current_path();
    const auto folder = std::filesystem::path(::testing::TempDir()) / "platform_window_icon";
    std::filesystem::create_directories(folder);
    std::filesystem::current_path(folder);
    // The folder name is fixed, so a file left by an interrupted run would spoil the case without
    // an icon.
    std::filesystem::remove("icon.bmp");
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
    // The text starts with the BMP signature "BM", so checking the first two bytes alone would not
    // reject it.
    std::fputs("BM not a bitmap", damaged);
    std::fclose(damaged);
    EXPECT_NE(Create(7), 0u);
    // The working directory belongs to the whole process, so it is put back before the folder is
    // removed.
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}

} // namespace
