// The dialogs the game window opens, each with its real frame thread beside the game window's:
// "Ok" in the options window rebuilds the board, "Yes" in the clear-scores question empties the
// scores window's rows, and a quick double click on "Ok" or "Publish" acts once. Clicks are queued
// as input messages, so a second click already waits behind the close the first one posts. Part of
// the ThreadSanitizer run, which also checks that no child's lock is held while a parent's is
// taken.
#include "Game.h"
#include "GameTestSupport.h"
#include "OButton.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ResultsSession.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "TScoresTable.h"
#include "WindowDefaults.h"
#include "Wndoptions.h"
#include "Wndresult.h"
#include "Wndscores.h"
#include "Wndscoresclear.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// The game window's background, 0x00RRGGBB.
constexpr uint32_t Background = 0x14283c;

size_t RecordsOnDisk() {
    TScoresTable table;
    table.Load("table.dat");
    return table.records.size();
}

class DialogsThreadedTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(PlatformLoop::Start());
        folder.Enter();
        WriteFixtureClips();
        // The options window's check boxes (empty and ticked frames) and its sound button.
        for (const char* look : {"CLP/ccheck1.clp", "CLP/ccheck2.clp"})
            WriteClip(look, 2, 24, 24, 0x606060);
        for (const char* look : {"CLP/btlg1.clp", "CLP/btlg2.clp", "CLP/btlg3.clp"})
            WriteClip(look, 1, 120, 30, 0x606060);
        gameType = GameType::Collector;
        skin = 1;
        soundOn = false;
        OWindow::SetFrameThreads(true);
        game =
            new OMorvaneWindow(nullptr, WindowDefaults{.colour = 0x3c2814}.Description(), results);
        ASSERT_EQ(game->createFailed, 0);
        ASSERT_TRUE(game->Open());
        // The first frames draw the board.
        ASSERT_TRUE(PlatformLoop::PumpUntil([this] { return SquarePixel() != Background; }, 5000));
    }

    void TearDown() override {
        if (game != nullptr) game->Shutdown();
        EXPECT_TRUE(PlatformLoop::PumpUntil([] { return OWindow::LiveWindowCount() == 0; }, 5000));
        OWindow::SetFrameThreads(false);
    }

    // Opens a dialog the way the panel's buttons do, under the game window's lock.
    template <class Dialog> Dialog* OpenFromGame(void (OMorvaneWindow::*open)()) {
        std::lock_guard guard(game->lock);
        (game->*open)();
        return dynamic_cast<Dialog*>(game->LastChild());
    }

    // Queues a pointer move onto the control and `count` left clicks on it, as the desktop would
    // deliver a quick multiple click: every message waits in the loop's queue before the first is
    // handled.
    static void QueueClicks(OWindow* w, OGraph* control, int count) {
        int cx = 0, cy = 0;
        {
            std::lock_guard guard(w->lock);
            cx = control->winX + control->width / 2;
            cy = control->winY + control->height / 2;
        }
        const uint32_t system = w->systemWindow;
        PlatformWindow::Post(system, PlatformMouseMove, cx, cy);
        PlatformWindow::Post(system, PlatformMouseMove, cx, cy);
        for (int i = 0; i < count; ++i) {
            PlatformWindow::Post(system, PlatformLButtonDown, cx, cy);
            PlatformWindow::Post(system, PlatformLButtonUp, cx, cy);
        }
    }

    static bool Gone(OWindow* w) {
        return PlatformLoop::PumpUntil([w] { return !OWindow::IsLiveWindow(w); }, 5000);
    }

    // The pixel in the middle of the board's top-left square.
    uint32_t SquarePixel() {
        std::lock_guard guard(game->lock);
        return game->PixelAt(16, 16);
    }

    SettingsGuard settings;
    ScratchFolder folder{"dialogs-threaded"};
    ResultsSession results;
    OMorvaneWindow* game = nullptr;
};

TEST_F(DialogsThreadedTest, OptionsOkRebuildsTheBoardWithTheChosenSkin) {
    const uint32_t before = SquarePixel();
    auto* options = OpenFromGame<OWndOptions>(&OMorvaneWindow::OpenOptionsWindow);
    ASSERT_NE(options, nullptr);
    QueueClicks(options, options->skinBoxes[3], 1);
    QueueClicks(options, options->okButton, 1);
    ASSERT_TRUE(Gone(options));
    EXPECT_EQ(skin, 3);
    // Unblocked again, the game window redraws its squares from the new skin on its own frames.
    EXPECT_TRUE(PlatformLoop::PumpUntil([&] { return SquarePixel() != before; }, 5000))
        << "the board still shows the old skin";
    std::lock_guard guard(game->lock);
    for (int c = 0; c < boardCells; ++c)
        EXPECT_EQ(game->View().Sprite(c) != nullptr, game->State().live.board[c] != 0) << c;
}

TEST_F(DialogsThreadedTest, OptionsClosedFromTheDesktopTakesTheChoicesBack) {
    const uint32_t before = SquarePixel();
    auto* options = OpenFromGame<OWndOptions>(&OMorvaneWindow::OpenOptionsWindow);
    ASSERT_NE(options, nullptr);
    QueueClicks(options, options->skinBoxes[4], 1);
    QueueClicks(options, options->soundButton, 1);
    // What the platform layer delivers when the window manager closes the window.
    PlatformWindow::Post(options->systemWindow, PlatformClose, 0, 0);
    ASSERT_TRUE(Gone(options));
    EXPECT_EQ(skin, 1);
    EXPECT_FALSE(soundOn);
    PlatformLoop::PumpFor(200);
    EXPECT_EQ(SquarePixel(), before) << "the board keeps its skin";
}

TEST_F(DialogsThreadedTest, ADoubleClickOnOkRecordsTheResultOnce) {
    auto* result = OpenFromGame<OWndResult>(&OMorvaneWindow::OpenResultWindow);
    ASSERT_NE(result, nullptr);
    QueueClicks(result, result->okButton, 2);
    ASSERT_TRUE(Gone(result));
    EXPECT_EQ(RecordsOnDisk(), 1u);
}

TEST_F(DialogsThreadedTest, ADoubleClickOnPublishOpensThePageOnce) {
    {
        TScoresTable table;
        table.AddRecord("2001-5-4\tAnn\t1\t900");
        ASSERT_TRUE(table.Save("table.dat"));
    }
    auto* scores = OpenFromGame<OWndScores>(&OMorvaneWindow::OpenScoresWindow);
    ASSERT_NE(scores, nullptr);
    std::vector<std::string> opened;
    scores->openAddress = [&opened](std::string_view address) {
        opened.emplace_back(address);
        return true;
    };
    QueueClicks(scores, scores->publishButton, 2);
    ASSERT_TRUE(Gone(scores));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(DialogsThreadedTest, ClearThenYesEmptiesTheRowsOfTheScoresWindow) {
    {
        TScoresTable table;
        table.AddRecord("2001-5-4\tAnn\t1\t900");
        table.AddRecord("2001-5-4\tBob\t1\t700");
        ASSERT_TRUE(table.Save("table.dat"));
    }
    auto* scores = OpenFromGame<OWndScores>(&OMorvaneWindow::OpenScoresWindow);
    ASSERT_NE(scores, nullptr);
    {
        std::lock_guard guard(scores->lock);
        ASSERT_EQ(std::string(scores->nameRows[0]->GetCaption()), "Ann");
    }
    QueueClicks(scores, scores->clearButton, 1);
    ASSERT_TRUE(PlatformLoop::PumpUntil(
        [scores] {
            std::lock_guard guard(scores->lock);
            return OWindow::IsLiveWindow(scores->clearWindow);
        },
        5000));
    OWndScoresClear* question = scores->clearWindow;
    QueueClicks(question, question->yesButton, 2);
    ASSERT_TRUE(Gone(question));
    EXPECT_EQ(RecordsOnDisk(), 0u);
    EXPECT_TRUE(PlatformLoop::PumpUntil(
        [scores] {
            std::lock_guard guard(scores->lock);
            return std::string(scores->nameRows[0]->GetCaption()).empty() &&
                   std::string(scores->nameRows[1]->GetCaption()).empty();
        },
        5000));
    QueueClicks(scores, scores->closeButton, 1);
    EXPECT_TRUE(Gone(scores));
}

} // namespace
