// The game window's hint, "Can this board still be cleared?" and the best line of the board, with
// the solver's worker threads running and the window driven frame by frame: the marker on the
// back buffer on every skin, the bounds of Turn Play, the count of hints and the result window's
// line.
#include "BoardTestSupport.h"
#include "Game.h"
#include "FixtureGameTest.h"
#include "GameTestSupport.h"
#include "LineReplay.h"
#include "OButton.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "TestSeed.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"
#include "Wndresult.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

namespace {

constexpr uint32_t markerWhite = 0xFFFFFF;
constexpr uint32_t markerRim = 0x010101;

class HintTest : public FixtureGameTest {
  protected:
    HintTest() : FixtureGameTest("hint", false) {}

    void OpenGame() {
        game = Keep(new OMorvaneWindow(nullptr, defaults.Description(), results));
        ASSERT_EQ(game->createFailed, 0);
        game->hintSeconds = 0.05;
        game->clearSeconds = 0.3;
        game->bestLineSeconds = 0.2;
        ASSERT_TRUE(game->Open());
    }

    void UseBoard(const std::vector<std::string>& bottomRows) { ::UseBoard(game, bottomRows); }

    void Settle() {
        for (int frames = 0; game->Animating() && frames < 5000; ++frames)
            Frame();
        ASSERT_FALSE(game->Animating());
    }

    // The hint's answer arrives through the UI thread's queue.
    bool WaitForHint() {
        const bool shown =
            PlatformLoop::PumpUntil([this] { return !game->View().HintCells().empty(); }, 20000);
        Frame();
        return shown;
    }

    void Click(int row, int column) {
        game->MouseMove(column * 32 + 5, row * 32 + 7);
        game->KeyDown(ButtonLeft, column * 32 + 5, row * 32 + 7);
    }

    // The marked cells form one block of the live board that the rules allow now.
    void ExpectLegalBlock(const std::vector<int32_t>& cells) {
        ASSERT_FALSE(cells.empty());
        std::vector<int> block = BlockCells(game->State().live.board, cells.front());
        std::vector<int32_t> sorted(cells.begin(), cells.end());
        std::sort(block.begin(), block.end());
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::vector<int32_t>(block.begin(), block.end()), sorted);
        EXPECT_GE(static_cast<int>(cells.size()), std::max(2, game->State().live.minBlock));
        EXPECT_LE(static_cast<int>(cells.size()), game->State().live.maxBlock);
    }
};

TEST_F(HintTest, TheMarkerShowsOnTheHintedBlockOnEverySkinUnlikeTheHoverLight) {
    for (const int shownSkin : {0, 1, 2, 3, 6}) {
        SCOPED_TRACE("skin " + std::to_string(shownSkin));
        skin = shownSkin;
        OpenGame();
        // Only the three 1s make a block.
        UseBoard({"2113", "3142"});
        Frame();
        const uint32_t normal = 0x100000 * static_cast<uint32_t>(shownSkin + 1);
        const uint32_t lit = normal + 0x081008;
        // Cell (13, 1), one of the 1s, before the hint: its square's own frame.
        const int x = 32 + 16, y = 13 * 32 + 16;
        ASSERT_EQ(game->PixelAt(x, y), normal);

        game->KeyDown('H', 600, 300);
        ASSERT_TRUE(WaitForHint());
        ExpectLegalBlock(game->View().HintCells());
        EXPECT_EQ(game->View().HintCells().size(), 3u);
        for (const int32_t cell : game->View().HintCells()) {
            const int cx = (cell % boardColumns) * 32 + 16, cy = (cell / boardColumns) * 32 + 16;
            EXPECT_EQ(game->PixelAt(cx, cy), markerWhite);
            EXPECT_EQ(game->PixelAt(cx + 5, cy), markerRim);
            EXPECT_EQ(game->PixelAt(cx - 14, cy - 14), normal);
        }
        // Lit by the pointer too, the square keeps the marker in its middle and is lit around it.
        game->MouseMove(x - 10, y - 10);
        Frame();
        EXPECT_EQ(game->PixelAt(x, y), markerWhite);
        EXPECT_EQ(game->PixelAt(x - 14, y - 14), lit);
        EXPECT_NE(lit, markerWhite);
        // A square outside the block (a 3, colour index 2) has no marker.
        EXPECT_EQ(game->PixelAt(16, 14 * 32 + 16), normal + 0x081008 * 4);

        EndWindows({game, game->LastChild()});
        game = nullptr;
    }
}

// The keyboard cursor's ring stays whole over a marker that appears in its cell.
TEST_F(HintTest, TheCursorRingStaysDrawnOverAMarkerUnderIt) {
    OpenGame();
    UseBoard({"2113", "3142"});
    // The first arrow shows the cursor on the cell the pointer lit: (13, 1), one of the 1s.
    game->MouseMove(32 + 5, 13 * 32 + 7);
    PressKey(game, KeyArrowLeft);
    ASSERT_EQ(game->CursorColumn(), 1);
    ASSERT_EQ(game->CursorRow(), 13);
    game->KeyDown('H', 600, 300);
    ASSERT_TRUE(WaitForHint());
    Frame();
    const int x = 32, y = 13 * 32;
    EXPECT_EQ(game->PixelAt(x + 16, y + 16), markerWhite);
    for (const auto& [dx, dy, colour] : {std::tuple{0, 16, 0x010101u},
                                         {3, 16, 0xffffffu},
                                         {31, 16, 0x010101u},
                                         {16, 1, 0x010101u},
                                         {16, 3, 0xffffffu},
                                         {16, 30, 0x010101u}})
        EXPECT_EQ(game->PixelAt(x + dx, y + dy), colour) << dx << "," << dy;
}

TEST_F(HintTest, TurnPlayHintsKeepToTheTurnsBounds) {
    gameType = GameType::TurnPlay;
    OpenGame();
    struct Case {
        int minBlock, maxBlock;
        size_t size;
    };
    // Blocks of 2 (the 4s), 3 (the 1s) and 4 (the 2s).
    const Case cases[] = {{2, 2, 2}, {3, 3, 3}, {4, 4, 4}, {3, 4, 0}, {2, 3, 0}};
    for (const Case& bounds : cases) {
        SCOPED_TRACE(std::to_string(bounds.minBlock) + " ... " + std::to_string(bounds.maxBlock));
        UseBoard({"1.22", "1.22", "1344"});
        game->EditState().live.minBlock = bounds.minBlock;
        game->EditState().live.maxBlock = bounds.maxBlock;
        game->RequestHint();
        ASSERT_TRUE(WaitForHint());
        ExpectLegalBlock(game->View().HintCells());
        if (bounds.size != 0) {
            EXPECT_EQ(game->View().HintCells().size(), bounds.size);
        }
    }
}

TEST_F(HintTest, HintsAreCountedOncePerMarkAndGoWithTheBoard) {
    OpenGame();
    UseBoard({"1122", "1133"});
    EXPECT_EQ(game->HintsUsed(), 0);
    game->SidePanel().Button(PanelButton::Hint)->ClickAction();
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(game->HintsUsed(), 1);
    const std::vector<int32_t> marked = game->View().HintCells();
    const int32_t cell = marked.front();
    const int cx = (cell % boardColumns) * 32 + 16, cy = (cell / boardColumns) * 32 + 16;
    EXPECT_EQ(game->PixelAt(cx, cy), markerWhite);
    // Asking again while the mark shows changes nothing.
    game->KeyDown('H', 600, 300);
    EXPECT_EQ(game->HintsUsed(), 1);
    EXPECT_EQ(game->View().HintCells(), marked);

    // Taking a block out takes the marker away with the old board.
    Click(14, 0);
    Settle();
    EXPECT_TRUE(game->View().HintCells().empty());
    EXPECT_NE(game->PixelAt(cx, cy), markerWhite);
    game->RequestHint();
    ASSERT_TRUE(WaitForHint());
    EXPECT_EQ(game->HintsUsed(), 2);

    // An answer for an older board is dropped: the board changes while the search runs.
    game->hintSeconds = 0.3;
    game->KeyDown(KeyArrowLeft, 0, 0); // any input; the mark stays until the board changes
    UseBoard({"11", "22"});
    game->RequestHint();
    UseBoard({"33", "44"});
    PlatformLoop::PumpFor(500);
    EXPECT_TRUE(game->View().HintCells().empty() ||
                game->State().live.board[game->View().HintCells().front()] >= 3);

    game->NewGame();
    EXPECT_EQ(game->HintsUsed(), 0);
}

TEST_F(HintTest, RemoverAnswersWhetherTheBoardCanStillBeCleared) {
    gameType = GameType::Remover;
    OpenGame();
    struct Case {
        std::vector<std::string> rows;
        std::string answer;
    };
    const Case cases[] = {
        {{"1221"}, "Yes: a clearing line of 2 moves exists"},
        {{"1.1", "212", "121"}, "No: this board cannot be cleared"},
        {{"1144", "2233", "2235"}, "No: this board cannot be cleared"},
    };
    for (const Case& position : cases) {
        SCOPED_TRACE(position.answer);
        UseBoard(position.rows);
        game->KeyDown('C', 600, 300);
        EXPECT_EQ(game->StatusText(), "Can this board still be cleared?");
        ASSERT_TRUE(PlatformLoop::PumpUntil(
            [this] { return game->StatusText() != "Can this board still be cleared?"; }, 20000));
        EXPECT_EQ(game->StatusText(), position.answer);
    }
    // After a yes, the hint shows the clearing line's blocks one by one, without a search.
    UseBoard({"1221"});
    game->KeyDown('C', 600, 300);
    ASSERT_TRUE(
        PlatformLoop::PumpUntil([this] { return game->StatusText().rfind("Yes", 0) == 0; }, 20000));
    game->RequestHint();
    EXPECT_FALSE(game->HintSearching());
    ASSERT_EQ(game->View().HintCells().size(), 2u);
    const int32_t first = game->View().HintCells().front();
    Click(first / boardColumns, first % boardColumns);
    Settle();
    game->RequestHint();
    EXPECT_FALSE(game->HintSearching());
    EXPECT_EQ(game->View().HintCells().size(), 2u);

    // A full board out of time is never a "no" as a certainty.
    std::mt19937_64 random(TestSeed());
    Node stored = game->State().live;
    for (std::int8_t& square : stored.board)
        square = static_cast<std::int8_t>(1 + random() % colourCount);
    game->RestoreBoard(stored);
    game->clearSeconds = 0.1;
    game->AskClearable();
    ASSERT_TRUE(PlatformLoop::PumpUntil(
        [this] { return game->StatusText() != "Can this board still be cleared?"; }, 20000));
    EXPECT_TRUE(game->StatusText() == "No clearing line found in 0.1 s" ||
                game->StatusText().rfind("Yes: a clearing line of ", 0) == 0)
        << game->StatusText();
}

TEST_F(HintTest, TheResultWindowNamesTheBestLineOfTheBoardAndTheHints) {
    gameType = GameType::Remover;
    OpenGame();
    ASSERT_TRUE(PlatformLoop::PumpUntil([this] { return game->BestLineScore() >= 0; }, 20000));
    const int32_t best = game->BestLineScore();
    EXPECT_GT(best, 0);
    UseBoard({"12", "12"});
    game->RequestHint();
    ASSERT_TRUE(WaitForHint());
    Click(14, 0);
    Settle();
    Click(14, 0);
    Settle();
    ASSERT_TRUE(game->ResultPending());
    game->MouseMove(600, 200);
    auto* result = dynamic_cast<OWndResult*>(game->LastChild());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->bestLineScore, best);
    EXPECT_EQ(result->hintsUsed, 1);
    EXPECT_EQ(result->gameLine.hints, 1);
    std::string best3 = std::to_string(best);
    for (int at = static_cast<int>(best3.size()) - 3; at > 0; at -= 3)
        best3 =
            best3.substr(0, static_cast<size_t>(at)) + "," + best3.substr(static_cast<size_t>(at));
    // The window lays its texts out word by word.
    std::string words;
    for (OGraph* graph : result->graphs)
        if (auto* text = dynamic_cast<OText*>(graph); text != nullptr)
            for (const char c : text->chars + " ")
                if (c != ' ' || (!words.empty() && words.back() != ' ')) words += c;
    EXPECT_NE(words.find("The best line found for this board scores " + best3 + " "),
              std::string::npos)
        << words;
    EXPECT_NE(words.find("1 hint used "), std::string::npos) << words;
}

TEST_F(HintTest, TurnPlayHasNoBestLineSearch) {
    gameType = GameType::TurnPlay;
    OpenGame();
    EXPECT_FALSE(game->BestLineSearching());
    EXPECT_EQ(game->BestLineScore(), -1);
}

} // namespace

namespace {

TEST_F(HintTest, ThePanelShowsTheHintCaptionBetweenTheUndoAndTheWindowButtons) {
    OpenGame();
    Frame();
    OButton* hint = game->SidePanel().Button(PanelButton::Hint);
    OButton* undo = game->SidePanel().Button(PanelButton::Undo);
    OButton* help = game->SidePanel().Button(PanelButton::Help);
    ASSERT_TRUE(IsLive(hint));
    EXPECT_GT(hint->width, 20);
    EXPECT_GT(hint->height, 10);
    EXPECT_GE(hint->winX, undo->winX + undo->width);
    EXPECT_LE(hint->winX + hint->width, help->winX);
    // The caption's dark blue letters are on the screen inside the button.
    int inked = 0;
    for (int y = hint->winY; y < hint->winY + hint->height; ++y)
        for (int x = hint->winX; x < hint->winX + hint->width; ++x)
            if (game->PixelAt(x, y) == 0x14288C) ++inked;
    EXPECT_GT(inked, 10);
}

} // namespace
