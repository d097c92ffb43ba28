// Whole seeded games on the generated skins, checked on pixels: after every settled position the
// board area of the game window's back buffer must equal a picture composed here from the skin
// files' frames (read with the independent clip reader) and the model's board, cell by cell; and
// whole games played with the keyboard on every skin, the cursor's ring drawn over that picture.
#include "ClipFileCheck.h"
#include "Game.h"
#include "GeneratedGameTest.h"
#include "GeneratedData.h"
#include "OButton.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "ScratchFolder.h"
#include "Settings.h"
#include "SettingsGuard.h"
#include "TestSeed.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"
#include "WindowInput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

constexpr int cellPixels = 32;
constexpr int boardSide = boardColumns * cellPixels;
constexpr uint32_t windowColour = 0x3c2814; // 0x00BBGGRR
constexpr uint32_t background = 0x14283c;   // the same colour as 0x00RRGGBB

// One skin file as the test reads it: per frame, its picture at its offset within the square.
struct SkinPicture {
    struct Frame {
        int x = 0, y = 0;
        const ClipFileCheck::Image* image = nullptr;
    };
    ClipFileCheck clip;
    std::vector<Frame> frames;
    float frameRate = 0;
};

// The board as the player should see it: the window background, and on every occupied cell its
// colour's normal frame, or the highlighted one for the cells of the lit block.
using Picture = std::vector<uint32_t>;

Picture Compose(const SkinPicture& skinPicture, const Board& board, const std::vector<int>& lit) {
    Picture picture(static_cast<size_t>(boardSide) * boardSide, background);
    std::array<bool, boardCells> isLit{};
    for (int cell : lit)
        isLit[cell] = true;
    for (int cell = 0; cell < boardCells; ++cell) {
        if (board[cell] == 0) continue;
        const SkinPicture::Frame& frame =
            skinPicture.frames[(board[cell] - 1) * 2 + (isLit[cell] ? 1 : 0)];
        const int left = (cell % boardColumns) * cellPixels + frame.x;
        const int top = (cell / boardColumns) * cellPixels + frame.y;
        const ClipFileCheck::Image& image = *frame.image;
        for (int row = 0; row < image.Rows(); ++row) {
            const int y = top + row;
            if (y < 0 || y >= boardSide) continue;
            for (int column = 0; column < image.width; ++column) {
                const int x = left + column;
                if (x < 0 || x >= boardSide) continue;
                const int32_t value = image.PixelAt(column, row);
                if (value == (image.colourKey & 0xffffff)) continue;
                picture[static_cast<size_t>(y) * boardSide + x] = static_cast<uint32_t>(value);
            }
        }
    }
    return picture;
}

// The keyboard cursor's ring over one cell of the picture: from the cell's border in, two dark
// lines, three white, one dark, and the picture itself in the middle.
void DrawRing(Picture& picture, int cell) {
    const int left = (cell % boardColumns) * cellPixels;
    const int top = (cell / boardColumns) * cellPixels;
    for (int y = 0; y < cellPixels; ++y) {
        for (int x = 0; x < cellPixels; ++x) {
            const int edge =
                std::min(std::min(x, y), std::min(cellPixels - 1 - x, cellPixels - 1 - y));
            if (edge >= 6) continue;
            const uint32_t value = edge >= 2 && edge < 5 ? 0xffffffu : 0x010101u;
            picture[static_cast<size_t>(top + y) * boardSide + left + x] = value;
        }
    }
}

// The blocks of the board (cells in flood order), found by the test's own walk.
std::vector<std::vector<int>> Blocks(const Board& board) {
    std::vector<std::vector<int>> blocks;
    std::array<bool, boardCells> seen{};
    for (int start = 0; start < boardCells; ++start) {
        if (board[start] == 0 || seen[start]) continue;
        std::vector<int> block{start};
        seen[start] = true;
        for (size_t next = 0; next < block.size(); ++next) {
            const int cell = block[next];
            const int row = cell / boardColumns, column = cell % boardColumns;
            const int around[4][2] = {
                {row, column + 1}, {row, column - 1}, {row + 1, column}, {row - 1, column}};
            for (const auto& [r, c] : around) {
                if (r < 0 || c < 0 || r >= boardRows || c >= boardColumns) continue;
                const int neighbour = r * boardColumns + c;
                if (seen[neighbour] || board[neighbour] != board[start]) continue;
                seen[neighbour] = true;
                block.push_back(neighbour);
            }
        }
        blocks.push_back(block);
    }
    return blocks;
}

int GamesPerType() {
    const char* given = std::getenv("MORVANE_PIXEL_GAMES");
    return given != nullptr && std::atoi(given) > 0 ? std::atoi(given) : 30;
}

class BoardPixelsTest : public GeneratedGameTest {
  protected:
    BoardPixelsTest() : GeneratedGameTest("pixels", {.colour = windowColour}) {}

    void PrepareData() override {
        const std::filesystem::path data = GeneratedDataFolder();
        for (int s = 0; s < 7; ++s)
            ReadSkin(s, data / "SKINS" / (std::to_string(s) + ".clp"));
    }

    void PrepareGame() override {
        game->pointerReader = [this](int& x, int& y) {
            x = pointerX;
            y = pointerY;
        };
        game->addressOpener = [](std::string_view) { return true; };
    }

    void ReadSkin(int s, const std::filesystem::path& path) {
        std::string error;
        auto parsed = ClipFileCheck::ParseFile(path.string(), error);
        ASSERT_TRUE(parsed.has_value()) << path << ": " << error;
        SkinPicture& picture = skins[s];
        picture.clip = std::move(*parsed);
        picture.frameRate = picture.clip.frameRate;
        const std::vector<const ClipFileCheck::Image*> bitmaps = picture.clip.Bitmaps();
        ASSERT_EQ(picture.clip.frames.size(), 10u) << path;
        for (const ClipFileCheck::Frame& frame : picture.clip.frames) {
            ASSERT_LT(static_cast<size_t>(frame.image), bitmaps.size());
            const ClipFileCheck::Image* image = bitmaps[static_cast<size_t>(frame.image)];
            ASSERT_EQ(image->channelBits[0] + image->channelBits[1] + image->channelBits[2], 24)
                << path;
            picture.frames.push_back({static_cast<int>(frame.x), static_cast<int>(frame.y), image});
        }
    }

    void Frame() {
        now += 84;
        game->FrameStep(now);
    }

    // Frames until the take-out, the turn change and any computer move are over.
    // The floating points and a cleared board's banner stand over the squares for a moment; the
    // board is compared once they are gone.
    void Settle() {
        for (int frames = 0; (game->Animating() || game->Effects().Active()) && frames < 5000;
             ++frames)
            Frame();
        ASSERT_FALSE(game->Animating());
        ASSERT_FALSE(game->Effects().Active());
    }

    // Enough frames for every square to reach the frame it was told to show: each clip changes
    // frame at its own rate, the window ticks every 84 ms.
    void LetClipsStep() {
        const float rate = skins[skin].frameRate > 0 ? skins[skin].frameRate : 1;
        const int frames = static_cast<int>(1000 / (rate * 84)) + 2;
        for (int k = 0; k < frames; ++k)
            Frame();
    }

    // Compares the board area with the composed picture and names the first wrong cell.
    void ExpectBoardShows(const std::vector<int>& lit, const std::string& where,
                          int ringCell = -1) {
        ExpectBoardShowsBoard(game->State().live.board, lit, where, ringCell);
    }

    // The same against a board the test kept, for positions the window must bring back.
    void ExpectBoardShowsBoard(const Board& board, const std::vector<int>& lit,
                               const std::string& where, int ringCell = -1) {
        LetClipsStep();
        Picture expected = Compose(skins[skin], board, lit);
        if (ringCell >= 0) DrawRing(expected, ringCell);
        if (BoardMatches(expected)) return;
        for (int cell = 0; cell < boardCells; ++cell) {
            const int left = (cell % boardColumns) * cellPixels;
            const int top = (cell / boardColumns) * cellPixels;
            for (int y = top; y < top + cellPixels; ++y) {
                for (int x = left; x < left + cellPixels; ++x) {
                    const uint32_t want = expected[static_cast<size_t>(y) * boardSide + x];
                    const uint32_t got = game->PixelAt(x, y);
                    if (want == got) continue;
                    std::ostringstream text;
                    text << where << ": first wrong cell row " << cell / boardColumns << " column "
                         << cell % boardColumns << " (model colour " << int(board[cell])
                         << (board[cell] == 0 ? ", empty" : "") << "), pixel (" << x << ", " << y
                         << ") shows 0x" << std::hex << got << " instead of 0x" << want << std::dec
                         << "; skin " << skin;
                    FAIL() << text.str();
                }
            }
        }
    }

    // The quick pass: the board's rows of the back buffer against the picture, byte by byte (blue,
    // green, red).
    bool BoardMatches(const Picture& expected) {
        std::vector<uint8_t> line(static_cast<size_t>(boardSide) * 3);
        for (int y = 0; y < boardSide; ++y) {
            for (int x = 0; x < boardSide; ++x) {
                const uint32_t value = expected[static_cast<size_t>(y) * boardSide + x];
                line[x * 3] = static_cast<uint8_t>(value);
                line[x * 3 + 1] = static_cast<uint8_t>(value >> 8);
                line[x * 3 + 2] = static_cast<uint8_t>(value >> 16);
            }
            const uint8_t* row = game->Buffer().Row(y);
            if (std::memcmp(row, line.data(), line.size()) != 0) return false;
        }
        return true;
    }

    // A legal block for the side to move, picked at random.
    std::vector<int> PickBlock(std::mt19937& pick) {
        std::vector<std::vector<int>> legal;
        for (auto& block : Blocks(game->State().live.board)) {
            const int n = static_cast<int>(block.size());
            if (n >= game->State().live.minBlock && n <= game->State().live.maxBlock)
                legal.push_back(std::move(block));
        }
        if (legal.empty()) return {};
        return legal[pick() % legal.size()];
    }

    void PointAt(int cell) {
        pointerX = (cell % boardColumns) * cellPixels + 11;
        pointerY = (cell / boardColumns) * cellPixels + 13;
        game->MouseMove(pointerX, pointerY);
    }

    void PointOffTheBoard() {
        pointerX = boardSide + 120;
        pointerY = 300;
        game->MouseMove(pointerX, pointerY);
    }

    // The block a resting pointer should light: the legal block under it while the player may act.
    std::vector<int> LitUnderThePointer() {
        if (game->ResultPending() || !game->State().playerTurn) return {};
        if (pointerX < 0 || pointerY < 0 || pointerX >= boardSide || pointerY >= boardSide)
            return {};
        const int cell = (pointerY / cellPixels) * boardColumns + pointerX / cellPixels;
        for (const std::vector<int>& block : Blocks(game->State().live.board)) {
            if (std::find(block.begin(), block.end(), cell) == block.end()) continue;
            const int n = static_cast<int>(block.size());
            if (n >= game->State().live.minBlock && n <= game->State().live.maxBlock) return block;
        }
        return {};
    }

    // One whole game: start it with "New", then play random legal blocks; along the way undo, F2,
    // a skin change and the rules window opened and closed, each at a random position.
    void PlayGame(GameType type, uint64_t seed) {
        std::mt19937 pick(static_cast<uint32_t>(seed));
        SeedRandom(static_cast<uint32_t>(seed));
        game->SidePanel().Button(PanelButton::New)->ClickAction();
        const bool canUndo = type != GameType::TurnPlay;
        int undoAt = 1 + static_cast<int>(pick() % 6);
        int redoAt = undoAt + 1 + static_cast<int>(pick() % 3);
        int skinAt = 1 + static_cast<int>(pick() % 10);
        int dialogAt = 1 + static_cast<int>(pick() % 10);
        std::string where = "after New";
        PointOffTheBoard();
        ExpectBoardShows({}, where);
        if (HasFatalFailure()) return;

        for (int move = 1; move <= 400; ++move) {
            ASSERT_TRUE(game->State().playerTurn) << where;
            const std::vector<int> block = PickBlock(pick);
            ASSERT_FALSE(block.empty()) << where << ": no legal block although the game goes on";
            PointAt(block.front());
            where = "move " + std::to_string(move) + ", pointer on its block";
            ExpectBoardShows(block, where);
            if (HasFatalFailure()) return;
            game->KeyDown(ButtonLeft, pointerX, pointerY);
            ASSERT_TRUE(game->Animating()) << where << ": the click took nothing out";
            Settle();
            // The pointer rests where it clicked: the block now under it lights up.
            where = "move " + std::to_string(move) + " settled";
            ExpectBoardShows(LitUnderThePointer(), where);
            // At game over the next pointer move would open the result window.
            if (HasFatalFailure() || game->ResultPending()) return;
            PointOffTheBoard();
            ExpectBoardShows({}, where + ", pointer off the board");
            if (HasFatalFailure()) return;

            if (canUndo && move == undoAt) {
                const Board before = game->State().live.board;
                game->SidePanel().Button(PanelButton::Undo)->ClickAction();
                ExpectBoardShows({}, where + ", then undo");
                if (HasFatalFailure()) return;
                game->SidePanel().Button(PanelButton::Undo)->ClickAction();
                ExpectBoardShows({}, where + ", then undo twice");
                if (HasFatalFailure()) return;
                // Redo brings back every undone move, up to the position before the undos.
                game->KeyDown(KeyF2, 0, 0);
                game->KeyDown(KeyF2, 0, 0);
                ExpectBoardShowsBoard(before, {}, where + ", then undo twice and F2 twice");
                if (HasFatalFailure()) return;
                game->SidePanel().Button(PanelButton::Undo)->ClickAction();
                ExpectBoardShows({}, where + ", then one undo more");
                if (HasFatalFailure()) return;
            }
            if (canUndo && move == redoAt) {
                game->KeyDown(KeyF2, 0, 0);
                ExpectBoardShows({}, where + ", then F2");
                if (HasFatalFailure()) return;
            }
            if (move == skinAt) {
                skin = (skin + 1 + static_cast<int32_t>(pick() % 6)) % 7;
                ASSERT_TRUE(game->RebuildBoardSprites());
                ExpectBoardShows({}, where + ", then skin " + std::to_string(skin));
                if (HasFatalFailure()) return;
            }
            if (move == dialogAt) {
                game->SidePanel().Button(PanelButton::Help)->ClickAction();
                ASSERT_TRUE(OWindow::IsLiveWindow(game->LastChild())) << where;
                Frame(); // the blocked game window does not tick
                game->LastChild()->Shutdown();
                game->LastChild()->Destroy();
                game->ForgetLastChild();
                ExpectBoardShows({}, where + ", then the rules window");
                if (HasFatalFailure()) return;
            }
        }
        FAIL() << where << ": the game did not end";
    }

    std::array<SkinPicture, 7> skins;
    uint32_t now = 1000;
    int pointerX = -100, pointerY = -100;
};

TEST_F(BoardPixelsTest, WholeGamesOfEveryTypeShowExactlyTheModel) {
    const uint64_t base = TestSeed();
    const int games = GamesPerType();
    for (const GameType type : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        gameType = type;
        game->ApplyGameTypeTexts();
        for (int g = 0; g < games; ++g) {
            const uint64_t seed = base + static_cast<uint64_t>(type) * 1000 + g;
            SCOPED_TRACE("game type " + std::to_string(GameTypeNumber(type)) + ", game " +
                         std::to_string(g) + " (board seed " +
                         std::to_string(static_cast<uint32_t>(seed)) + ")");
            PlayGame(type, seed);
            if (HasFatalFailure()) return;
            // The next game starts without the result window.
            game->SkipResultWindow();
        }
    }
}

// One whole Collector game per skin, played with the arrows and Space alone: before every take-out
// and after every settled move the board shows the model, the lit block under the cursor and the
// cursor's ring above them, on light, dark, high-contrast and colour-blind skins alike.
TEST_F(BoardPixelsTest, KeyboardGamesShowTheCursorRingOnEverySkin) {
    const uint64_t base = TestSeed();
    gameType = GameType::Collector;
    game->ApplyGameTypeTexts();
    PointOffTheBoard();
    for (int s = 0; s < 7; ++s) {
        skin = s;
        ASSERT_TRUE(game->RebuildBoardSprites());
        const uint64_t seed = base + 7000 + static_cast<uint64_t>(s);
        SCOPED_TRACE("skin " + std::to_string(s) + " (board seed " +
                     std::to_string(static_cast<uint32_t>(seed)) + ")");
        std::mt19937 pick(static_cast<uint32_t>(seed));
        SeedRandom(static_cast<uint32_t>(seed));
        game->SkipResultWindow();
        PressKey(game, 'N');
        ASSERT_TRUE(game->State().history.empty()) << "N started a new game";
        for (int move = 1; !game->ResultPending(); ++move) {
            ASSERT_LE(move, 400) << "the game did not end";
            const std::vector<int> block = PickBlock(pick);
            ASSERT_FALSE(block.empty());
            const int target = block.back();
            // Walk the cursor there: the first arrow only shows it.
            if (!game->KeyboardLit()) PressKey(game, KeyArrowLeft);
            while (game->CursorColumn() != target % boardColumns)
                PressKey(game, game->CursorColumn() < target % boardColumns ? KeyArrowRight
                                                                            : KeyArrowLeft);
            while (game->CursorRow() != target / boardColumns)
                PressKey(game,
                         game->CursorRow() < target / boardColumns ? KeyArrowDown : KeyArrowUp);
            const std::string where = "move " + std::to_string(move);
            ExpectBoardShows(block, where + ", cursor on its block", target);
            if (HasFatalFailure()) return;
            PressKey(game, KeySpace);
            ASSERT_TRUE(game->Animating()) << where << ": Space took nothing out";
            Settle();
            if (game->ResultPending()) break;
            // The block now under the cursor is lit, the ring where the cursor stood.
            std::vector<int> lit;
            for (const std::vector<int>& candidate : Blocks(game->State().live.board))
                if (candidate.size() >= 2 &&
                    std::find(candidate.begin(), candidate.end(), target) != candidate.end())
                    lit = candidate;
            ExpectBoardShows(lit, where + " settled", target);
            if (HasFatalFailure()) return;
        }
    }
}

} // namespace
