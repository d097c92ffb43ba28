// Tests of bitmaps, clips and groups drawn into a real engine window on SDL's dummy driver, with
// the frames driven by hand (no frame thread), and of the game's generated clip files.
#include "GeneratedData.h"
#include "GraphicsTestSupport.h"
#include "HeadlessWindowTest.h"
#include "OBitmap.h"
#include "OClip.h"
#include "OGroup.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

constexpr uint32_t lavender = 0xC0C0FF; // the windows' background as 0x00RRGGBB

class WindowDraw : public HeadlessWindowTest {
  protected:
    WindowDraw() : HeadlessWindowTest({.width = 320, .height = 240, .placement = 0}) {}

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        window = Keep(new OWindow(nullptr, defaults.Description()));
        ASSERT_EQ(window->createFailed, 0);
        ASSERT_TRUE(window->Open());
    }

    // Reads a clip from writer bytes; the window releases what is added to it when it closes.
    OClip* Clip(const ClipWriter& writer) {
        auto* clip = new OClip;
        std::istringstream stream = StreamOf(writer.Bytes());
        EXPECT_TRUE(clip->ReadStream(stream, -1));
        return clip;
    }

    // The colours of a rectangle of the client area, row by row.
    std::vector<uint32_t> Pixels(int32_t left, int32_t top, int32_t right, int32_t bottom) {
        std::vector<uint32_t> out;
        for (int32_t y = top; y < bottom; ++y)
            for (int32_t x = left; x < right; ++x)
                out.push_back(window->PixelAt(x, y));
        return out;
    }

    OWindow* window = nullptr;
};

// A 4 x 3 picture whose rows are red, green and blue from the top, stored either way round.
ClipWriter::Image StripedImage(bool topRowFirst) {
    std::vector<uint8_t> bgr;
    const uint32_t rows[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (uint32_t rgb : rows)
        for (int i = 0; i < 4; ++i) {
            bgr.push_back(uint8_t(rgb));
            bgr.push_back(uint8_t(rgb >> 8));
            bgr.push_back(uint8_t(rgb >> 16));
        }
    ClipWriter::Image image = ClipWriter::Image::Bgr24(4, 3, bgr, 0x01000000);
    image.topRowFirst = topRowFirst;
    return image;
}

TEST_F(WindowDraw, FramesAppearInTurnAndUprightEitherWayStored) {
    ClipWriter writer(10);
    writer.AddImage(StripedImage(false));
    writer.AddImage(StripedImage(true));
    writer.AddFrame(0, 10, 20);
    writer.AddFrame(1, 30, 20);
    OClip* clip = Clip(writer);
    window->AddGraph(clip);
    window->Render();
    EXPECT_EQ(clip->shownFrame, 0);
    const std::vector<uint32_t> stripes = {0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000,
                                           0x00FF00, 0x00FF00, 0x00FF00, 0x00FF00,
                                           0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF};
    EXPECT_EQ(Pixels(10, 20, 14, 23), stripes);
    EXPECT_EQ(window->PixelAt(30, 20), lavender);

    window->Tick(OWindow::Clock() + 5000);
    EXPECT_EQ(clip->shownFrame, 1);
    EXPECT_EQ(Pixels(30, 20, 34, 23), stripes);
    EXPECT_EQ(Pixels(10, 20, 14, 23), std::vector<uint32_t>(12, lavender));
}

TEST_F(WindowDraw, AttachingShowsFrameZeroAndRunsItsCommands) {
    ClipWriter writer(50);
    writer.AddImage(SolidImage(2, 2, 0x112233));
    writer.AddImage(SolidImage(2, 2, 0x445566));
    writer.AddFrame(0, 0, 0, {ClipWriter::CommandStop});
    writer.AddFrame(1, 0, 0);
    OClip* clip = Clip(writer);
    window->AddGraph(clip);
    EXPECT_TRUE(clip->stopped);
    for (uint32_t now = 1000; now < 3000; now += 20)
        window->Tick(now);
    EXPECT_EQ(clip->shownFrame, 0);
    EXPECT_EQ(window->PixelAt(1, 1), 0x112233u);
    EXPECT_GE(window->fps, 50);
}

// Releasing a shown clip hides its frame, which reports an erase, and then releases the frame,
// which leaves the window: the erase must still reach the pixels. The same holds for a clone
// (the board's squares) and for one whose frame got a new blend level in the same frame.
TEST_F(WindowDraw, ReleasedClipsLeaveTheBackgroundBehind) {
    ClipWriter writer(10);
    writer.AddImage(SolidImage(8, 8, 0x204060));
    writer.AddImage(SolidImage(8, 8, 0x604020));
    writer.AddFrame(0);
    writer.AddFrame(1);
    OClip* source = Clip(writer);
    source->SetKeep(true);
    struct Case {
        const char* name;
        bool clone;
        bool fadedFirst;
    };
    const Case cases[] = {{"clip", false, false},
                          {"clone", true, false},
                          {"clone faded in the same frame", true, true}};
    int32_t x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OClip* clip = c.clone ? dynamic_cast<OClip*>(source->Clone()) : Clip(writer);
        ASSERT_NE(clip, nullptr);
        x += 20;
        clip->MoveTo(x, 30, 0);
        window->AddGraph(clip);
        clip->Stop(0);
        window->Render();
        ASSERT_EQ(window->PixelAt(x + 3, 33), 0x204060u);
        if (c.fadedFirst) clip->children[0]->SetAlpha(150);
        Release(clip);
        window->Render();
        EXPECT_EQ(Pixels(x, 30, x + 8, 38), std::vector<uint32_t>(64, lavender));
    }
    source->SetKeep(false);
    Release(source);
}

// A shown clip that gets a new blend level and then moves within one frame (the intro's sliding,
// fading logos) leaves no copy of itself behind: its new level is a change where it already was.
TEST_F(WindowDraw, AClipFadedAndMovedInOneFrameLeavesNothingBehind) {
    ClipWriter writer(10);
    writer.AddImage(SolidImage(8, 8, 0x204060));
    writer.AddFrame(0);
    OClip* clip = Clip(writer);
    clip->MoveTo(100, 30, 0);
    window->AddGraph(clip);
    window->Render();
    ASSERT_EQ(window->PixelAt(103, 33), 0x204060u);
    for (int step = 1; step <= 3; ++step) {
        clip->SetAlpha(10 * step);
        clip->MoveBy(-20, 0, 0);
        window->Render();
        const int32_t left = 100 - 20 * step;
        EXPECT_EQ(Pixels(left + 8, 30, left + 28, 38), std::vector<uint32_t>(160, lavender))
            << "step " << step;
        EXPECT_NE(window->PixelAt(left + 3, 33), lavender) << "step " << step;
    }
}

TEST_F(WindowDraw, BitmapsClipAtTheBufferEdges) {
    ClipWriter writer;
    std::vector<uint8_t> bgr;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x)
            bgr.insert(bgr.end(), {uint8_t(x * 10), uint8_t(y * 50), 7});
    writer.AddImage(ClipWriter::Image::Bgr24(16, 4, bgr, 0x01000000));
    writer.AddFrame(0);
    OClip* left = Clip(writer);
    OClip* bottom = Clip(writer);
    left->MoveTo(-10, 50, 0);
    const int32_t lastRow = window->Buffer().height - 1;
    bottom->MoveTo(100, lastRow - 1, 0);
    window->AddGraph(left);
    window->AddGraph(bottom);
    window->Render();
    // Ten columns off the left edge: column 10 of the picture lands on column 0.
    for (int32_t x = 0; x < 6; ++x)
        EXPECT_EQ(window->PixelAt(x, 51), uint32_t(0x070000 | 50 << 8 | (x + 10) * 10)) << x;
    // Past the bottom: only the two upper rows show.
    EXPECT_EQ(window->PixelAt(100, lastRow - 1), 0x070000u);
    EXPECT_EQ(window->PixelAt(105, lastRow), uint32_t(0x070000 | 50 << 8 | 50));
}

TEST_F(WindowDraw, BlankBitmapIsTransparentUntilKeyedOtherwise) {
    auto* bar = new OBitmap;
    bar->CreateBlank(3, 20);
    bar->MoveTo(40, 40, 0);
    bar->SetVisible(true);
    window->AddGraph(bar);
    window->Render();
    EXPECT_EQ(Pixels(40, 40, 43, 60), std::vector<uint32_t>(60, lavender));
    bar->colourKey = 1;
    bar->SetAlpha(0);
    window->Render();
    EXPECT_EQ(Pixels(40, 40, 43, 60), std::vector<uint32_t>(60, 0));
    EXPECT_EQ(window->PixelAt(43, 40), lavender);
}

TEST_F(WindowDraw, AlphaMixesWithTheBackground) {
    ClipWriter writer;
    writer.AddImage(SolidImage(2, 2, 0x204060));
    writer.AddFrame(0, 5, 5);
    OClip* clip = Clip(writer);
    clip->SetAlpha(128);
    window->AddGraph(clip);
    window->Render();
    // One draw over the plain background (attaching reports the clip and its frame, so Render
    // paints the frame twice).
    tagRECT area{0, 0, 20, 20};
    window->ClearRect(area);
    clip->Draw(&area);
    // Each channel s + floor(128 * (d - s) / 256) with the background as d.
    EXPECT_EQ(window->PixelAt(5, 5),
              uint32_t((0x20 + 0xC0) / 2 << 16 | (0x40 + 0xC0) / 2 << 8 | (0x60 + 0xFF) / 2));
}

TEST_F(WindowDraw, GroupPaintsChildrenInOrderInsideTheRectangle) {
    auto* group = new OGroup;
    const uint32_t colours[3] = {0xFF0000, 0x00FF00, 0x0000FF};
    for (int i = 0; i < 3; ++i) {
        ClipWriter writer;
        writer.AddImage(SolidImage(10, 10, colours[i]));
        writer.AddFrame(0, 4 * i, 0);
        OClip* clip = Clip(writer);
        group->AddChild(clip);
        clip->SetVisible(true);
    }
    window->AddGraph(group);
    window->Render();
    EXPECT_EQ(Pixels(0, 5, 18, 6),
              std::vector<uint32_t>({0xFF0000, 0xFF0000, 0xFF0000, 0xFF0000, 0x00FF00, 0x00FF00,
                                     0x00FF00, 0x00FF00, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF,
                                     0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF, 0x0000FF}));

    // Drawing through a small rectangle paints only inside it.
    tagRECT clear{0, 0, 30, 10};
    window->ClearRect(clear);
    tagRECT area{2, 2, 6, 4};
    group->Draw(&area);
    EXPECT_EQ(window->PixelAt(3, 3), 0xFF0000u);
    EXPECT_EQ(window->PixelAt(5, 3), 0x00FF00u);
    EXPECT_EQ(window->PixelAt(6, 3), lavender);
    EXPECT_EQ(window->PixelAt(3, 4), lavender);
}

// The clip files the game ships: every one must read, and a skin holds ten frames.
TEST(GeneratedClips, EveryFileReads) {
    const std::filesystem::path dataDir = GeneratedDataFolder();
    if (dataDir.empty()) GTEST_SKIP() << "no generated data (build the morvane_data target)";
    int files = 0;
    for (const char* folder : {"CLP", "SKINS"})
        for (const auto& entry : std::filesystem::directory_iterator(dataDir / folder)) {
            if (entry.path().extension() != ".clp") continue;
            ++files;
            std::ifstream file(entry.path(), std::ios::binary);
            auto* clip = new OClip;
            EXPECT_TRUE(clip->ReadStream(file, -1)) << entry.path();
            EXPECT_GT(clip->frameCount, 0) << entry.path();
            if (std::string(folder) == "SKINS") {
                EXPECT_EQ(clip->frameCount, 10) << entry.path();
            }
            Release(clip);
        }
    EXPECT_GT(files, 0);
}

} // namespace
