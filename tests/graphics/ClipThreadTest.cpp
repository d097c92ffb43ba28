// Clips under a real frame thread: a board of clones of one kept clip animates while the UI thread
// restyles and moves squares under the window's lock, then the window frees itself with them.
#include "GraphicsTestSupport.h"
#include "OBitmap.h"
#include "OClip.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "WindowDefaults.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

std::atomic<int> windowsFreed{0};

// A window that owns a kept skin clip besides its registered drawables, as the game window does.
class BoardWindow : public OWindow {
  public:
    using OWindow::OWindow;
    ~BoardWindow() override { ++windowsFreed; }
    bool Close() override {
        std::lock_guard guard(lock);
        const bool closed = OWindow::Close();
        if (IsLive(skin)) {
            skin->SetKeep(false);
            Release(skin);
        }
        return closed;
    }
    OClip* skin = nullptr;
};

TEST(ClipThreads, BoardAnimatesWhileTheUiThreadChangesIt) {
    ASSERT_TRUE(PlatformLoop::Start());
    OWindow::SetFrameThreads(true);
    const int freed = windowsFreed;
    auto* window = new BoardWindow(
        nullptr, WindowDefaults{.width = 500, .height = 500, .placement = 0}.Description());
    ASSERT_EQ(window->createFailed, 0);

    ClipWriter writer(40);
    for (int i = 0; i < 10; ++i)
        writer.AddFrame(writer.AddImage(SolidImage(32, 32, 0x101010u * uint32_t(i + 1))));
    auto* skin = new OClip;
    std::istringstream stream = StreamOf(writer.Bytes());
    ASSERT_TRUE(skin->ReadStream(stream, -1));
    skin->SetKeep(true);
    window->skin = skin;

    std::vector<OClip*> squares;
    {
        std::lock_guard guard(window->lock);
        for (int i = 0; i < 225; ++i) {
            auto* square = dynamic_cast<OClip*>(skin->Clone());
            square->MoveTo((i % 15) * 32, (i / 15) * 32, 0);
            window->AddGraph(square);
            squares.push_back(square);
        }
    }
    ASSERT_TRUE(window->Open());

    // The UI thread stops every other square on a frame of its own and moves a few, while the
    // frame thread ticks and draws the rest.
    for (int round = 0; round < 20; ++round) {
        {
            std::lock_guard guard(window->lock);
            for (size_t i = 0; i < squares.size(); i += 2)
                squares[i]->Stop(int32_t((i + round) % 10));
            squares[1]->MoveTo(round * 3, 100, 0);
        }
        PlatformLoop::PumpFor(20);
    }
    bool playing = false;
    ASSERT_TRUE(PlatformLoop::PumpUntil(
        [&] {
            std::lock_guard guard(window->lock);
            playing = squares[3]->shownFrame > 0;
            return playing;
        },
        5000));
    {
        std::lock_guard guard(window->lock);
        EXPECT_EQ(squares[0]->nextFrame, 19 % 10);
        EXPECT_EQ(skin->refCount, 225);
    }

    const size_t drawables = GraphRegistry::Count();
    window->Shutdown();
    ASSERT_TRUE(PlatformLoop::PumpUntil([&] { return windowsFreed > freed; }, 5000));
    // The squares, their frames and the skin with its frames are gone.
    EXPECT_EQ(GraphRegistry::Count(), drawables - 225 * 11 - 11);
}

} // namespace
