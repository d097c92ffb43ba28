// The game window driven headless: its layout and panel texts, hovering, the take-out phases frame
// by frame, undo and redo, a Turn Play computer turn and the game-over hand-over to the result
// window, on small fixed boards in a scratch folder of fixture clips.
#include "Game.h"
#include "FixtureGameTest.h"
#include "GameTestSupport.h"
#include "OButton.h"
#include "OClip.h"
#include "OEdit.h"
#include "OText.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "TestSeed.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"
#include "BoardNumber.h"
#include "Wndboards.h"
#include "Wndaddress.h"
#include "Wndexit.h"
#include "Wndhelp.h"
#include "Wndnewgame.h"
#include "Wndoptions.h"
#include "Wndresult.h"
#include "Wndscores.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace {

int Cell(int row, int column) {
    return row * boardColumns + column;
}

std::string Captions(const std::vector<OButton*>& row) {
    std::string text;
    for (OButton* button : row)
        text += std::string("[") + button->GetCaption() + "]";
    return text;
}

class GameWindowTest : public FixtureGameTest {
  protected:
    GameWindowTest() : FixtureGameTest("game", true) {}

    void OpenGame() {
        game = Keep(new OMorvaneWindow(nullptr, defaults.Description(), results));
        ASSERT_EQ(game->createFailed, 0);
        game->soundPlayer = [this](const std::string& name) { sounds.push_back(name); };
        game->SetPlaybackClock([this] { return now; });
        game->addressOpener = [this](std::string_view address) {
            addresses.emplace_back(address);
            return true;
        };
        ASSERT_TRUE(game->Open());
    }

    // Puts a fixed board in place of the random one, keeping the game's bounds.
    void UseBoard(const std::vector<std::string>& bottomRows) { ::UseBoard(game, bottomRows); }

    OButton* Button(PanelButton which) const { return game->SidePanel().Button(which); }

    void Hover(int row, int column) { game->MouseMove(column * 32 + 5, row * 32 + 7); }

    void Click(int row, int column) {
        Hover(row, column);
        game->KeyDown(ButtonLeft, column * 32 + 5, row * 32 + 7);
    }

    // A frame at the moment of the playback's next step, where the picture is that step's own.
    void Step() {
        uint32_t at = 0;
        ASSERT_TRUE(game->View().NextStepAt(at));
        now = at;
        game->FrameStep(now);
    }

    // Walks the keyboard's cursor to a cell with the arrow keys (the first key shows it).
    void CursorTo(int row, int column) {
        if (!game->KeyboardLit()) PressKey(game, KeyArrowLeft, 0);
        while (game->CursorColumn() < column)
            PressKey(game, KeyArrowRight);
        while (game->CursorColumn() > column)
            PressKey(game, KeyArrowLeft);
        while (game->CursorRow() < row)
            PressKey(game, KeyArrowDown);
        while (game->CursorRow() > row)
            PressKey(game, KeyArrowUp);
    }

    // Answers the new-game question if the game window opened one; true when it did.
    bool AnswerNewGame(bool yes) {
        if (!OWindow::IsLiveWindow(game->LastChild())) return false;
        auto* question = dynamic_cast<OWndNewGame*>(game->LastChild());
        if (question == nullptr) return false;
        OWindow::WindowProc(question->systemWindow, PlatformKeyDown, yes ? 'Y' : 'N', 0);
        PlatformLoop::PumpUntil([question] { return question->closing.load(); }, 2000);
        question->Destroy();
        // The game window starts the new game from its own queue.
        PlatformLoop::PumpFor(20);
        game->ForgetLastChild();
        return true;
    }

    // The lit cells of the board, in cell order.
    std::vector<int> LitCells() {
        std::vector<int> lit;
        for (int cell = 0; cell < boardCells; ++cell)
            if (game->View().Sprite(cell) != nullptr && Highlighted(cell)) lit.push_back(cell);
        return lit;
    }

    // Frames until no phase is on; returns how many it took.
    int Settle(int limit = 200) {
        int frames = 0;
        while (game->Animating() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }

    // Every occupied cell of the model has its sprite in its place with its colour, and no other
    // cell has one.
    void ExpectSpritesMatchBoard() {
        for (int cell = 0; cell < boardCells; ++cell) {
            const int colour = game->State().live.board[cell];
            OClip* sprite = game->View().Sprite(cell);
            if (colour == 0) {
                EXPECT_EQ(sprite, nullptr) << "cell " << cell;
                continue;
            }
            ASSERT_NE(sprite, nullptr) << "cell " << cell;
            EXPECT_TRUE(IsLive(sprite));
            EXPECT_EQ(sprite->tag, colour - 1) << "cell " << cell;
            EXPECT_EQ(sprite->x, (cell % boardColumns) * 32) << "cell " << cell;
            EXPECT_EQ(sprite->y, (cell / boardColumns) * 32) << "cell " << cell;
        }
    }

    // The frame the square at cell shows next: normal (false) or highlighted (true).
    bool Highlighted(int cell) {
        OClip* sprite = game->View().Sprite(cell);
        EXPECT_NE(sprite, nullptr);
        if (sprite == nullptr) return false;
        EXPECT_TRUE(sprite->nextFrame == sprite->tag * 2 ||
                    sprite->nextFrame == sprite->tag * 2 + 1);
        return sprite->nextFrame == sprite->tag * 2 + 1;
    }

    std::vector<std::string> sounds;
    std::vector<std::string> addresses;
};

TEST_F(GameWindowTest, BuildsThePanelAndAFullBoard) {
    OpenGame();
    EXPECT_EQ(game->fps, 12);
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::First)->GetText()), "Score:");
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Second)->GetText()),
              "Points for this block:");
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Squares)->GetText()),
              "Squares left:");
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Game)->GetText()), "Current Game:");
    EXPECT_EQ(std::string(Button(PanelButton::GameType)->GetCaption()), "Collector");
    EXPECT_EQ(std::string(Button(PanelButton::New)->GetCaption()), "New");

    // Right-aligned along the top edge, 2 pixels apart, whatever the widths.
    EXPECT_EQ(Button(PanelButton::Close)->x, game->clientWidth - CloseWidth - 2);
    EXPECT_EQ(Button(PanelButton::Down)->x, Button(PanelButton::Close)->x - DownWidth - 2);
    EXPECT_EQ(Button(PanelButton::Help)->x, Button(PanelButton::Down)->x - HelpWidth - 2);
    EXPECT_EQ(Button(PanelButton::Undo)->x, 500);
    // Command buttons in two columns.
    EXPECT_EQ(Button(PanelButton::New)->x, 490);
    EXPECT_EQ(Button(PanelButton::Scores)->x, 505 + CommandWidth - 10);
    EXPECT_EQ(Button(PanelButton::Options)->y, 370 + CommandHeight + 5);
    EXPECT_EQ(Button(PanelButton::Games)->x, Button(PanelButton::Scores)->x);
    // Digit buttons 4 pixels apart under their label.
    ASSERT_EQ(game->SidePanel().Digits(0).size(), 5u);
    EXPECT_EQ(game->SidePanel().Digits(0)[1]->x - game->SidePanel().Digits(0)[0]->x, 30 + 4);
    EXPECT_EQ(game->SidePanel().Digits(0)[0]->y,
              game->SidePanel().Label(PanelLabel::First)->y +
                  game->SidePanel().Label(PanelLabel::First)->height + 2);

    // A full random board, its colour counts on the panel and its moves on the status line.
    ExpectSpritesMatchBoard();
    int total = 0;
    for (int k = 0; k < colourCount; ++k) {
        EXPECT_EQ(std::string(game->SidePanel().ColourCounts()[k]->GetCaption()),
                  std::to_string(game->State().colourCounts[k]));
        total += game->State().colourCounts[k];
    }
    EXPECT_EQ(total, boardCells);
    Node copy = game->State().live;
    EXPECT_EQ(game->StatusText(), "Possible moves: " + std::to_string(CountMoves(copy)));
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][][][]");
    EXPECT_TRUE(game->View().Skin()->keep);
}

// A save killed midway leaves its temporary file; the next start clears those of both files.
TEST_F(GameWindowTest, OpeningClearsTheTemporariesOfKilledSaves) {
    const pid_t child = fork();
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    for (const std::string name : {".table.dat.tmp-", ".state.dat.tmp-"})
        std::ofstream(name + dead + "-0") << "partial";
    OpenGame();
    for (const std::string name : {".table.dat.tmp-", ".state.dat.tmp-"})
        EXPECT_FALSE(std::filesystem::exists(name + dead + "-0")) << name;
}

TEST_F(GameWindowTest, ShowNumberWritesRightAlignedDigits) {
    OpenGame();
    struct Case {
        int32_t value;
        const char* shown;
    };
    const Case cases[] = {{0, "[][][][][]"},          {-12, "[][][][][]"},
                          {7, "[][][][][7]"},         {21, "[][][][2][1]"},
                          {10203, "[1][0][2][0][3]"}, {123456, "[2][3][4][5][6]"}};
    for (const Case& c : cases) {
        game->SidePanel().ShowNumber(1, c.value);
        EXPECT_EQ(Captions(game->SidePanel().Digits(1)), c.shown) << c.value;
        game->SidePanel().ShowNumber(0, c.value);
        EXPECT_EQ(Captions(game->SidePanel().Digits(0)), c.shown) << c.value;
    }
}

TEST_F(GameWindowTest, LoadsTheChosenSkinAndRefusesOnesWithoutTenFrames) {
    skin = 6;
    OpenGame();
    EXPECT_EQ(game->createFailed, 0);
    ASSERT_NE(game->View().Skin(), nullptr);
    EXPECT_EQ(game->View().Skin()->frameCount, 10);
    ExpectSpritesMatchBoard();

    // Skin 4 has 12 frames and skin 5 has 8: refused whole, the old sprites stay.
    for (int wrong : {4, 5}) {
        const std::array<OClip*, boardCells> before = game->View().Sprites();
        game->createFailed = 0;
        skin = wrong;
        game->RebuildBoardSprites();
        EXPECT_EQ(game->createFailed, 2) << wrong;
        EXPECT_EQ(game->View().Sprites(), before) << wrong;
        ExpectSpritesMatchBoard();
        // A new game still shows its board, in the skin already loaded.
        Button(PanelButton::New)->ClickAction();
        EXPECT_EQ(game->createFailed, 2);
        EXPECT_EQ(game->View().Skin()->frameCount, 10);
        ExpectSpritesMatchBoard();
    }
    // A good skin replaces every sprite.
    game->createFailed = 0;
    skin = 1;
    game->RebuildBoardSprites();
    EXPECT_EQ(game->createFailed, 0);
    ExpectSpritesMatchBoard();
}

TEST_F(GameWindowTest, HoverHighlightsALegalBlockAndShowsItsPoints) {
    OpenGame();
    // A 4-square block of colour 1 at the bottom left, lone squares beside it.
    UseBoard({"1123", "1145"});
    const std::vector<int> block = {Cell(13, 0), Cell(13, 1), Cell(14, 0), Cell(14, 1)};

    Hover(14, 1);
    for (int cell : block)
        EXPECT_TRUE(Highlighted(cell)) << cell;
    EXPECT_FALSE(Highlighted(Cell(13, 2)));
    EXPECT_EQ(Captions(game->SidePanel().Digits(1)), "[][][][2][1]");

    // Another cell of the same block keeps it lit.
    Hover(13, 0);
    for (int cell : block)
        EXPECT_TRUE(Highlighted(cell)) << cell;
    EXPECT_EQ(Captions(game->SidePanel().Digits(1)), "[][][][2][1]");

    // A lone square lights nothing and empties the row; so do an empty cell and the panel.
    for (auto [x, y] : {std::pair{2 * 32 + 3, 13 * 32 + 3}, {5, 5}, {600, 300}, {-3, 470}}) {
        Hover(14, 0);
        game->MouseMove(x, y);
        for (int cell : block)
            EXPECT_FALSE(Highlighted(cell)) << x << "," << y;
        EXPECT_EQ(Captions(game->SidePanel().Digits(1)), "[][][][][]") << x << "," << y;
    }
    // A click on a lone square takes nothing out.
    Click(13, 2);
    EXPECT_FALSE(game->Animating());
    EXPECT_TRUE(game->State().history.empty());
}

TEST_F(GameWindowTest, TakeOutFadesFallsAndClosesFrameByFrame) {
    soundOn = true;
    OpenGame();
    // Column 0: 3 on 1 on 1; column 1: 4 on 1; column 2: 2. The 1s form a block of three; the
    // squares above them fall, and the board closes no column.
    UseBoard({"3..", "14.", "112"});
    Click(14, 0);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    EXPECT_EQ(game->State().playerScore, 9);
    const std::vector<int> block = {Cell(13, 0), Cell(14, 0), Cell(14, 1)};
    EXPECT_EQ(game->View().Playing().removed, block);

    // The click draws the first fade level itself, three steps raise the transparency, then the
    // block goes and the fall starts at once; each checked at its step's own moment.
    bool first = true;
    for (int32_t level : {10, 30, 70, 150}) {
        if (!first) Step();
        first = false;
        ASSERT_TRUE((game->Phase() == GamePhase::Fade));
        for (int cell : block) {
            OClip* sprite = game->View().Sprite(cell);
            ASSERT_NE(sprite, nullptr);
            EXPECT_EQ(sprite->nextFrame, 1);
            EXPECT_EQ(sprite->children[1]->alpha, static_cast<uint32_t>(level));
        }
    }
    Step();
    EXPECT_TRUE((game->Phase() == GamePhase::Fall));
    EXPECT_EQ(game->View().FallingRow(), 14); // row 13 was done in the same frame
    EXPECT_EQ(game->View().Sprite(Cell(12, 0)), nullptr);
    EXPECT_NE(game->View().Sprite(Cell(13, 0)), nullptr); // the 3 moved down one row
    Step(); // row 14, the last: no column closes, so the move ends as the squares land
    EXPECT_FALSE(game->Animating());
    ExpectSpritesMatchBoard();
    // Board "342": no moves left, Collector ends without a bonus.
    EXPECT_EQ(game->StatusText(), "Game Over!");
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][][][9]");
    EXPECT_TRUE(game->ResultPending());
    // Both columns fell onto the bottom edge in row 14; the platform's player drops the second
    // sound while the first plays.
    EXPECT_EQ(sounds, (std::vector<std::string>{SoundDelete, SoundDelete, SoundEnd}));
    for (int k = 0; k < colourCount; ++k)
        EXPECT_EQ(std::string(game->SidePanel().ColourCounts()[k]->GetCaption()),
                  std::to_string(game->State().colourCounts[k]));
    EXPECT_EQ(game->State().colourCounts[0], 0);
}

// Between two steps the squares stand where the clock puts them, in whole pixels, and the fade's
// level follows the clock too; at each step's own moment the picture is that step's. Checked on
// the back buffer at the start, the middle and the end of the fade, the fall and the slide.
TEST_F(GameWindowTest, TakeOutMovesBetweenItsStepsByTheClock) {
    OpenGame();
    // Column 0: 3 on 1 on 1; column 1: 4 on 1; column 2: 2. The 1s go, the 3 falls two rows and
    // the 4 one row; no column closes.
    UseBoard({"3..", "14.", "112"});
    game->Render();
    const uint32_t background = game->PixelAt(5, 5);
    const uint32_t three = game->PixelAt(5, 12 * 32 + 5);
    ASSERT_NE(three, background);
    const auto nextStep = [this] {
        uint32_t at = 0;
        EXPECT_TRUE(game->View().NextStepAt(at));
        return at;
    };
    const auto frameAt = [this](uint32_t at) {
        now = at;
        game->FrameStep(now);
    };
    // Whether every channel of `mid` lies between those of `a` and `b`.
    const auto inBetween = [](uint32_t a, uint32_t mid, uint32_t b) {
        for (int shift : {0, 8, 16}) {
            const uint32_t lo = std::min((a >> shift) & 0xff, (b >> shift) & 0xff);
            const uint32_t hi = std::max((a >> shift) & 0xff, (b >> shift) & 0xff);
            const uint32_t m = (mid >> shift) & 0xff;
            if (m < lo || m > hi) return false;
        }
        return true;
    };

    // Fade: the click draws level 10 (rendered with its input); halfway to the next step the
    // level is 20.
    Click(14, 0);
    game->Render();
    OClip* fading = game->View().Sprite(Cell(14, 0));
    ASSERT_NE(fading, nullptr);
    const uint32_t atTen = game->PixelAt(5, 14 * 32 + 5);
    EXPECT_EQ(fading->children[1]->alpha, 10u);
    const uint32_t start = now;
    const uint32_t second = nextStep();
    EXPECT_EQ(second - start, 42u) << "half a step after the click, where a tick falls on average";
    frameAt(start + (second - start) / 2);
    EXPECT_EQ(fading->children[1]->alpha, 20u);
    const uint32_t atTwenty = game->PixelAt(5, 14 * 32 + 5);
    frameAt(second);
    EXPECT_EQ(fading->children[1]->alpha, 30u);
    const uint32_t atThirty = game->PixelAt(5, 14 * 32 + 5);
    EXPECT_NE(atTen, atThirty);
    EXPECT_TRUE(inBetween(atTen, atTwenty, atThirty))
        << std::hex << atTen << " " << atTwenty << " " << atThirty;
    // The steps after it come 1000 / 12 ms apart.
    const uint32_t third = nextStep();
    EXPECT_EQ(third - second, 83u);
    frameAt(third);
    frameAt(nextStep()); // level 150

    // Fall: the step that takes the block away drops the 3 from row 12 into row 13; halfway
    // there it stands 16 pixels lower, on the back buffer too.
    const uint32_t lastFade = now;
    const uint32_t gone = nextStep();
    frameAt(lastFade + (gone - lastFade) / 2);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    OClip* falling = game->View().Sprite(Cell(12, 0));
    ASSERT_NE(falling, nullptr);
    EXPECT_EQ(falling->y, 12 * 32 + 16);
    EXPECT_EQ(game->PixelAt(5, 12 * 32 + 15), background);
    EXPECT_EQ(game->PixelAt(5, 12 * 32 + 16), three);
    frameAt(gone);
    ASSERT_TRUE((game->Phase() == GamePhase::Fall));
    EXPECT_EQ(falling->y, 13 * 32) << "the step's own picture";
    EXPECT_EQ(game->PixelAt(5, 13 * 32 - 1), background);
    EXPECT_EQ(game->PixelAt(5, 13 * 32), three);
    // A quarter of the way through the next row: 8 pixels.
    const uint32_t lastRow = nextStep();
    frameAt(gone + (lastRow - gone) / 4);
    EXPECT_EQ(falling->y, 13 * 32 + 8);
    EXPECT_EQ(game->PixelAt(5, 13 * 32 + 7), background);
    EXPECT_EQ(game->PixelAt(5, 13 * 32 + 8), three);
    EXPECT_EQ(game->View().Sprite(Cell(13, 1))->y, 13 * 32 + 8) << "the 4 falls with it";
    frameAt(lastRow);
    EXPECT_EQ(falling->y, 14 * 32);
    EXPECT_EQ(game->PixelAt(5, 14 * 32 - 1), background);
    EXPECT_EQ(game->PixelAt(5, 14 * 32), three);
    // Nothing is left to fall or to close: the move ends in the step the squares land.
    EXPECT_FALSE(game->Animating());
    ExpectSpritesMatchBoard();
}

TEST_F(GameWindowTest, AClosingColumnSlidesByTheClock) {
    OpenGame();
    // Taking out the pair of 1s empties column 1; column 2 slides one column left.
    UseBoard({"213", "214"});
    game->Render();
    const uint32_t background = game->PixelAt(5, 5);
    const uint32_t three = game->PixelAt(64 + 5, 13 * 32 + 5);
    ASSERT_NE(three, background);
    Click(14, 1);
    uint32_t at = 0;
    // The fade; its last step takes the block away, and both its rows with it, since nothing
    // above them falls.
    for (int step = 0; step < 4; ++step) {
        ASSERT_TRUE(game->View().NextStepAt(at));
        now = at;
        game->FrameStep(now);
    }
    ASSERT_TRUE((game->Phase() == GamePhase::Close));
    const uint32_t before = now;
    ASSERT_TRUE(game->View().NextStepAt(at));
    const uint32_t slid = at;
    OClip* sliding = game->View().Sprite(Cell(13, 2));
    ASSERT_NE(sliding, nullptr);
    for (const auto& [part, x] : std::vector<std::pair<double, int>>{{0.5, 48}, {0.75, 40}}) {
        SCOPED_TRACE(part);
        now = before + static_cast<uint32_t>((slid - before) * part);
        game->FrameStep(now);
        EXPECT_EQ(sliding->x, x);
        EXPECT_EQ(game->PixelAt(x - 1, 13 * 32 + 5), background);
        EXPECT_EQ(game->PixelAt(x, 13 * 32 + 5), three);
    }
    now = slid;
    game->FrameStep(now);
    EXPECT_EQ(sliding->x, 32);
    EXPECT_EQ(game->PixelAt(32, 13 * 32 + 5), three);
    EXPECT_EQ(game->PixelAt(64, 13 * 32 + 5), background);
    // The column is in its place: the move ends in the same step.
    EXPECT_FALSE(game->Animating());
    ExpectSpritesMatchBoard();
}

// Without animations a take-out goes from the lit block to the settled board in one frame.
TEST_F(GameWindowTest, WithoutAnimationsATakeOutSettlesInOneFrame) {
    animationsOn = false;
    OpenGame();
    UseBoard({"213", "214"});
    Hover(14, 1);
    game->Render();
    const uint32_t lit = game->PixelAt(32 + 5, 14 * 32 + 5);
    Click(14, 1);
    game->Render();
    EXPECT_EQ(game->PixelAt(32 + 5, 14 * 32 + 5), lit) << "the click itself draws no fade";
    EXPECT_FALSE(game->AnimatesByTime());
    Frame();
    EXPECT_FALSE(game->Animating());
    ExpectSpritesMatchBoard();
    EXPECT_EQ(game->PixelAt(64 + 5, 14 * 32 + 5), game->PixelAt(5, 5)) << "column 2 slid away";
    EXPECT_EQ(std::string(game->SidePanel().StatusLine()->GetText()), "Possible moves: 1");
}

TEST_F(GameWindowTest, AnEmptiedColumnClosesInTheStepThatEndsTheMove) {
    OpenGame();
    // A vertical pair of 1s fills column 1; taking it out empties the column.
    UseBoard({"213", "214"});
    Click(14, 1);
    struct Step {
        bool fade, close;
    };
    // The click drew the first fade level; three fade frames; the fourth ends the fade and takes
    // both rows at once (nothing falls into them), so column 2 starts to slide left; the fifth
    // puts it in its place and ends the move.
    const Step steps[] = {{true, false}, {true, false}, {true, false}, {false, true}};
    for (size_t i = 0; i < std::size(steps); ++i) {
        Frame();
        EXPECT_EQ((game->Phase() == GamePhase::Fade), steps[i].fade) << "frame " << i + 1;
        EXPECT_EQ((game->Phase() == GamePhase::Close), steps[i].close) << "frame " << i + 1;
    }
    EXPECT_EQ(game->View().Sprite(Cell(14, 1)), nullptr);
    ASSERT_NE(game->View().Sprite(Cell(14, 2)), nullptr);
    EXPECT_LT(game->View().Sprite(Cell(14, 2))->x, 64) << "on its way";
    EXPECT_TRUE(sounds.empty());
    Frame();
    EXPECT_FALSE(game->Animating());
    EXPECT_EQ(game->View().Sprite(Cell(14, 1))->x, 32);
    EXPECT_EQ(game->View().Sprite(Cell(14, 2)), nullptr);
    ExpectSpritesMatchBoard();
    // Nothing fell onto anything; the slide plays the sound as it ends.
    EXPECT_EQ(sounds, std::vector<std::string>{SoundDelete});
    EXPECT_EQ(game->StatusText(), "Possible moves: 1");
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][][][2]");
}

TEST_F(GameWindowTest, UndoAndRedoFollowTheLineOfPlay) {
    gameType = GameType::Remover;
    OpenGame();
    UseBoard({"123", "123"});
    const Board start = game->State().live.board;
    Click(14, 0); // the 1s
    Settle();
    const Board afterFirst = game->State().live.board;
    Click(14, 0); // the 2s, now in column 0
    Settle();
    const Board afterSecond = game->State().live.board;
    EXPECT_EQ(game->State().playerScore, 400);

    Button(PanelButton::Undo)->ClickAction();
    EXPECT_EQ(game->State().live.board, afterFirst);
    EXPECT_EQ(game->State().playerScore, 200);
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][2][0][0]");
    ExpectSpritesMatchBoard();
    Button(PanelButton::Undo)->ClickAction();
    EXPECT_EQ(game->State().live.board, start);
    EXPECT_EQ(game->State().playerScore, 0);
    ExpectSpritesMatchBoard();
    EXPECT_EQ(game->StatusText(), "Possible moves: 3");

    // F2 steps forward through every undone move to the latest position, no further.
    game->KeyDown(KeyF2, 0, 0);
    EXPECT_EQ(game->State().live.board, afterFirst);
    EXPECT_EQ(game->State().playerScore, 200);
    game->KeyDown(KeyF2, 0, 0);
    EXPECT_EQ(game->State().live.board, afterSecond);
    EXPECT_EQ(game->State().playerScore, 400);
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][4][0][0]");
    ExpectSpritesMatchBoard();
    game->KeyDown(KeyF2, 0, 0);
    EXPECT_EQ(game->State().live.board, afterSecond);
    EXPECT_EQ(game->State().playerScore, 400);

    // Back to the start and a different line: F2 has nothing ahead, and the bonus counts only the
    // three take-outs of the new line.
    Button(PanelButton::Undo)->ClickAction();
    Button(PanelButton::Undo)->ClickAction();
    EXPECT_EQ(game->State().live.board, start);
    Click(14, 2); // the 3s
    Settle();
    game->KeyDown(KeyF2, 0, 0);
    EXPECT_EQ(game->State().historyPos, 1);
    Click(14, 0);
    Settle();
    Click(14, 0);
    Settle();
    EXPECT_EQ(game->State().playerScore, 600 + 50000 - 500 * 3);
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[4][9][1][0][0]");
    EXPECT_EQ(game->StatusText(), "Game Over!");
    EXPECT_EQ(sounds.back(), SoundCongratulate);
}

// Clears a two-column Remover board and leaves the result window still to be opened.
class GameOverTest : public GameWindowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(GameOverTest, OpensTheResultWindowOnTheNextPointerMoveOrPress) {
    const bool byKey = GetParam();
    gameType = GameType::Remover;
    OpenGame();
    UseBoard({"12", "12"});
    Click(14, 0);
    Settle();
    Click(14, 0);
    Settle();
    ASSERT_TRUE(game->ResultPending());
    EXPECT_EQ(game->State().playerScore, 400 + 50000 - 1000);
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[4][9][4][0][0]");
    EXPECT_EQ(sounds.back(), SoundCongratulate);
    EXPECT_EQ(game->LastChild(), nullptr);

    if (byKey)
        game->KeyDown(ButtonRight, 600, 200);
    else
        game->MouseMove(600, 200);
    EXPECT_FALSE(game->ResultPending());
    ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild()));
    auto* result = dynamic_cast<OWndResult*>(game->LastChild());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->score, 49400);
    EXPECT_EQ(result->gameType, GameType::Remover);
    EXPECT_EQ(result->width, 400);
    EXPECT_EQ(result->height, 300);
    EXPECT_TRUE(game->blocked);
}

INSTANTIATE_TEST_SUITE_P(PointerOrPress, GameOverTest, ::testing::Bool());

// Yellow pixels (the colour word 0x00FFFF) of the board area, where the effects are drawn.
int YellowBoardPixels(OWindow* w) {
    int count = 0;
    for (int y = 0; y < BoardView::Side; ++y)
        for (int x = 0; x < BoardView::Side; ++x)
            count += w->PixelAt(x, y) == 0xFFFF00u;
    return count;
}

// The board area of the back buffer, row by row.
std::vector<uint8_t> BoardBytes(OWindow* w) {
    std::vector<uint8_t> bytes;
    for (int y = 0; y < BoardView::Side; ++y)
        bytes.insert(bytes.end(), w->Buffer().Row(y), w->Buffer().Row(y) + BoardView::Side * 3);
    return bytes;
}

// Frames at the display's rate from the click until the points are gone: each one shows another
// picture, also once the squares have settled and only the points rise (one pixel every 25 ms),
// because they fade out as they rise.
TEST_F(GameWindowTest, EveryDisplayFrameChangesTheBoardUntilThePointsAreGone) {
    OpenGame();
    // The 1s go; the 3 falls two rows, the 4 one; the board settles well before the points end.
    UseBoard({"3..", "14.", "112"});
    Frame();
    Click(14, 0);
    ASSERT_EQ(game->Effects().FloatingTexts(), std::vector<std::string>{"+9"});
    game->Render();
    std::vector<uint8_t> last = BoardBytes(game);
    const uint32_t start = now;
    uint32_t settledAt = 0;
    int yellowBeforeFade = 0, yellowLate = -1;
    for (int frame = 1; game->Effects().Active() && frame < 200; ++frame) {
        now = start + static_cast<uint32_t>(frame * 1000 / 60);
        game->FrameStep(now);
        if (settledAt == 0 && !game->Animating()) settledAt = now - start;
        if (now - start < GameEffects::FadeFromMs)
            yellowBeforeFade = std::max(yellowBeforeFade, YellowBoardPixels(game));
        if (yellowLate < 0 && now - start >= 600) yellowLate = YellowBoardPixels(game);
        std::vector<uint8_t> shown = BoardBytes(game);
        EXPECT_NE(shown, last) << "frame " << frame << " at " << now - start << " ms";
        last = std::move(shown);
    }
    EXPECT_FALSE(game->Effects().Active());
    EXPECT_GE(now - start, GameEffects::FloatMs);
    EXPECT_GT(settledAt, 0u);
    EXPECT_LT(settledAt, GameEffects::FloatMs / 2) << "the points outlast the squares' motion";
    EXPECT_GT(yellowBeforeFade, 20) << "the points stand in full yellow at first";
    EXPECT_EQ(yellowLate, 0) << "and are faded by 600 ms";
    EXPECT_FALSE(game->AnimatesByTime());
    EXPECT_EQ(YellowBoardPixels(game), 0);
}

// The end of a game is felt: each take-out's points float up from its block and vanish, a cleared
// board shows its bonus on a flashing banner, and the result window opens by itself once the last
// effect is over.
TEST_F(GameWindowTest, PointsFloatUpAClearedBoardIsCelebratedAndTheResultWindowOpensByItself) {
    gameType = GameType::Remover;
    OpenGame();
    UseBoard({"12", "12"});
    EXPECT_EQ(YellowBoardPixels(game), 0);
    Click(14, 0);
    EXPECT_EQ(game->Effects().FloatingTexts(), std::vector<std::string>{"+200"});
    Frame();
    EXPECT_GT(YellowBoardPixels(game), 0) << "the points are drawn over the board";
    Settle();
    // It rises, then it is gone.
    for (int k = 0; k < 20; ++k)
        Frame();
    EXPECT_TRUE(game->Effects().FloatingTexts().empty());
    EXPECT_EQ(YellowBoardPixels(game), 0);

    Click(14, 0);
    Settle();
    ASSERT_TRUE(game->ResultPending());
    EXPECT_EQ(game->Effects().BannerText(), "Board cleared! Bonus 49,000");
    EXPECT_EQ(game->StatusText(), "Game Over!");
    // The banner flashes between yellow and white while it stands.
    std::vector<int> yellow;
    for (int k = 0; k < 6; ++k) {
        Frame();
        yellow.push_back(YellowBoardPixels(game));
    }
    // (The last block's points, also yellow, still rise in the first frames.)
    EXPECT_GT(*std::max_element(yellow.begin(), yellow.end()) -
                  *std::min_element(yellow.begin(), yellow.end()),
              200)
        << "the banner turns white in between";
    PlatformLoop::PumpFor(20);
    EXPECT_EQ(game->LastChild(), nullptr) << "no result window while the celebration runs";

    for (uint32_t waited = 0; waited <= GameEffects::CelebrationMs; waited += 84)
        Frame();
    EXPECT_FALSE(game->Effects().Active());
    PlatformLoop::PumpUntil([this] { return game->LastChild() != nullptr; }, 2000);
    auto* result = dynamic_cast<OWndResult*>(game->LastChild());
    ASSERT_NE(result, nullptr) << "the result window opened by itself";
    EXPECT_EQ(result->score, 49400);
    EXPECT_FALSE(game->ResultPending());
}

TEST_F(GameWindowTest, NoSoundPlaysWithSoundOff) {
    soundOn = false;
    OpenGame();
    UseBoard({"3..", "14.", "112"});
    game->ControlEntered(Button(PanelButton::New));
    Click(14, 0);
    Settle();
    EXPECT_EQ(game->StatusText(), "Game Over!");
    EXPECT_TRUE(sounds.empty());
    soundOn = true;
    game->ControlEntered(Button(PanelButton::New));
    EXPECT_EQ(sounds, std::vector<std::string>{SoundOver});
}

TEST_F(GameWindowTest, TurnPlayHandsTheTurnToTheComputerWhichBlinksAndTakesItsBlock) {
    gameType = GameType::TurnPlay;
    OpenGame();
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::First)->GetText()), "Your Score:");
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Second)->GetText()),
              "Computer's Score:");
    UseBoard({"12", "12"});
    EXPECT_EQ(game->StatusText(), "2 Blocks (of 2 squares)");

    Click(14, 0);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    while ((game->Phase() != GamePhase::Blink) && game->Animating())
        Frame();
    // The player cannot take a larger block: the turn went to the computer.
    ASSERT_TRUE((game->Phase() == GamePhase::Blink));
    EXPECT_FALSE(game->State().playerTurn);
    EXPECT_EQ(game->StatusText(), "Computer's turn");
    const std::vector<int> chosen = {Cell(13, 0), Cell(14, 0)};
    EXPECT_EQ(game->LitBlock(), chosen);

    sounds.clear();
    for (int tick = 1; tick <= 16; ++tick) {
        Frame();
        const bool lit = tick >= 5 && tick <= 8 ? true : tick >= 13;
        if (tick < 16) {
            EXPECT_EQ(Highlighted(chosen[0]), lit) << tick;
            EXPECT_TRUE((game->Phase() == GamePhase::Blink)) << tick;
        }
    }
    EXPECT_EQ(sounds, (std::vector<std::string>{SoundCheck, SoundCheck}));
    EXPECT_FALSE((game->Phase() == GamePhase::Blink));
    EXPECT_TRUE((game->Phase() == GamePhase::Fade));
    EXPECT_EQ(game->State().computerScore, 2);
    Settle();

    // Nobody can move: a draw, which the player wins, taking the computer's points.
    EXPECT_EQ(game->State().playerScore, 4);
    EXPECT_EQ(Captions(game->SidePanel().Digits(0)), "[][][][][4]");
    EXPECT_EQ(Captions(game->SidePanel().Digits(1)), "[][][][][2]");
    EXPECT_EQ(game->StatusText(), "Game Over!");
    EXPECT_EQ(sounds.back(), SoundCongratulate);
    EXPECT_TRUE(game->State().playerTurn);
    ExpectSpritesMatchBoard();

    // Undo does nothing in Turn Play.
    const Board before = game->State().live.board;
    Button(PanelButton::Undo)->ClickAction();
    EXPECT_EQ(game->State().live.board, before);
}

// Without animations the computer's block stays lit for the blink's 16 steps, its sounds at their
// moments, and its take-out then settles in the same frame.
TEST_F(GameWindowTest, WithoutAnimationsTheComputersBlinkIsAStillHighlight) {
    animationsOn = false;
    gameType = GameType::TurnPlay;
    OpenGame();
    UseBoard({"12", "12"});
    Click(14, 0);
    Frame(); // the player's take-out settles at once and hands the turn over
    ASSERT_TRUE((game->Phase() == GamePhase::Blink));
    const std::vector<int> chosen = {Cell(13, 0), Cell(14, 0)};
    sounds.clear();
    for (int tick = 1; tick < 16; ++tick) {
        Frame();
        ASSERT_TRUE((game->Phase() == GamePhase::Blink)) << tick;
        EXPECT_TRUE(Highlighted(chosen[0])) << tick;
        EXPECT_TRUE(Highlighted(chosen[1])) << tick;
        // Nothing moves between the blink's steps: the frame thread sleeps until the next one.
        const OWindow::FramePlan plan = game->PlanNextFrame(now);
        EXPECT_EQ(plan.wait, OWindow::FrameWait::Until) << tick;
        uint32_t next = 0;
        ASSERT_TRUE(game->View().NextStepAt(next));
        EXPECT_EQ(plan.at, next) << tick;
    }
    EXPECT_EQ(sounds, std::vector<std::string>{SoundCheck});
    Frame();
    EXPECT_FALSE(game->Animating()) << "the computer's take-out settles in the blink's last step";
    EXPECT_EQ(game->State().computerScore, 2);
    EXPECT_EQ(game->StatusText(), "Game Over!");
    ExpectSpritesMatchBoard();
}

// A pointer move and a press through the window procedure show on the back buffer at once, with
// no frame in between: the block lights as the pointer reaches it and starts to fade on the press.
TEST_F(GameWindowTest, HoverAndClickShowOnTheScreenWithoutWaitingForAFrame) {
    OpenGame();
    UseBoard({"11", "23"});
    Frame();
    Frame();
    const uint32_t normal = 0x100000, lit = 0x100000 + 0x081008;
    const int x = 16, y = 13 * 32 + 16;
    ASSERT_EQ(game->PixelAt(x, y), normal);
    OWindow::WindowProc(game->systemWindow, PlatformMouseMove, x, y);
    EXPECT_EQ(game->PixelAt(x, y), lit);
    EXPECT_EQ(game->PixelAt(32 + 16, y), lit);
    OWindow::WindowProc(game->systemWindow, PlatformLButtonDown, x, y);
    const uint32_t fading = game->PixelAt(x, y);
    EXPECT_NE(fading, lit);
    EXPECT_NE(fading, game->PixelAt(5, 5)) << "the first fade level still shows the square";
    OWindow::WindowProc(game->systemWindow, PlatformLButtonUp, x, y);
}

// The pointer arrives on a block while the squares move and the computer plays, and rests there:
// once the turn is back with the player the block is lit on screen and the first click takes it.
TEST_F(GameWindowTest, APointerRestingOnABlockWhenTheMoveSettlesLightsItAndClicks) {
    gameType = GameType::TurnPlay;
    OpenGame();
    int pointerX = -50, pointerY = -50;
    game->pointerReader = [&](int& x, int& y) {
        x = pointerX;
        y = pointerY;
    };
    // Five pairs: the player takes one, the computer one, then the player's second turn allows
    // blocks of 2 and 3.
    UseBoard({"1122334455"});
    Click(14, 8);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    // The pointer glides onto the bottom-left square during the animation and stays.
    pointerX = 5;
    pointerY = 14 * 32 + 7;
    while (game->Animating()) {
        game->MouseMove(pointerX, pointerY);
        Frame();
    }
    ASSERT_TRUE(game->State().playerTurn);
    ASSERT_EQ(game->StatusText(), "3 Blocks (of 2-3 squares)");
    // Frames for the squares to show their chosen frames (the skin runs at 10 a second).
    Frame();
    Frame();
    const int colour = game->State().live.board[Cell(14, 0)];
    ASSERT_EQ(game->State().live.board[Cell(14, 1)], colour);
    const uint32_t litColour = 0x100000 + static_cast<uint32_t>((colour - 1) * 2 + 1) * 0x081008;
    for (int column : {0, 1})
        EXPECT_EQ(game->PixelAt(column * 32 + 16, 14 * 32 + 16), litColour) << column;
    EXPECT_EQ(game->PixelAt(2 * 32 + 16, 14 * 32 + 16),
              0x100000 + static_cast<uint32_t>((game->State().live.board[Cell(14, 2)] - 1) * 2) *
                             0x081008);
    // The first click after the settle takes the block, with no move in between.
    game->KeyDown(ButtonLeft, pointerX, pointerY);
    EXPECT_TRUE((game->Phase() == GamePhase::Fade));
    EXPECT_EQ(game->State().history.size(), 3u);
}

// A take-out whose settled squares form a new block under the pointer resting where it clicked.
struct SettleUnderPointer {
    const char* name;
    std::vector<std::string> rows;
    int row, column; // the cell clicked, where the pointer stays
    std::vector<int> lit;
};

class LightAfterSettleTest : public GameWindowTest,
                             public ::testing::WithParamInterface<SettleUnderPointer> {};

// The new block under the resting pointer is lit on the back buffer in the very frame the last
// square comes to rest, whether a row landing or a closing column ends the move, and not a step
// later; halfway to that step nothing of it is lit yet.
TEST_P(LightAfterSettleTest, TheBlockUnderARestingPointerLightsInTheFrameTheSquaresSettle) {
    const SettleUnderPointer& c = GetParam();
    OpenGame();
    const int pointerX = c.column * 32 + 5, pointerY = c.row * 32 + 7;
    game->pointerReader = [&](int& x, int& y) {
        x = pointerX;
        y = pointerY;
    };
    UseBoard(c.rows);
    Frame(); // the new squares take their first frame step
    Click(c.row, c.column);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    // Whether every square of the model stands on its cell on the back buffer (the block's own
    // colour, lit or not, in the middle of each of its cells).
    const auto settledOnScreen = [this, &c] {
        for (int cell : c.lit) {
            const int colour = game->State().live.board[cell];
            const uint32_t shown =
                game->PixelAt((cell % boardColumns) * 32 + 16, (cell / boardColumns) * 32 + 16);
            const auto frame = static_cast<uint32_t>((colour - 1) * 2);
            if (shown != 0x100000 + frame * 0x081008 && shown != 0x100000 + (frame + 1) * 0x081008)
                return false;
            OClip* sprite = game->View().Sprite(cell);
            if (sprite == nullptr || sprite->x != (cell % boardColumns) * 32 ||
                sprite->y != (cell / boardColumns) * 32)
                return false;
        }
        return true;
    };
    uint32_t at = 0, last = now;
    bool settled = false;
    for (int steps = 0; !settled && steps < 20; ++steps) {
        ASSERT_TRUE(game->View().NextStepAt(at)) << "the move ended before its squares settled";
        // Halfway to the step the squares are on their way, and nothing of the block is lit.
        now = last + (at - last) / 2;
        game->FrameStep(now);
        if (game->Phase() != GamePhase::Fade) {
            for (int cell : c.lit)
                if (game->View().Sprite(cell) != nullptr) {
                    EXPECT_FALSE(Highlighted(cell)) << "cell " << cell;
                }
        }
        now = last = at;
        game->FrameStep(now);
        settled = settledOnScreen();
    }
    ASSERT_TRUE(settled);
    // The frame the squares came to rest in ends the move and shows the block lit, in the skin's
    // highlighted frame of its colour.
    EXPECT_FALSE(game->Animating());
    ExpectSpritesMatchBoard();
    for (int cell : c.lit) {
        const int colour = game->State().live.board[cell];
        EXPECT_EQ(game->PixelAt((cell % boardColumns) * 32 + 16, (cell / boardColumns) * 32 + 16),
                  0x100000 + static_cast<uint32_t>((colour - 1) * 2 + 1) * 0x081008)
            << "cell " << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Endings, LightAfterSettleTest,
    ::testing::Values(
        // The 1s go; the 2s above them land in row 14 beside the third: 2 2 2.
        SettleUnderPointer{
            "LastRowLands", {"2..", "12.", "112"}, 14, 0, {Cell(14, 0), Cell(14, 1), Cell(14, 2)}},
        // The 1s empty column 1; the pair of 3s closes in under the pointer.
        SettleUnderPointer{"ColumnCloses", {"213", "213"}, 14, 1, {Cell(13, 1), Cell(14, 1)}}),
    [](const ::testing::TestParamInfo<SettleUnderPointer>& param) { return param.param.name; });

// Clicks during the fade, the fall and the close are ignored, wherever they land; the first click
// after the squares settled takes its block.
TEST_F(GameWindowTest, ClicksWhileTheSquaresMoveAreIgnoredAndTheFirstOneAfterwardsWorks) {
    OpenGame();
    UseBoard({"33.", "11.", "2244"});
    Click(13, 0);
    ASSERT_TRUE((game->Phase() == GamePhase::Fade));
    int frames = 0;
    while (game->Animating()) {
        Click(14, 2);
        Click(14, 0);
        EXPECT_EQ(game->State().history.size(), 1u) << "frame " << frames;
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, 3);
    Click(14, 2);
    EXPECT_TRUE((game->Phase() == GamePhase::Fade))
        << "the first click after the settle takes the 4s";
    EXPECT_EQ(game->State().history.size(), 2u);
}

// The pointer jumps in one motion from one panel button straight onto another and clicks: the
// click acts on the button under the pointer, with or without the jump's move reaching it first.
TEST_F(GameWindowTest, AClickAfterAPointerJumpBetweenPanelButtonsIsNotLost) {
    OpenGame();
    const auto centre = [](OButton* button) {
        return std::pair{button->winX + button->width / 2, button->winY + button->height / 2};
    };
    for (bool moveReported : {true, false}) {
        SCOPED_TRACE(moveReported ? "the jump's move arrives" : "only the press arrives");
        game->ForgetLastChild();
        const auto [fromX, fromY] = centre(Button(PanelButton::New));
        const auto [toX, toY] = centre(Button(PanelButton::Options));
        game->MouseMove(fromX, fromY);
        if (moveReported) game->MouseMove(toX, toY);
        OWindow::WindowProc(game->systemWindow, PlatformLButtonDown, toX, toY);
        OWindow::WindowProc(game->systemWindow, PlatformLButtonUp, toX, toY);
        ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild()));
        EXPECT_NE(dynamic_cast<OWndOptions*>(game->LastChild()), nullptr);
        game->LastChild()->Shutdown();
        game->LastChild()->Destroy();
        game->ForgetLastChild();
        game->MouseMove(600, 470);
    }
}

TEST_F(GameWindowTest, TurnPlayStatusNamesTheAllowedSizes) {
    gameType = GameType::TurnPlay;
    OpenGame();
    UseBoard({"11122", "11122", "33344"});
    struct Case {
        int32_t minBlock, maxBlock;
        bool playerTurn;
        const char* status;
    };
    const Case cases[] = {{2, 2, true, "1 Blocks (of 2 squares)"},
                          {2, 3, true, "2 Blocks (of 2-3 squares)"},
                          {4, 6, true, "2 Blocks (of 4-6 squares)"},
                          {2, 3, false, "Computer's turn"}};
    for (const Case& c : cases) {
        game->EditState().live.minBlock = c.minBlock;
        game->EditState().live.maxBlock = c.maxBlock;
        game->EditState().playerTurn = c.playerTurn;
        game->UpdateStatus();
        EXPECT_EQ(game->StatusText(), c.status);
    }
}

TEST_F(GameWindowTest, PanelButtonsSwitchTypesStartGamesAndOpenDialogs) {
    OpenGame();
    const char* names[] = {"Remover", "Turn Play", "Collector"};
    for (const char* name : names) {
        Click(14, 0);
        Settle();
        Button(PanelButton::GameType)->ClickAction();
        AnswerNewGame(true);
        EXPECT_EQ(std::string(Button(PanelButton::GameType)->GetCaption()), name);
        EXPECT_EQ(game->State().gameType, gameType);
        EXPECT_TRUE(game->State().history.empty());
        EXPECT_EQ(game->State().playerScore, 0);
        EXPECT_FALSE(game->Animating());
        ExpectSpritesMatchBoard();
    }
    EXPECT_EQ(gameType, GameType::Collector);

    // "Games" says what happened: opened in the status line, or the address shown to open by hand.
    Button(PanelButton::Games)->ClickAction();
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0].rfind("http", 0), 0u);
    EXPECT_EQ(game->StatusText(), "The games page was opened in your browser.");
    EXPECT_EQ(game->LastChild(), nullptr);
    game->addressOpener = [this](std::string_view address) {
        addresses.emplace_back(address);
        return false;
    };
    Button(PanelButton::Games)->ClickAction();
    auto* shown = dynamic_cast<OWndAddress*>(game->LastChild());
    ASSERT_TRUE(OWindow::IsLiveWindow(shown));
    EXPECT_EQ(shown->address, addresses.back());
    EXPECT_EQ(shown->what, "The games page could not be opened in your browser.");
    EXPECT_TRUE(game->blocked);
    shown->Shutdown();
    shown->Destroy();
    game->ForgetLastChild();

    // Hover sounds come from the panel buttons only.
    game->ControlEntered(game->SidePanel().Digits(0)[0]);
    EXPECT_TRUE(sounds.empty() || sounds.back() != SoundOver);
    sounds.clear();
    game->ControlEntered(Button(PanelButton::Help));
    EXPECT_EQ(sounds, std::vector<std::string>{SoundOver});

    gameType = GameType::Remover;
    Button(PanelButton::Scores)->ClickAction();
    auto* scores = dynamic_cast<OWndScores*>(game->LastChild());
    ASSERT_TRUE(OWindow::IsLiveWindow(scores));
    EXPECT_EQ(scores->gameType, GameType::Remover);
}

TEST_F(GameWindowTest, PanelButtonsOpenTheirDialogsAtTheirSizes) {
    OpenGame();
    struct Case {
        const char* name;
        PanelButton button;
        bool (*isKind)(OWindow*);
        int width, height;
    };
    const Case cases[] = {
        {"help", PanelButton::Help,
         [](OWindow* w) { return dynamic_cast<OWndHelp*>(w) != nullptr; }, 690, 490},
        {"close", PanelButton::Close,
         [](OWindow* w) { return dynamic_cast<OWndExit*>(w) != nullptr; }, 300, 200},
        {"options", PanelButton::Options,
         [](OWindow* w) { return dynamic_cast<OWndOptions*>(w) != nullptr; }, 300, 490},
        {"scores", PanelButton::Scores,
         [](OWindow* w) { return dynamic_cast<OWndScores*>(w) != nullptr; }, 530, 520},
    };
    for (const Case& c : cases) {
        game->ForgetLastChild();
        Button(c.button)->ClickAction();
        OWindow* child = game->LastChild();
        ASSERT_NE(child, nullptr) << c.name;
        if (!OWindow::IsLiveWindow(child)) continue; // a dialog that could not build was shut
        EXPECT_TRUE(c.isKind(child)) << c.name;
        EXPECT_EQ(child->width, c.width) << c.name;
        EXPECT_EQ(child->height, c.height) << c.name;
        EXPECT_EQ(child->parent, game) << c.name;
        EXPECT_TRUE(game->blocked) << c.name;
        child->Shutdown();
        child->Destroy();
        EXPECT_FALSE(game->blocked) << c.name;
    }
    game->ForgetLastChild();
}

// Whole games of every type with random legal clicks: after every move the sprites stand where
// the model holds the squares, the panel shows the model's counts, and every game ends in
// "Game Over!". The seed is printed; MORVANE_TEST_SEED replays a failure.
TEST_F(GameWindowTest, RandomWholeGamesKeepTheSpritesOnTheModel) {
    const auto seed = static_cast<uint32_t>(TestSeed());
    std::mt19937 pick(seed);
    soundOn = false;
    OpenGame();
    for (const GameType type : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        SCOPED_TRACE(GameTypeName(type));
        gameType = type;
        SeedRandom(seed + static_cast<uint32_t>(type));
        game->NewGame();
        game->ApplyGameTypeTexts();
        int moves = 0;
        while (!game->ResultPending() && moves < 400) {
            ASSERT_TRUE(game->State().playerTurn);
            // Hover cells from a random start until one lights a legal block, then click it.
            const int start = static_cast<int>(pick() % boardCells);
            bool clicked = false;
            for (int k = 0; k < boardCells && !clicked; ++k) {
                const int cell = (start + k) % boardCells;
                // Off the board first, so that the hover below finds its block anew.
                game->MouseMove(600, 300);
                Hover(cell / boardColumns, cell % boardColumns);
                const int n = static_cast<int>(game->LitBlock().size());
                if (n >= game->State().live.minBlock && n <= game->State().live.maxBlock) {
                    game->KeyDown(ButtonLeft, (cell % boardColumns) * 32 + 5,
                                  (cell / boardColumns) * 32 + 7);
                    clicked = true;
                }
            }
            ASSERT_TRUE(clicked) << "no legal block although the game goes on";
            ASSERT_TRUE(game->Animating());
            Settle(2000);
            ASSERT_FALSE(game->Animating());
            ++moves;
            ExpectSpritesMatchBoard();
            for (int k = 0; k < colourCount; ++k)
                ASSERT_EQ(std::string(game->SidePanel().ColourCounts()[k]->GetCaption()),
                          std::to_string(game->State().colourCounts[k]));
        }
        EXPECT_TRUE(game->ResultPending());
        EXPECT_EQ(game->StatusText(), "Game Over!");
        // Start the next game without opening the result window.
        game->SkipResultWindow();
    }
}

// The keyboard's cursor lights the block under it and shows its points exactly as the pointer
// does, and its ring stands on the board above the squares.
TEST_F(GameWindowTest, CursorLightsTheBlockUnderItAsThePointerDoes) {
    OpenGame();
    UseBoard({"1123", "1145"});
    struct Case {
        int row, column;
    };
    for (const Case c : {Case{14, 0}, Case{13, 1}, Case{13, 2}, Case{14, 3}, Case{3, 3}}) {
        SCOPED_TRACE(::testing::Message() << "cell " << c.row << ", " << c.column);
        // What the pointer lights there.
        game->MouseMove(600, 300);
        Hover(c.row, c.column);
        const std::vector<int> byPointer = LitCells();
        const std::string pointsByPointer = Captions(game->SidePanel().Digits(1));
        game->MouseMove(600, 300);
        ASSERT_TRUE(LitCells().empty());

        CursorTo(c.row, c.column);
        EXPECT_TRUE(game->KeyboardLit());
        EXPECT_EQ(LitCells(), byPointer);
        EXPECT_EQ(Captions(game->SidePanel().Digits(1)), pointsByPointer);
        ASSERT_TRUE(game->View().CursorRing()->visible);
        EXPECT_EQ(game->View().CursorRing()->winX, c.column * 32);
        EXPECT_EQ(game->View().CursorRing()->winY, c.row * 32);
        // Drawn above the squares, also once their frames have changed: black, white, black
        // lines from the cell's border in, the middle showing the square.
        for (int frames = 0; frames < 3; ++frames) {
            Frame();
            const int x = c.column * 32, y = c.row * 32 + 16;
            EXPECT_EQ(game->PixelAt(x, y), 0x010101u);
            EXPECT_EQ(game->PixelAt(x + 3, y), 0xffffffu);
            EXPECT_EQ(game->PixelAt(x + 5, y), 0x010101u);
            EXPECT_EQ(game->PixelAt(x + 31, y), 0x010101u);
            EXPECT_EQ(game->PixelAt(c.column * 32 + 16, c.row * 32 + 1), 0x010101u);
            EXPECT_EQ(game->PixelAt(c.column * 32 + 16, c.row * 32 + 3), 0xffffffu);
        }
    }
    // The cursor stays on the board.
    CursorTo(0, 0);
    PressKey(game, KeyArrowLeft);
    PressKey(game, KeyArrowUp);
    EXPECT_EQ(game->CursorColumn(), 0);
    EXPECT_EQ(game->CursorRow(), 0);
    CursorTo(14, 14);
    PressKey(game, KeyArrowRight);
    PressKey(game, KeyArrowDown);
    EXPECT_EQ(game->CursorColumn(), 14);
    EXPECT_EQ(game->CursorRow(), 14);
}

// The ring stays drawn on top of its cell while the block under it fades, the square above falls
// into the cell, and when the ring moves on, the square it leaves shows whole again.
TEST_F(GameWindowTest, TheCursorRingStaysOnTopWhileTheSquaresUnderItChange) {
    OpenGame();
    UseBoard({"2", "1", "133"});
    const auto expectRing = [this](int row, int column, const std::string& when) {
        const int x = column * 32, y = row * 32;
        const struct {
            int dx, dy;
            uint32_t colour;
        } lines[] = {{0, 16, 0x010101u},  {3, 16, 0xffffffu}, {5, 16, 0x010101u},
                     {31, 16, 0x010101u}, {16, 1, 0x010101u}, {16, 3, 0xffffffu},
                     {16, 30, 0x010101u}, {28, 16, 0xffffffu}};
        for (const auto& line : lines)
            EXPECT_EQ(game->PixelAt(x + line.dx, y + line.dy), line.colour)
                << when << " at " << line.dx << "," << line.dy;
    };
    CursorTo(14, 0);
    PressKey(game, KeySpace);
    ASSERT_EQ(game->Phase(), GamePhase::Fade);
    expectRing(14, 0, "with the key");
    for (int frame = 1; game->Animating(); ++frame) {
        ASSERT_LT(frame, 50);
        Frame();
        expectRing(14, 0, "frame " + std::to_string(frame));
    }
    // Frames for the fallen square to show its chosen frame; its colour shows through the middle.
    Frame();
    Frame();
    expectRing(14, 0, "settled");
    const uint32_t colour2 = 0x100000 + 2 * 0x081008;
    EXPECT_EQ(game->PixelAt(16, 14 * 32 + 16), colour2);
    // Moving on, the ring leaves the square whole and stands on the cell beside it.
    PressKey(game, KeyArrowRight);
    Frame();
    expectRing(14, 1, "moved");
    for (int x : {0, 3, 5, 16, 31})
        EXPECT_EQ(game->PixelAt(x, 14 * 32 + 16), colour2) << x;
}

TEST_F(GameWindowTest, SpaceOrEnterTakesOutTheBlockUnderTheCursor) {
    for (int key : {KeySpace, KeyEnter}) {
        SCOPED_TRACE(key);
        OpenGame();
        UseBoard({"1122", "1133"});
        // With the cursor not yet shown the first press shows it and takes nothing.
        PressKey(game, key);
        EXPECT_TRUE(game->KeyboardLit());
        EXPECT_FALSE(game->Animating());
        CursorTo(14, 0);
        PressKey(game, key, ModifierControl);
        PressKey(game, key, KeyRepeat);
        EXPECT_FALSE(game->Animating()) << "a held or modified key takes nothing";
        PressKey(game, key);
        EXPECT_TRUE((game->Phase() == GamePhase::Fade));
        EXPECT_EQ(game->State().history.size(), 1u);
        Settle();
        EXPECT_EQ(game->State().playerScore, BlockPoints(4, GameType::Collector));
        // After the move the block now under the cursor is lit, not the one under the pointer.
        EXPECT_EQ(LitCells(), (std::vector<int>{Cell(14, 0), Cell(14, 1)}));
        game->Shutdown();
        game->Destroy();
        game = nullptr;
    }
}

// Whichever of mouse and keyboard moved last decides what is lit; a pointer that only reports the
// place where it rests does not take the light back.
TEST_F(GameWindowTest, MouseAndKeyboardLightWhatMovedLast) {
    OpenGame();
    UseBoard({"1122", "1133"});
    Hover(14, 3);
    EXPECT_EQ(LitCells(), (std::vector<int>{Cell(14, 2), Cell(14, 3)}));
    Hover(13, 2);
    EXPECT_EQ(LitCells(), (std::vector<int>{Cell(13, 2), Cell(13, 3)}));
    // The first arrow shows the cursor on the pointer's cell.
    PressKey(game, KeyArrowLeft);
    EXPECT_EQ(game->CursorColumn(), 2);
    EXPECT_EQ(game->CursorRow(), 13);
    PressKey(game, KeyArrowLeft);
    EXPECT_EQ(LitCells(), (std::vector<int>{Cell(13, 0), Cell(13, 1), Cell(14, 0), Cell(14, 1)}));
    Hover(13, 2); // the same place as before: the pointer did not move
    EXPECT_TRUE(game->KeyboardLit());
    EXPECT_EQ(LitCells(), (std::vector<int>{Cell(13, 0), Cell(13, 1), Cell(14, 0), Cell(14, 1)}));
    game->MouseMove(2 * 32 + 20, 13 * 32 + 20); // a real move
    EXPECT_FALSE(game->KeyboardLit());
    EXPECT_FALSE(game->View().CursorRing()->visible);
    EXPECT_EQ(LitCells(), (std::vector<int>{Cell(13, 2), Cell(13, 3)}));
    // A click on the board acts where the pointer is, even right after the keyboard moved.
    CursorTo(14, 3);
    game->KeyDown(ButtonLeft, 2 * 32 + 20, 13 * 32 + 20);
    EXPECT_FALSE(game->KeyboardLit());
    EXPECT_EQ(game->State().live.board[Cell(13, 2)], 0) << "the pointer's block went";
}

TEST_F(GameWindowTest, ShortcutsOfTheGameWindow) {
    struct Case {
        const char* what;
        int key, flags;
        bool (*opens)(OWindow*); // null: no window
    };
    const Case windows[] = {
        {"F1 the rules", KeyF1, 0,
         [](OWindow* w) { return dynamic_cast<OWndHelp*>(w) != nullptr; }},
        {"O options", 'O', 0, [](OWindow* w) { return dynamic_cast<OWndOptions*>(w) != nullptr; }},
        {"S scores", 'S', 0, [](OWindow* w) { return dynamic_cast<OWndScores*>(w) != nullptr; }},
        {"Esc the quit question", KeyEscape, 0,
         [](OWindow* w) { return dynamic_cast<OWndExit*>(w) != nullptr; }},
        {"Ctrl+O nothing", 'O', ModifierControl, nullptr},
        {"Alt+S nothing", 'S', ModifierAlt, nullptr},
        {"a held F1 nothing", KeyF1, KeyRepeat, nullptr},
        {"Q nothing", 'Q', 0, nullptr},
    };
    OpenGame();
    for (const Case& c : windows) {
        SCOPED_TRACE(c.what);
        game->ForgetLastChild();
        PressKey(game, c.key, c.flags);
        if (c.opens == nullptr) {
            EXPECT_EQ(game->LastChild(), nullptr);
            continue;
        }
        ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild()));
        EXPECT_TRUE(c.opens(game->LastChild()));
        game->LastChild()->Shutdown();
        game->LastChild()->Destroy();
        game->ForgetLastChild();
    }

    // Undo and redo: Ctrl+Z back, Ctrl+Y, Ctrl+Shift+Z and F2 forward; Z and Y alone nothing.
    // Two moves, each undone and redone in turn: redo reaches every position undo left.
    UseBoard({"1122", "1133"});
    std::vector<Board> boards = {game->State().live.board};
    Click(14, 0);
    Settle();
    boards.push_back(game->State().live.board);
    Click(14, 0);
    Settle();
    boards.push_back(game->State().live.board);
    const int scores[] = {0, BlockPoints(4, GameType::Collector),
                          BlockPoints(4, GameType::Collector) +
                              BlockPoints(2, GameType::Collector)};
    struct Step {
        int key, flags;
        int position; // take-outs behind the board afterwards
    };
    const Step steps[] = {{'Z', ModifierControl, 1},
                          {'Y', ModifierControl, 2},
                          {'Y', ModifierControl, 2},
                          {'Z', 0, 2},
                          {'Z', ModifierControl, 1},
                          {'Z', ModifierControl, 0},
                          {'Y', 0, 0},
                          {'Y', ModifierControl, 1},
                          {'Z', ModifierControl | ModifierShift, 2},
                          {'Z', ModifierControl, 1},
                          {KeyF2, 0, 2}};
    for (const Step& step : steps) {
        SCOPED_TRACE(::testing::Message() << step.key << " with " << step.flags);
        PressKey(game, step.key, step.flags);
        EXPECT_EQ(game->State().live.board, boards[step.position]);
        EXPECT_EQ(game->State().playerScore, scores[step.position]);
        ExpectSpritesMatchBoard();
    }

    // N with no move made starts a new game at once.
    game->NewGame();
    const Board fresh = game->State().live.board;
    PressKey(game, 'N');
    EXPECT_EQ(game->LastChild(), nullptr);
    EXPECT_NE(game->State().live.board, fresh);
}

// "New", N and the game-type button ask first while a game is in progress; "No" changes nothing.
TEST_F(GameWindowTest, NewGameQuestionWhileAGameIsInProgress) {
    struct Case {
        const char* what;
        bool typeButton, yes;
    };
    const Case cases[] = {
        {"New, No", false, false},
        {"New, Yes", false, true},
        {"game type, No", true, false},
        {"game type, Yes", true, true},
    };
    OpenGame();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseBoard({"1122", "1133"});
        Click(14, 0);
        Settle();
        ASSERT_TRUE(game->GameInProgress());
        const Board board = game->State().live.board;
        const GameType type = gameType;
        (c.typeButton ? Button(PanelButton::GameType) : Button(PanelButton::New))->ClickAction();
        ASSERT_TRUE(AnswerNewGame(c.yes)) << "the question was asked";
        EXPECT_EQ(game->State().live.board == board, !c.yes);
        EXPECT_EQ(game->State().history.empty(), c.yes);
        EXPECT_EQ(gameType, c.typeButton && c.yes
                                ? static_cast<GameType>(GameTypeNumber(type) % 3 + 1)
                                : type);
        EXPECT_EQ(std::string(Button(PanelButton::GameType)->GetCaption()),
                  gameType == GameType::Collector
                      ? "Collector"
                      : (gameType == GameType::Remover ? "Remover" : "Turn Play"));
        gameType = GameType::Collector;
        game->ApplyGameTypeTexts();
        game->NewGame();
    }
    // N asks the same question; at game over nothing is in progress and nobody asks.
    UseBoard({"1122", "1133"});
    Click(14, 0);
    Settle();
    PressKey(game, 'N');
    EXPECT_TRUE(AnswerNewGame(false));
    UseBoard({"11"});
    game->EditState().history.push_back(game->State().live);
    Click(14, 0);
    Settle();
    ASSERT_TRUE(game->ResultPending());
    EXPECT_FALSE(game->GameInProgress());
}

// At game over the key that opens the result window does nothing else: no new game behind it, no
// second window.
TEST_F(GameWindowTest, TheKeyThatOpensTheResultWindowDoesNothingElse) {
    for (int key : {int('N'), KeyEscape, int('S'), KeyF1}) {
        SCOPED_TRACE(key);
        OpenGame();
        UseBoard({"11"});
        Click(14, 0);
        Settle();
        ASSERT_TRUE(game->ResultPending());
        const Board over = game->State().live.board;
        PressKey(game, key);
        ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild()));
        EXPECT_NE(dynamic_cast<OWndResult*>(game->LastChild()), nullptr);
        EXPECT_EQ(game->State().live.board, over);
        game->LastChild()->Shutdown();
        game->LastChild()->Destroy();
        game->ForgetLastChild();
        game->Shutdown();
        game->Destroy();
        game = nullptr;
    }
}

TEST_F(GameWindowTest, TurnPlayShowsNoUndoButton) {
    struct Case {
        GameType type;
        bool shown;
    };
    for (const Case c : {Case{GameType::Collector, true}, Case{GameType::Remover, true},
                         Case{GameType::TurnPlay, false}}) {
        gameType = c.type;
        OpenGame();
        EXPECT_EQ(Button(PanelButton::Undo)->visible, c.shown) << GameTypeName(c.type);
        EXPECT_EQ(Button(PanelButton::Undo)->HitTest(1, 1),
                  c.shown && Button(PanelButton::Undo)->width > 1);
        game->Shutdown();
        game->Destroy();
        game = nullptr;
    }
}

// A click or any key while the computer's block blinks takes it out at once; the blink's pacing
// without input is the other test's.
TEST_F(GameWindowTest, InputDuringTheComputersBlinkFinishesItsMoveAtOnce) {
    struct Case {
        const char* what;
        bool click;
        int key;
    };
    for (const Case& c : {Case{"a click", true, 0}, Case{"Space", false, KeySpace},
                          Case{"an arrow", false, KeyArrowDown}}) {
        SCOPED_TRACE(c.what);
        gameType = GameType::TurnPlay;
        OpenGame();
        UseBoard({"12", "12"});
        Click(14, 0);
        while ((game->Phase() != GamePhase::Blink) && game->Animating())
            Frame();
        ASSERT_TRUE((game->Phase() == GamePhase::Blink));
        Frame();
        Frame();
        if (c.click)
            Click(3, 3);
        else
            PressKey(game, c.key);
        EXPECT_FALSE((game->Phase() == GamePhase::Blink));
        EXPECT_TRUE((game->Phase() == GamePhase::Fade));
        EXPECT_EQ(game->State().computerScore, 2) << "the computer's block is taken";
        EXPECT_EQ(game->State().history.size(), 2u);
        EXPECT_EQ(game->State().playerScore, 2) << "and the player's input took nothing";
        Settle();
        EXPECT_TRUE(game->ResultPending());
        game->SkipResultWindow();
        game->Shutdown();
        game->Destroy();
        game = nullptr;
    }
}

// Pixels of the panel's board label in its own colour: the text is drawn, not only stored.
int LabelPixels(OMorvaneWindow* game) {
    const OText* label = game->SidePanel().Label(PanelLabel::Board);
    // The style's colour is 0x00BBGGRR, a pixel 0x00RRGGBB.
    const uint32_t bgr = label->style.colour;
    const uint32_t rgb = (bgr & 0xff) << 16 | (bgr & 0xff00) | (bgr >> 16 & 0xff);
    int count = 0;
    for (int y = label->winY; y < label->winY + label->height; ++y)
        for (int x = label->winX; x < label->winX + label->width; ++x)
            count += game->PixelAt(x, y) == rgb;
    return count;
}

// Every game starts on a numbered board, shown in the panel, and the board is the number's own.
TEST_F(GameWindowTest, EachGameIsOnANumberedBoardThePanelNames) {
    OpenGame();
    Frame();
    const std::uint32_t number = game->State().boardNumber;
    GameState expected;
    NewGame(expected, number);
    EXPECT_EQ(game->State().live.board, expected.live.board);
    const OText* label = game->SidePanel().Label(PanelLabel::Board);
    EXPECT_EQ(std::string(label->GetText()), "Board " + BoardNumberText(number));
    EXPECT_GT(LabelPixels(game), 10) << "the label shows on the back buffer";
    // The label sits between the status line and the game label, inside the panel.
    EXPECT_GE(label->winY,
              game->SidePanel().StatusLine()->winY + game->SidePanel().StatusLine()->height);
    EXPECT_LE(label->winY + label->height, game->SidePanel().Label(PanelLabel::Game)->winY);
    EXPECT_LE(label->winX + label->width, game->clientWidth);
    // A new game draws another number (one in a billion may repeat).
    PressKey(game, 'N');
    EXPECT_NE(game->State().boardNumber, number);
}

// R plays the same board again, D the board of the day, B a board by its number; each asks
// first when a game is in progress.
TEST_F(GameWindowTest, BoardsAgainOfTheDayAndByNumber) {
    OpenGame();
    std::int64_t clock = 1799020800 + 3600; // 2027-01-04 01:00 UTC
    game->clockSeconds = [&clock] { return clock; };
    const std::uint32_t first = game->State().boardNumber;
    const Board start = game->State().live.board;
    // A move on the board: the game is in progress.
    for (int cell = 0; cell < boardCells && game->State().history.empty(); ++cell) {
        Click(cell / boardColumns, cell % boardColumns);
        Settle();
    }
    ASSERT_FALSE(game->State().history.empty());
    PressKey(game, 'R');
    ASSERT_TRUE(AnswerNewGame(true));
    EXPECT_EQ(game->State().boardNumber, first);
    EXPECT_EQ(game->State().live.board, start);
    EXPECT_TRUE(game->State().history.empty());

    PressKey(game, 'D');
    const std::uint32_t today = DailyBoardNumber(2027, 1, 4);
    EXPECT_EQ(game->State().boardNumber, today);
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Board)->GetText()),
              "Board of the day " + BoardNumberText(today));
    clock += 86400;
    PressKey(game, 'D');
    EXPECT_EQ(game->State().boardNumber, DailyBoardNumber(2027, 1, 5));

    // B: the number field has the focus and takes digits only; Enter plays the board.
    PressKey(game, 'B');
    auto* boards = dynamic_cast<OWndBoards*>(game->LastChild());
    ASSERT_NE(boards, nullptr);
    for (const char c : std::string("12a 3-4"))
        TypeChar(boards, c);
    EXPECT_EQ(std::string(boards->numberEdit->GetCaption()), "1234");
    PressKey(boards, KeyEnter);
    PlatformLoop::PumpUntil([boards] { return boards->closing.load(); }, 2000);
    boards->Destroy();
    PlatformLoop::PumpFor(20);
    game->ForgetLastChild();
    EXPECT_EQ(game->State().boardNumber, 1234u);
    EXPECT_EQ(std::string(game->SidePanel().Label(PanelLabel::Board)->GetText()), "Board 1 234");
}

// A click on the panel's board label opens the boards window; "Today" there plays the day's board.
TEST_F(GameWindowTest, TheBoardLabelOpensTheBoardsWindow) {
    OpenGame();
    game->clockSeconds = [] { return std::int64_t{1799020800}; };
    const OText* label = game->SidePanel().Label(PanelLabel::Board);
    game->KeyDown(ButtonLeft, label->winX + 2, label->winY + label->height / 2);
    auto* boards = dynamic_cast<OWndBoards*>(game->LastChild());
    ASSERT_NE(boards, nullptr);
    EXPECT_EQ(boards->currentBoard, game->State().boardNumber);
    EXPECT_EQ(boards->dailyBoard, DailyBoardNumber(2027, 1, 4));
    ClickControl(boards, boards->todayButton);
    PlatformLoop::PumpUntil([boards] { return boards->closing.load(); }, 2000);
    boards->Destroy();
    PlatformLoop::PumpFor(20);
    game->ForgetLastChild();
    EXPECT_EQ(game->State().boardNumber, DailyBoardNumber(2027, 1, 4));
}

// The result window receives the line that was played, so that the result can be checked later.
TEST_F(GameWindowTest, TheResultWindowGetsTheLineOfPlay) {
    OpenGame();
    UseBoard({"11", "22"});
    Click(14, 0);
    Settle();
    Click(14, 0);
    Settle();
    ASSERT_TRUE(game->ResultPending());
    game->MouseMove(600, 10);
    auto* result = dynamic_cast<OWndResult*>(game->LastChild());
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->gameLine.board, game->State().boardNumber);
    EXPECT_EQ(result->gameLine.gameType, GameType::Collector);
    EXPECT_EQ(result->gameLine.moves, PlayedLine(game->State()));
    EXPECT_EQ(result->gameLine.moves.size(), 2u);
}

} // namespace
