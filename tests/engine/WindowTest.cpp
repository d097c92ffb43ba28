// The window itself: frame styles and client sizes, placement, modal children, closing rules,
// the frame step, notifications and the window procedure's bookkeeping. No frame threads.
#include "EngineTestSupport.h"
#include "ScratchFolder.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Records the calls the engine makes on a window and lets a test refuse a close or make Open fail.
// Tick and Notify record first and then forward to OWindow, so the normal behaviour still runs.
class CountingWindow : public OWindow {
  public:
    using OWindow::OWindow;
    void Tick(uint32_t now) override {
        ++ticks;
        lastNow = now;
        OWindow::Tick(now);
    }
    // Answers from allowClose alone, without asking OWindow, so a test decides the result and
    // queries shows whether the question was put.
    void QueryClose(bool& allow) override {
        ++queries;
        allow = allowClose;
    }
    // Keeps the code as it arrived. The cut to 16 bits happens in OWindow::Notify, so a child's
    // own note can hold 0x10100 while its parent's holds 0x100.
    void Notify(OGraph* sender, int code) override {
        notes.push_back({sender, code});
        OWindow::Notify(sender, code);
    }
    // With opens false the base Open is not reached, so the window stays finished and its caller
    // sees a failed open.
    bool Open() override { return opens && OWindow::Open(); }
    int ticks = 0;
    uint32_t lastNow = 0;
    int queries = 0;
    bool allowClose = true;
    bool opens = true;
    std::vector<std::pair<OGraph*, int>> notes;
};

using WindowTest = EngineTest;

TEST_F(WindowTest, ClientSizeFollowsTheFrameStyle) {
    struct Case {
        int style, width, height, clientWidth, clientHeight;
    };
    // The frame is taken off on both sides of each axis: style 7 gives 710 - 2 * 3 = 704 and 490 -
    // 2 * 3 = 484, style 6 gives 300 - 2 * 1 = 298.
    const Case cases[] = {
        {7, 710, 490, 704, 484}, // dialog frame: 3 pixels
        {3, 400, 400, 400, 400}, // bare popup
        {1, 300, 200, 300, 200}, // no caption, no frame
        {6, 300, 200, 298, 198}, // thin border
    };
    for (const Case& c : cases) {
        WindowDescription description = defaults.Sized(c.width, c.height);
        description.style = c.style;
        OWindow* w = MakeAs(description);
        ASSERT_EQ(w->createFailed, 0) << "style " << c.style;
        EXPECT_EQ(w->Description().style, c.style);
        EXPECT_EQ(w->width, c.width);
        EXPECT_EQ(w->clientWidth, c.clientWidth) << "style " << c.style;
        EXPECT_EQ(w->clientHeight, c.clientHeight) << "style " << c.style;
        EndWindow(w);
    }
}

TEST_F(WindowTest, ZeroSizeMeansTheScreen) {
    WindowDescription description = defaults.Sized(0, 0);
    description.style = 3;
    OWindow* w = MakeAs(description);
    int screenW = 0, screenH = 0;
    PlatformWindow::ScreenSize(screenW, screenH);
    EXPECT_EQ(w->width, screenW);
    EXPECT_EQ(w->height, screenH);
}

TEST_F(WindowTest, PlacementCentresOverParentOrScreen) {
    OWindow* parent = Make();
    int screenW = 0, screenH = 0;
    PlatformWindow::ScreenSize(screenW, screenH);
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(parent->systemWindow, rect));
    // The centring uses the client size, 704 x 484, and not the outer 710 x 490. On a screen 1920
    // wide the left edge is expected at (1920 - 704) / 2 = 608.
    EXPECT_EQ(rect.left, (screenW - 704) / 2) << "without parent: centred on the screen";
    EXPECT_EQ(rect.top, (screenH - 484) / 2);

    parent->PlaceAt(100, 100);
    ASSERT_TRUE(PlatformWindow::WindowRect(parent->systemWindow, rect));
    EXPECT_EQ(rect.left, 100);
    // The rectangle covers the outer window, frame included: 100 + 710 = 810 and 100 + 490 = 590.
    EXPECT_EQ(rect.right, 810);
    EXPECT_EQ(rect.bottom, 590);

    // A 300 x 200 client area inside the dialog frame.
    OWindow* child = MakeAs(defaults.Sized(306, 206), parent);
    ASSERT_EQ(child->clientWidth, 300);
    ASSERT_TRUE(PlatformWindow::WindowRect(child->systemWindow, rect));
    // The parent's outer size and the child's client size go into the centring: 100 + (710 - 300)
    // / 2 = 305, and 100 + (490 - 200) / 2 = 245 for the top.
    EXPECT_EQ(rect.left, 305);
    EXPECT_EQ(rect.top, 245);
}

// Bits 1 and 2 act on x, bits 4 and 8 on y, and both bits of an axis together centre it. With 2 |
// 8 the child's client size is set against the parent's far edges: 810 - 300 = 510 and 590 - 200 =
// 390. An axis without bits takes the parent's corner when the other axis has some, hence y = 100
// for flags 3 and x = 100 for flags 12.
TEST_F(WindowTest, PlacementFlagsPerAxis) {
    struct Case {
        int flags, x, y;
    };
    // Parent at (100, 100)-(810, 590); child client 300 x 200.
    const Case cases[] = {
        {0, 0, 0}, // nothing moves: the window stays where it was made
        {1 | 4, 0, 0}, {2 | 8, 510, 390}, {3 | 12, 305, 245}, {3, 305, 100}, {12, 100, 245},
    };
    OWindow* parent = Make();
    parent->PlaceAt(100, 100);
    for (const Case& c : cases) {
        WindowDescription description = defaults.Sized(306, 206);
        description.placement = c.flags;
        OWindow* child = MakeAs(description, parent);
        tagRECT rect;
        ASSERT_TRUE(PlatformWindow::WindowRect(child->systemWindow, rect));
        EXPECT_EQ(rect.left, c.x) << "flags " << c.flags;
        EXPECT_EQ(rect.top, c.y) << "flags " << c.flags;
        // Ending the child unblocks the shared parent, so each case starts from the same state.
        EndWindow(child);
    }
}

TEST_F(WindowTest, PlacementKeepsTheWholeWindowInsideTheUsableArea) {
    tagRECT usable;
    PlatformWindow::UsableArea(usable);
    ASSERT_GT(usable.right - usable.left, 400);
    ASSERT_GT(usable.bottom - usable.top, 300);
    struct Case {
        const char* where;
        int parentX, parentY; // the parent's top-left corner, relative to the usable area's
        int childW, childH;   // the child's outer size
        int x, y;             // the child's expected corner, relative to the usable area's
    };
    // Expected corners are written in terms of the area's size, so they hold on different screens.
    // With W = 1920 the second case has its parent at 1620; centring puts the child at 1620 + 205
    // = 1825, its right edge would be 2131, and it is pulled back to 1920 - 306 = 1614. For a
    // child wider than the area that rule alone would give -40, so the left and top limits must
    // win.
    const int W = usable.right - usable.left, H = usable.bottom - usable.top;
    // The parent is 710 x 490; centring the 300 x 200 client area of a 306 x 206 child over it
    // puts the child's corner at (+205, +145).
    const Case cases[] = {
        {"inside", 100, 100, 306, 206, 305, 245},
        {"parent past the right and bottom", W - 300, H - 200, 306, 206, W - 306, H - 206},
        {"parent past the left and top", -600, -450, 306, 206, 0, 0},
        {"child larger than the area", 0, 0, W + 40, H + 30, 0, 0},
    };
    OWindow* parent = Make();
    for (const Case& c : cases) {
        // The parent itself has to stay partly outside the area here. If PlaceAt pulled it in, the
        // second case would centre its child elsewhere and not reach the limit.
        parent->PlaceAt(usable.left + c.parentX, usable.top + c.parentY);
        OWindow* child = MakeAs(defaults.Sized(c.childW, c.childH), parent);
        tagRECT rect;
        ASSERT_TRUE(PlatformWindow::WindowRect(child->systemWindow, rect));
        EXPECT_EQ(rect.left - usable.left, c.x) << c.where;
        EXPECT_EQ(rect.top - usable.top, c.y) << c.where;
        EndWindow(child);
    }
    // A window without a parent that is larger than the area starts at its top-left corner, so
    // that its top edge and its left buttons can be reached.
    OWindow* large = MakeAs(defaults.Sized(W + 70, H + 10));
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(large->systemWindow, rect));
    EXPECT_EQ(rect.left, usable.left);
    EXPECT_EQ(rect.top, usable.top);
}

TEST_F(WindowTest, ModalChildBlocksParentUntilItCloses) {
    auto* parent = Make<CountingWindow>(nullptr);
    ASSERT_TRUE(parent->Open());
    EXPECT_TRUE(parent->FrameStep(1000));
    EXPECT_EQ(parent->ticks, 1);

    OWindow* child = Make(parent);
    EXPECT_EQ(child->parent, parent);
    EXPECT_TRUE(parent->blocked);
    EXPECT_FALSE(PlatformWindow::IsEnabled(parent->systemWindow));
    // The result says whether the frames go on, not whether the window ticked: a blocked window
    // still answers true.
    EXPECT_TRUE(parent->FrameStep(1020));
    EXPECT_EQ(parent->ticks, 1) << "a blocked window does not tick";

    // The child ends itself the usual way: a posted close request.
    child->PostClose();
    // PostClose only queues the request, and no other code dispatches messages in this test, so
    // the loop is pumped here until the system window is gone or the time limit passes.
    PlatformLoop::PumpUntil([&] { return !PlatformWindow::Exists(child->systemWindow); }, 2000);
    EXPECT_FALSE(parent->blocked);
    EXPECT_TRUE(PlatformWindow::IsEnabled(parent->systemWindow));
    EXPECT_TRUE(child->closing) << "the destroyed system window shut the child down";
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_TRUE(parent->FrameStep(1040));
    EXPECT_EQ(parent->ticks, 2);
    // The object outlives its system window. Closing shuts it down, but it counts as a live window
    // until Destroy, which is why its fields could still be read above.
    child->Destroy();
    EXPECT_FALSE(OWindow::IsLiveWindow(child));
}

// A dialog is described as its opener at its own size: the opener's background shows in its
// buffer, its frame gives the same client margins and it is centred over the opener.
TEST_F(WindowTest, OpenChildDescribesTheChildAsItsOpener) {
    auto* parent =
        MakeAs<CountingWindow>({.colour = 0x3c2814, .style = 7, .width = 710, .height = 490});
    parent->PlaceAt(100, 100);
    bool setUpBeforeOpen = false;
    // The setup function stores the finished flag, which is true until Open clears it. A true
    // value therefore proves both that setup ran and that it ran before Open.
    auto* child = parent->OpenChild<CountingWindow>(
        306, 206, [&](CountingWindow& w) { setUpBeforeOpen = w.finished.load(); });
    ASSERT_NE(child, nullptr);
    Keep(child);
    EXPECT_TRUE(setUpBeforeOpen) << "setup runs before Open";
    EXPECT_FALSE(child->finished.load()) << "opened";
    EXPECT_EQ(child->parent, parent);
    EXPECT_TRUE(parent->blocked);
    EXPECT_EQ(child->clientWidth, 300);
    EXPECT_EQ(child->clientHeight, 200);
    // Window colours are 0x00BBGGRR and pixels 0x00RRGGBB, so 0x3c2814 is read back with its outer
    // bytes swapped. The point is the middle of the 300 x 200 client area.
    EXPECT_EQ(child->PixelAt(150, 100), 0x14283cu) << "the opener's background, as 0x00RRGGBB";
    tagRECT rect;
    ASSERT_TRUE(PlatformWindow::WindowRect(child->systemWindow, rect));
    EXPECT_EQ(rect.left, 305);
    EXPECT_EQ(rect.top, 245);

    // A child that cannot open is ended at once and frees its opener.
    child->PostClose();
    PlatformLoop::PumpUntil([&] { return !PlatformWindow::Exists(child->systemWindow); }, 2000);
    ASSERT_FALSE(parent->blocked);
    // The closed first child has not been destroyed yet and may still be counted, so the count is
    // compared with this starting value and not with a fixed number.
    const size_t live = OWindow::LiveWindowCount();
    // Setting opens in the setup function works because setup runs before Open. The null result
    // leaves the caller nothing to end.
    auto* failing =
        parent->OpenChild<CountingWindow>(306, 206, [](CountingWindow& w) { w.opens = false; });
    EXPECT_EQ(failing, nullptr);
    EXPECT_EQ(OWindow::LiveWindowCount(), live);
    EXPECT_FALSE(parent->blocked);
    EXPECT_TRUE(PlatformWindow::IsEnabled(parent->systemWindow));
}

// EndWindow shuts the child down directly, without a posted close request, and this route must
// free the parent too.
TEST_F(WindowTest, ShutdownOfAChildAlsoUnblocksTheParent) {
    OWindow* parent = Make();
    OWindow* child = Make(parent);
    ASSERT_TRUE(parent->blocked);
    EndWindow(child);
    EXPECT_FALSE(parent->blocked);
    EXPECT_TRUE(PlatformWindow::IsEnabled(parent->systemWindow));
}

TEST_F(WindowTest, CloseRequestsAskUnlessClosing) {
    auto* w = Make<CountingWindow>(nullptr);
    w->allowClose = false;
    PlatformWindow::Send(w->systemWindow, PlatformClose, 0, 0);
    EXPECT_EQ(w->queries, 1);
    EXPECT_TRUE(PlatformWindow::Exists(w->systemWindow)) << "a refused close keeps the window";

    // allowClose is still false, so the window can only disappear if the closing flag bypasses
    // QueryClose.
    w->closing = true;
    PlatformWindow::Send(w->systemWindow, PlatformClose, 0, 0);
    EXPECT_EQ(w->queries, 1) << "while closing, the close is allowed without asking";
    EXPECT_FALSE(PlatformWindow::Exists(w->systemWindow));
}

TEST_F(WindowTest, OpenStartsFramesAndMendsFps) {
    struct Case {
        int fps, expected;
    };
    // Rates below 1 are raised to 1 by Open and a valid rate is kept. The rate must be set before
    // Open for this to apply.
    for (const Case c : {Case{0, 1}, Case{-7, 1}, Case{12, 12}}) {
        auto* w = Make<CountingWindow>(nullptr);
        EXPECT_TRUE(w->finished);
        w->fps = c.fps;
        EXPECT_TRUE(w->Open());
        EXPECT_FALSE(w->finished);
        EXPECT_EQ(w->fps, c.expected) << "fps " << c.fps;
        EndWindow(w);
    }
}

TEST_F(WindowTest, FrameStepTicksWithTheGivenClockUntilShutdown) {
    auto* w = Make<CountingWindow>(nullptr);
    w->Open();
    auto* g = new SolidGraph(10, 10, 0);
    w->AddGraph(g);
    EXPECT_TRUE(w->FrameStep(5000));
    EXPECT_EQ(w->lastNow, 5000u);
    EXPECT_EQ(g->ticks, 1) << "the window ticks its drawables";
    w->finished = true;
    EXPECT_TRUE(w->FrameStep(5020));
    EXPECT_EQ(g->ticks, 1) << "a finished window ticks nothing";
    w->Shutdown();
    EXPECT_FALSE(w->FrameStep(5040));
    // Three steps but two ticks: CountingWindow counts before the base Tick runs, so the window's
    // count can rise while the drawable's stays at 1.
    EXPECT_EQ(w->ticks, 2);
}

TEST_F(WindowTest, NotifyTravelsToTheParent) {
    auto* parent = Make<CountingWindow>(nullptr);
    auto* child = Make<CountingWindow>(parent);
    OGraph sender;
    // The code has a bit above the low 16: 0x10100 & 0xffff = 0x100 is what the parent receives.
    // The sender pointer is passed on unchanged.
    child->Notify(&sender, 0x10100);
    ASSERT_EQ(parent->notes.size(), 1u);
    EXPECT_EQ(parent->notes[0].first, &sender);
    EXPECT_EQ(parent->notes[0].second, 0x100) << "codes are 16 bits";
    parent->Notify(&sender, 1);
    EXPECT_EQ(parent->notes.size(), 2u) << "a window without parent just ends the journey";
}

TEST_F(WindowTest, TitleIsKept) {
    OWindow* w = Make();
    EXPECT_FALSE(w->hasTitle);
    w->SetTitle("MVN Morvane");
    EXPECT_TRUE(w->hasTitle);
    EXPECT_EQ(w->title, "MVN Morvane");
}

TEST_F(WindowTest, SavedBufferIsAnUprightBmp) {
    OWindow* w = Make();
    auto* g = new SolidGraph(2, 1, 0xff0000);
    w->AddGraph(g);
    // Render brings the new drawable into the back buffer, which is what gets saved.
    w->Render();
    const ScratchFolder folder("engine-window");
    const std::string path = folder.File("window.bmp");
    ASSERT_TRUE(w->SaveBufferBmp(path.c_str()));
    FILE* in = std::fopen(path.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    // 54 bytes of headers, then 3 bytes per pixel. BMP rows are padded to a multiple of 4, but 704
    // * 3 = 2112 already is one, so the rows follow each other without gaps.
    std::vector<uint8_t> bytes(54 + 704 * 3 * 484);
    ASSERT_EQ(std::fread(bytes.data(), 1, bytes.size(), in), bytes.size());
    std::fclose(in);
    EXPECT_EQ(bytes[0], 'B');
    // BMP numbers are little-endian: 704 is 0x2c0, stored as 0xc0 and then 0x02. A positive
    // height, checked next, means the rows run from bottom to top.
    EXPECT_EQ(bytes[18] | bytes[19] << 8, 704);
    EXPECT_EQ(bytes[22] | bytes[23] << 8, 484);
    // The last row of the file is the top line of the picture.
    const uint8_t* top = bytes.data() + 54 + 704 * 3 * 483;
    // Pixels are stored blue, green, red, so the red pixel 0xff0000 has its 0xff in the third
    // byte.
    EXPECT_EQ(top[2], 0xff);
    EXPECT_EQ(top[0], 0x00);
    EXPECT_EQ(top[6], 0xff) << "lavender's blue byte after the two red pixels";
}

TEST_F(WindowTest, ChangesWhileBlockedAreDrawnAfterTheChildCloses) {
    OWindow* parent = Make();
    parent->Open();
    auto* g = new SolidGraph(10, 10, 0xff0000);
    parent->AddGraph(g);
    // This first frame draws the square at its old place, so that a stale picture can be told from
    // a new one later.
    ASSERT_TRUE(parent->FrameStep(0));
    ASSERT_EQ(parent->PixelAt(2, 2), 0xff0000u);

    OWindow* child = Make(parent);
    g->MoveTo(50, 50, 0);
    ASSERT_TRUE(parent->FrameStep(20));
    EXPECT_EQ(parent->PixelAt(2, 2), 0xff0000u) << "no render while blocked";
    EXPECT_EQ(parent->PixelAt(52, 52), lavender);
    // Paint requests are still answered from the back buffer (nothing is rendered for them).
    OWindow::WindowProc(parent->systemWindow, PlatformPaint, 0, 0);
    // Answering the paint request must not use up the recorded changes. Otherwise the first frame
    // after the child closes would leave the square at its old place.
    EXPECT_FALSE(parent->changes.empty());

    EndWindow(child);
    ASSERT_TRUE(parent->FrameStep(40));
    EXPECT_EQ(parent->PixelAt(2, 2), lavender);
    EXPECT_EQ(parent->PixelAt(52, 52), 0xff0000u);
}

TEST_F(WindowTest, TitleFromAnotherThreadDoesNotWaitForABusyUiThread) {
    OWindow* w = Make();
    // Written by the frame thread and read by this one while both run, so it must be atomic.
    std::atomic<bool> returned{false};
    std::thread frame([&] {
        w->SetTitle("Dialog window");
        returned = true;
    });
    // The UI thread does not dispatch for a while; the bounded send gives up by itself.
    for (int i = 0; i < 100 && !returned; ++i) {
        // This thread owns the window and deliberately dispatches nothing while it sleeps. The
        // wait lasts at most about 100 * 10 ms, one second.
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // An ASSERT would leave the test before the join, and destroying a joinable std::thread ends
    // the whole program.
    EXPECT_TRUE(returned);
    frame.join();
    // Lets this thread handle messages still waiting from the title change before the title is
    // checked.
    PlatformLoop::PumpFor(20);
    EXPECT_EQ(w->title, "Dialog window");
}

} // namespace
