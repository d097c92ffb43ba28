// The intro window: loading its logos, the three phases frame by frame, the frames between the
// steps drawn by elapsed time, the final picture without animations, the early end on any key or
// button, the fade level and what the window leaves behind.
#include "IntroTestSupport.h"

#include "OClip.h"
#include "OGraph.h"
#include "PlatformLoop.h"
#include "Settings.h"
#include "WindowDefaults.h"
#include "Wndintro.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int IntroSize = 400;

// An intro that remembers the pointer moves reaching it, to see the wake-up message.
class WatchedIntro : public OWndIntro {
  public:
    explicit WatchedIntro(const WindowDescription& description) : OWndIntro(nullptr, description) {}
    void MouseMove(int x, int y) override {
        moves.emplace_back(x, y);
        OWndIntro::MouseMove(x, y);
    }
    std::vector<std::pair<int, int>> moves;
};

// The blend level of a clip's first frame, where SetAlpha leaves it.
uint32_t AlphaOf(const OClip* clip) {
    return clip->children.empty() ? 0 : clip->children.front()->alpha;
}

constexpr uint32_t Background = 0xc0c0ff; // the fixture windows' lavender as 0x00RRGGBB
constexpr uint32_t TopColour = 0xc03020;

// Whether two 0x00RRGGBB pixels differ by at most `tolerance` in every channel.
bool Near(uint32_t a, uint32_t b, int tolerance) {
    for (int shift : {0, 8, 16}) {
        const int ca = static_cast<int>((a >> shift) & 0xff);
        const int cb = static_cast<int>((b >> shift) & 0xff);
        if (std::abs(ca - cb) > tolerance) return false;
    }
    return true;
}

class IntroTest : public ScratchFolderTest {
  protected:
    void SetUp() override {
        ScratchFolderTest::SetUp();
        animationsOn = true;
    }

    void TearDown() override {
        EndWindow(intro);
        animationsOn = true;
        ScratchFolderTest::TearDown();
    }

    void WriteLogos(int32_t topWidth, int32_t bottomWidth, int32_t middleWidth = 120) {
        ASSERT_TRUE(WriteSolidClip("CLP/KelLogo1.clp", {0xc03020}, topWidth, 70));
        ASSERT_TRUE(WriteSolidClip("CLP/KelLogo2.clp", {0x2030c0}, bottomWidth, 60));
        ASSERT_TRUE(WriteSolidClip("CLP/KelLogo3.clp", {0x20a040}, middleWidth, 50));
    }

    // Builds and opens the intro as the start-up sequence does; beforeOpen sees it built.
    bool OpenIntro(const std::function<void(OWndIntro&)>& beforeOpen = {}) {
        intro = new WatchedIntro(
            WindowDefaults{.style = 3, .width = IntroSize, .height = IntroSize}.Description());
        if (intro->createFailed != 0) return false;
        if (beforeOpen) beforeOpen(*intro);
        return intro->Open();
    }

    // Ticks until the phase is reached; false when it never comes.
    bool RunToPhase(int wanted, int limit = 400) {
        for (int frame = 0; frame < limit && intro->phase < wanted; ++frame) {
            now += 40;
            intro->Tick(now);
        }
        return intro->phase >= wanted;
    }

    WatchedIntro* intro = nullptr;
    uint32_t now = 1000;
};

TEST_F(IntroTest, AMissingOrDamagedLogoFailsTheOpenAndLeavesNoDrawables) {
    const std::vector<std::string> logos = {"CLP/KelLogo1.clp", "CLP/KelLogo2.clp",
                                            "CLP/KelLogo3.clp"};
    for (const std::string& broken : logos) {
        for (bool damaged : {false, true}) {
            SCOPED_TRACE(broken + (damaged ? " damaged" : " missing"));
            WriteLogos(200, 200);
            if (damaged) {
                std::filesystem::resize_file(broken, 20);
            } else {
                std::filesystem::remove(broken);
            }
            const size_t before = GraphRegistry::Count();
            EXPECT_FALSE(OpenIntro());
            EXPECT_EQ(intro->createFailed, 2);
            EXPECT_EQ(GraphRegistry::Count(), before) << "the loaded logos must not leak";
            EndWindow(intro);
            intro = nullptr;
        }
    }
}

TEST_F(IntroTest, OpensWithTheHalvesOutsideOnTheMiddleLine) {
    WriteLogos(200, 180);
    ASSERT_TRUE(OpenIntro());
    EXPECT_EQ(intro->clientWidth, IntroSize) << "a bare popup has no frame";
    EXPECT_EQ(intro->fps, 25);
    EXPECT_EQ(intro->phase, 0);
    EXPECT_FALSE(intro->finished);
    EXPECT_EQ(intro->logoTop->x, IntroSize);
    EXPECT_EQ(intro->logoTop->y + intro->logoTop->height, IntroSize / 2);
    EXPECT_EQ(intro->logoBottom->x, -180);
    EXPECT_EQ(intro->logoBottom->y, IntroSize / 2);
    const std::vector<OGraph*> shown = {intro->logoTop, intro->logoBottom};
    EXPECT_EQ(intro->graphs, shown) << "the middle logo joins only in the last phase";
}

// The halves stop exactly centred, also when a step would cross the centre line or land on it,
// and with odd widths, whose centred place is truncated.
TEST_F(IntroTest, HalvesMeetCentredWhateverTheirWidths) {
    const std::vector<std::pair<int32_t, int32_t>> widths = {{200, 200}, {201, 199}, {37, 390},
                                                             {1, 2},     {400, 400}, {380, 13}};
    for (const auto& [topWidth, bottomWidth] : widths) {
        SCOPED_TRACE(std::to_string(topWidth) + " / " + std::to_string(bottomWidth));
        WriteLogos(topWidth, bottomWidth);
        ASSERT_TRUE(OpenIntro());
        int previousTop = intro->logoTop->x;
        while (intro->phase == 0) {
            now += 40;
            intro->Tick(now);
            // Never stepped past the centred place.
            ASSERT_GE(intro->logoTop->x, (IntroSize - topWidth) / 2);
            ASSERT_LE(intro->logoBottom->x, (IntroSize - bottomWidth) / 2);
            ASSERT_LE(intro->logoTop->x, previousTop);
            previousTop = intro->logoTop->x;
        }
        // The frame that ends phase 0 already moved the halves apart once.
        EXPECT_EQ(intro->logoTop->x, (IntroSize - topWidth) / 2);
        EXPECT_EQ(intro->logoBottom->x, (IntroSize - bottomWidth) / 2);
        EndWindow(intro);
        intro = nullptr;
    }
}

TEST_F(IntroTest, RunsThroughItsPhasesAndFinishesAfterHoldingThePicture) {
    WriteLogos(200, 180, 120);
    ASSERT_TRUE(OpenIntro());
    ASSERT_TRUE(RunToPhase(1));
    EXPECT_EQ(intro->logoTop->y + intro->logoTop->height, IntroSize / 2 - 10)
        << "phase 1 starts moving apart in the frame phase 0 ends";
    EXPECT_LE(intro->FadeLevel(), 0) << "the halves are fully faded in long before they meet";
    EXPECT_EQ(AlphaOf(intro->logoTop), 5u) << "the last positive level set is 5";

    ASSERT_TRUE(RunToPhase(2));
    OClip* top = intro->logoTop;
    OClip* bottom = intro->logoBottom;
    OClip* middle = intro->logoMiddle;
    // The halves stopped within one step of the edges.
    EXPECT_GE(top->y, 0);
    EXPECT_LT(top->y, 10);
    EXPECT_LE(bottom->y + bottom->height, IntroSize);
    EXPECT_GT(bottom->y + bottom->height, IntroSize - 10);
    // The middle logo is centred in the gap, drawn over the halves, and starts nearly invisible.
    EXPECT_EQ(middle->x, (IntroSize - middle->width) / 2);
    EXPECT_EQ(middle->y, (top->y + top->height + bottom->y - middle->height) / 2);
    ASSERT_EQ(intro->graphs.size(), 3u);
    EXPECT_EQ(intro->graphs.back(), middle);
    EXPECT_EQ(intro->FadeLevel(), 245) << "phase 2 begins in the frame phase 1 ends";

    // It fades in over 25 frames and holds until the level passes -500: 77 frames in all.
    int frames = 1;
    while (!intro->finished && frames < 200) {
        now += 40;
        intro->Tick(now);
        ++frames;
    }
    EXPECT_EQ(frames, 77);
    EXPECT_EQ(AlphaOf(middle), 5u);

    // The wake-up mouse move reaches the window through the loop.
    PlatformLoop::PumpUntil([&] { return !intro->moves.empty(); }, 1000);
    ASSERT_FALSE(intro->moves.empty());
    EXPECT_EQ(intro->moves.front(), std::make_pair(0, 0));
}

TEST_F(IntroTest, AnyKeyOrClickEndsItAtOnceInEveryPhase) {
    const std::vector<int> codes = {ButtonLeft, ButtonRight, ButtonMiddle, 13, 27, 'A', 32};
    for (int wantedPhase : {0, 1, 2}) {
        for (int code : codes) {
            SCOPED_TRACE("phase " + std::to_string(wantedPhase) + " code " + std::to_string(code));
            WriteLogos(200, 180);
            ASSERT_TRUE(OpenIntro());
            ASSERT_TRUE(RunToPhase(wantedPhase));
            intro->KeyDown(code, 5, 5);
            const bool button = code == ButtonLeft || code == ButtonRight || code == ButtonMiddle;
            // A button ends the intro when it is let go; a key as it goes down.
            EXPECT_EQ(intro->finished, !button);
            if (button) intro->KeyUp(code, 5, 5);
            EXPECT_TRUE(intro->finished);
            PlatformLoop::PumpUntil([&] { return !intro->moves.empty(); }, 1000);
            EXPECT_FALSE(intro->moves.empty()) << "the key posts the wake-up";
            EndWindow(intro);
            intro = nullptr;
        }
    }
}

TEST_F(IntroTest, TheFadeLevelIsNotResetByOpen) {
    WriteLogos(200, 180);
    ASSERT_TRUE(OpenIntro([](OWndIntro& built) { built.SetFadeLevel(100); }));
    EXPECT_EQ(intro->FadeLevel(), 100);
    now += 40;
    intro->Tick(now);
    EXPECT_EQ(intro->FadeLevel(), 90);
    EXPECT_EQ(AlphaOf(intro->logoTop), 90u);
    EXPECT_EQ(AlphaOf(intro->logoBottom), 90u);
}

TEST_F(IntroTest, EndingInAnyPhaseFreesEveryLogo) {
    for (int wantedPhase : {0, 1, 2}) {
        SCOPED_TRACE("phase " + std::to_string(wantedPhase));
        WriteLogos(200, 180);
        const size_t before = GraphRegistry::Count();
        ASSERT_TRUE(OpenIntro());
        OClip* middle = intro->logoMiddle;
        ASSERT_TRUE(RunToPhase(wantedPhase));
        EndWindow(intro);
        intro = nullptr;
        EXPECT_FALSE(IsLive(middle));
        EXPECT_EQ(GraphRegistry::Count(), before);
    }
}

// Between two steps the halves stand where the time puts them, in whole pixels, and the blend
// level follows the time as well; at a step's own moment the picture is that step's.
TEST_F(IntroTest, FramesBetweenStepsAreDrawnByElapsedTime) {
    WriteLogos(200, 180, 120);
    ASSERT_TRUE(OpenIntro());
    ASSERT_TRUE(RunToPhase(1));
    now += 40;
    intro->Tick(now);
    const int stepTop = intro->logoTop->y;
    const int stepBottom = intro->logoBottom->y;
    const int height = intro->logoTop->height;
    const int column = IntroSize / 2;

    for (const auto& [offset, moved] :
         std::vector<std::pair<int, int>>{{10, 3}, {20, 5}, {30, 8}}) {
        SCOPED_TRACE("ms after the step " + std::to_string(offset));
        intro->Tick(now + offset);
        EXPECT_EQ(intro->logoTop->y, stepTop - moved);
        EXPECT_EQ(intro->logoBottom->y, stepBottom + moved);
        const int topEdge = stepTop - moved + height; // the first row below the top half
        EXPECT_TRUE(Near(intro->PixelAt(column, topEdge - 1), TopColour, 8))
            << std::hex << intro->PixelAt(column, topEdge - 1);
        EXPECT_EQ(intro->PixelAt(column, topEdge), Background) << "the gap shows the background";
    }
    now += 40;
    intro->Tick(now);
    EXPECT_EQ(intro->logoTop->y, stepTop - 10) << "the next step's own picture";

    ASSERT_TRUE(RunToPhase(2));
    EXPECT_EQ(AlphaOf(intro->logoMiddle), 245u);
    intro->Tick(now + 20);
    EXPECT_EQ(AlphaOf(intro->logoMiddle), 240u) << "halfway from 245 to 235";
    intro->Tick(now + 40);
    EXPECT_EQ(AlphaOf(intro->logoMiddle), 235u);
}

// Without animations the first frame shows the final picture, which stands until the moment the
// animated intro would end.
TEST_F(IntroTest, WithoutAnimationsTheFinalPictureStandsForTheWholeIntro) {
    WriteLogos(200, 180, 120);
    ASSERT_TRUE(OpenIntro());
    const uint32_t start = now;
    intro->Tick(now);
    int steps = 1;
    while (!intro->finished && steps < 1000) {
        now += 40;
        intro->Tick(now);
        ++steps;
    }
    ASSERT_TRUE(intro->finished);
    const int topY = intro->logoTop->y, bottomY = intro->logoBottom->y;
    const int topX = intro->logoTop->x, middleY = intro->logoMiddle->y;
    EndWindow(intro);
    intro = nullptr;

    animationsOn = false;
    ASSERT_TRUE(OpenIntro());
    now = start;
    intro->Tick(now);
    EXPECT_EQ(intro->phase, 2);
    EXPECT_EQ(intro->logoTop->x, topX);
    EXPECT_EQ(intro->logoTop->y, topY);
    EXPECT_EQ(intro->logoBottom->y, bottomY);
    EXPECT_EQ(intro->logoMiddle->y, middleY);
    EXPECT_EQ(AlphaOf(intro->logoMiddle), 5u);
    EXPECT_TRUE(Near(intro->PixelAt(IntroSize / 2, topY + 5), TopColour, 8));
    EXPECT_FALSE(intro->AnimatesByTime()) << "a still picture needs no frames";
    EXPECT_EQ(intro->PlanNextFrame(now).wait, OWindow::FrameWait::Until);
    EXPECT_EQ(intro->PlanNextFrame(now).at, start + static_cast<uint32_t>(steps - 1) * 40);

    intro->Tick(start + static_cast<uint32_t>(steps - 1) * 40 - 1);
    EXPECT_FALSE(intro->finished);
    intro->Tick(start + static_cast<uint32_t>(steps - 1) * 40);
    EXPECT_TRUE(intro->finished) << "it ends when the animated intro would";
}

} // namespace
