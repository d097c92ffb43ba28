// The board model: the random source, FloodFill, TakeOut, CountMoves and FillRandom.
#include "BoardTestSupport.h"
#include "Cubes.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>

namespace {

// Takes the list by value, so the caller's cells keep the order in which the fill appended them.
std::vector<std::int32_t> Sorted(std::vector<std::int32_t> cells) {
    std::sort(cells.begin(), cells.end());
    return cells;
}

// Boards are stored row by row, so with 15 columns Cell(13, 14) is 13 * 15 + 14 = 209 and Cell(14,
// 0) is 210. Nothing checks the range.
int Cell(int row, int column) {
    return row * boardColumns + column;
}

// SeedRandom(0) stores 0 * 22695477 + 1 = 1, and the next step gives 0x15A00004E35 + 1, whose high
// word 0x15A is 346. Starting from a state with both words filled shows that seeding replaces the
// high word too.
TEST(RandomSource, SeedingZeroLeavesTheUnseededStateAndThenGives346) {
    SetRandomState(0x1234567890abcdefull);
    SeedRandom(0);
    EXPECT_EQ(RandomState(), 1u);
    EXPECT_EQ(Random31(), 346);
    SetRandomState(1);
    EXPECT_EQ(Random31(), 346);
}

TEST(RandomSource, StepsFollowTheirMultipliers) {
    SetRandomState(0xdeadbeef00c0ffeeull);
    const std::uint64_t before = RandomState();
    const int value = Random31();
    // Unsigned arithmetic wraps modulo 2^64, which is part of the generator's step. Random31 then
    // returns the low 31 bits of the new high word, so its result is never negative.
    const std::uint64_t after = before * 0x15A00004E35ull + 1;
    EXPECT_EQ(RandomState(), after);
    EXPECT_EQ(value, static_cast<int>((after >> 32) & 0x7fffffff));

    // Random15 steps the low word alone and keeps the high word.
    const std::uint32_t low = static_cast<std::uint32_t>(after) * 22695477u + 1u;
    // The value is bits 16 to 30 of the new low word. The step is computed in 32 bits, so its
    // overflow must not carry into the high word.
    EXPECT_EQ(Random15(), static_cast<int>((low >> 16) & 0x7fff));
    EXPECT_EQ(RandomState(), (after & 0xffffffff00000000ull) | low);

    SeedRandom(12345);
    // The product exceeds 32 bits and wraps before the comparison, so this also requires the high
    // word of the seeded state to be zero.
    EXPECT_EQ(RandomState(), 12345u * 22695477u + 1u);
}

TEST(FloodFill, CollectsDepthFirstRightLeftBelowAbove) {
    // The block around (13,1): right first, then left, then below, then above.
    Node node = NodeFromRows({
        ".1.",
        "111",
        "21.",
    });
    // The marks are shared by all fills and outlive a test, so they are cleared before a fill
    // whose count matters.
    ClearVisitMarks();
    EXPECT_EQ(FloodFill(node, Cell(13, 1), 1, 7), 5);
    // Each arm of the cross is one cell long, so the list shows the order in which the neighbours
    // of the start are tried.
    EXPECT_EQ(node.cells, (std::vector<std::int32_t>{Cell(13, 1), Cell(13, 2), Cell(13, 0),
                                                     Cell(14, 1), Cell(12, 1)}));
    for (const int cell : node.cells)
        EXPECT_EQ(visitMarks[cell], 7);
    EXPECT_EQ(visitMarks[Cell(14, 0)], 0);

    // Marked cells and other colours give nothing and append nothing.
    EXPECT_EQ(FloodFill(node, Cell(14, 1), 1, 8), 0);
    EXPECT_EQ(FloodFill(node, Cell(14, 0), 1, 8), 0);
    EXPECT_EQ(node.cells.size(), 5u);

    // A lone square is a block of one.
    node.cells.clear();
    EXPECT_EQ(FloodFill(node, Cell(14, 0), 2, 9), 1);
}

TEST(FloodFill, DoesNotWrapBetweenRows) {
    // Cell (13,14) and cell (14,0) are neighbours in index order only.
    Node node;
    node.board[Cell(13, 14)] = 3;
    node.board[Cell(14, 0)] = 3;
    node.board[Cell(12, 14)] = 3;
    ClearVisitMarks();
    // The count is (13,14) and (12,14) above it. A fill that took index 209 + 1 for the right
    // neighbour would also reach (14,0) and give 3.
    EXPECT_EQ(FloodFill(node, Cell(13, 14), 3, 1), 2);
    ClearVisitMarks();
    node.cells.clear();
    EXPECT_EQ(FloodFill(node, Cell(14, 0), 3, 1), 1);
}

TEST(FloodFill, WalksAWholeBoardOfOneColour) {
    Node node;
    node.board.fill(4);
    ClearVisitMarks();
    // Cell 112 is the centre, row 7 and column 7, so the fill has to spread in all four directions
    // to reach the 225 cells.
    EXPECT_EQ(FloodFill(node, 112, 4, 1), boardCells);
    EXPECT_EQ(Sorted(node.cells).back(), boardCells - 1);
}

// The colours repeat every five rows, so vertical neighbours differ and a stack that failed to
// move by exactly one row would show.
TEST(TakeOut, FullColumnBottomCellDropsTheStackByOne) {
    Node node;
    for (int row = 0; row < boardRows; ++row)
        node.board[Cell(row, 0)] = static_cast<std::int8_t>(row % 5 + 1);
    const Board before = node.board;
    node.cells = {Cell(14, 0)};
    TakeOut(node);
    EXPECT_EQ(node.board[Cell(0, 0)], 0);
    for (int row = 1; row < boardRows; ++row)
        EXPECT_EQ(node.board[Cell(row, 0)], before[Cell(row - 1, 0)]);
}

TEST(TakeOut, VerticalPairDropsTheStackByTwoAndSortsCells) {
    Node node = NodeFromRows({
        "3",
        "4",
        "1",
        "1",
        "2",
    });
    // The cells are given lower one first, to show that TakeOut leaves node.cells in ascending
    // order. TakeOutSettle's removed list is compared with that order further down.
    node.cells = {Cell(13, 0), Cell(12, 0)};
    TakeOut(node);
    EXPECT_EQ(node.cells, (std::vector<std::int32_t>{Cell(12, 0), Cell(13, 0)}));
    EXPECT_EQ(node.board, BoardFromRows({"3", "4", "2"}));
}

TEST(TakeOut, ClosesEmptyColumnsKeepingTheirOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::int32_t> removed;
        std::vector<std::string> after;
    };
    // The second case removes nothing: TakeOut closes columns that were already empty, not just
    // those the block emptied. In the last case column 1 empties, and columns 2 and 3 move left
    // with their heights unchanged.
    const std::vector<Case> cases = {
        {"first column of a full row", {"123451234512345"}, {Cell(14, 0)}, {"23451234512345."}},
        {"two separate gaps", {"1.2.3"}, {}, {"123"}},
        {"a gap made and one already there", {"12.34"}, {Cell(14, 1)}, {"134"}},
        {"last column", {"1234"}, {Cell(14, 3)}, {"123"}},
        {"stacks move whole", {"5.2.", "4.1.", "3213"}, {Cell(14, 1)}, {"52", "41", "313"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node node = NodeFromRows(c.before);
        node.cells = c.removed;
        TakeOut(node);
        EXPECT_EQ(BoardText(node.board), BoardText(BoardFromRows(c.after)));
        EXPECT_TRUE(IsSettled(node.board));
    }
}

// The settle of a take-out, played back step by step on the board before it, with the removed
// cells emptied, gives exactly the board TakeOut leaves; every step moves a square into an empty
// cell; the fall rows run over the block's rows from the top, and the column steps go left.
TEST(TakeOutSettle, PlayingTheStepsBackGivesTheBoardTakeOutLeaves) {
    const std::uint64_t seed = TestSeed();
    SeedRandom(static_cast<std::uint32_t>(seed));
    for (int game = 0; game < 40; ++game) {
        Node node;
        std::array<std::int32_t, colourCount> counts{};
        FillRandom(node.board, counts);
        // The limit is never what ends a game: a move removes at least two of the 225 squares, so
        // no game has more than 112 moves.
        for (int move = 0; move < 200; ++move) {
            // The upper bound lies far above the 225 cells, so only lone squares are left out.
            const auto blocks = LegalBlocks(node.board, 2, 100000);
            if (blocks.empty()) break;
            SCOPED_TRACE("game " + std::to_string(game) + ", move " + std::to_string(move));
            Node played = node;
            played.cells = blocks[static_cast<size_t>(Random31()) % blocks.size()];
            Node expected = played;
            TakeOut(expected);
            // This copy keeps the board as it was before the take-out, because TakeOutSettle
            // changes its node. The steps are replayed here.
            Board board = played.board;
            const Settle settle = TakeOutSettle(played);
            ASSERT_EQ(played.board, expected.board);
            ASSERT_EQ(settle.removed, expected.cells);
            for (std::int32_t cell : settle.removed)
                board[cell] = 0;
            ASSERT_FALSE(settle.fall.empty());
            // The removed cells are in ascending order, so the first one lies in the block's top
            // row. For cells 180 and 195 that is 180 / 15 = row 12.
            EXPECT_EQ(settle.fall.front().row, settle.removed.front() / boardColumns);
            for (size_t k = 0; k < settle.fall.size(); ++k) {
                EXPECT_EQ(settle.fall[k].row, settle.fall.front().row + static_cast<int>(k));
                for (const SquareMove& step : settle.fall[k].moves) {
                    ASSERT_EQ(step.to, step.from + boardColumns);
                    // The order of the moves matters: within a stack the lower square has to go
                    // first, or the one above would land on a cell still filled.
                    ASSERT_EQ(board[step.to], 0);
                    ASSERT_NE(board[step.from], 0);
                    board[step.to] = board[step.from];
                    board[step.from] = 0;
                }
            }
            // The shifts are replayed after all falls. Each moves a square by one column, so a
            // square that crosses two emptied columns needs two steps.
            for (const SquareMove& step : settle.shifts) {
                ASSERT_EQ(step.to, step.from - 1);
                ASSERT_EQ(board[step.to], 0);
                ASSERT_NE(board[step.from], 0);
                board[step.to] = board[step.from];
                board[step.from] = 0;
            }
            ASSERT_EQ(BoardText(board), BoardText(expected.board));
            node = expected;
        }
    }
}

// Landings count the falling stacks that come to rest on the bottom edge or on a square that
// stays; a removed square below does not count, nor a removed cell with nothing above it.
TEST(TakeOutSettle, LandingsCountStacksComingToRestOnSomething) {
    struct Case {
        const char* name;
        std::vector<std::string> before;
        std::vector<std::int32_t> removed;
        std::vector<std::int32_t> landings; // per fall row, top row first
    };
    // In the vertical pair the 3 first drops from row 12 to row 13, above the removed cell of row
    // 14, which gives 0. Closing row 14 brings it to the bottom edge, which gives 1.
    const std::vector<Case> cases = {
        {"a stack onto the bottom edge", {"3", "1"}, {Cell(14, 0)}, {1}},
        {"onto a square that stays", {"3", "1", "2"}, {Cell(13, 0)}, {1}},
        {"nothing above", {"1", "2"}, {Cell(13, 0)}, {0}},
        {"a vertical pair: the stack rests only when the lower cell closes",
         {"3", "1", "1"},
         {Cell(13, 0), Cell(14, 0)},
         {0, 1}},
        {"two columns of one row", {"34", "11"}, {Cell(14, 0), Cell(14, 1)}, {2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Node node = NodeFromRows(c.before);
        node.cells = c.removed;
        const Settle settle = TakeOutSettle(node);
        // Comparing the whole list also checks the number of fall rows: a row in which nothing
        // falls still has its entry, with 0.
        std::vector<std::int32_t> landings;
        for (const FallRow& row : settle.fall)
            landings.push_back(row.landings);
        EXPECT_EQ(landings, c.landings);
    }
}

TEST(TakeOut, LastSquaresLeaveAnEmptyBoardWithoutMoves) {
    Node node = NodeFromRows({"22"}, 2, 100000);
    node.cells = {Cell(14, 0), Cell(14, 1)};
    TakeOut(node);
    EXPECT_EQ(node.board, Board{});
    EXPECT_EQ(CountMoves(node), 0);
}

TEST(CountMoves, CountsBlocksInsideTheBounds) {
    // Blocks: two of three (the 3s and the 2s), three of two (the 1s, 4s and 5s), two lone squares.
    const std::vector<std::string> rows = {
        "3.....",
        "345...",
        "3452..",
        "112215",
    };
    struct Case {
        int minBlock, maxBlock, moves;
    };
    // The bounds are inclusive, and a minimum above the maximum, as in the last case, matches no
    // block.
    for (const auto [minBlock, maxBlock, moves] :
         {Case{2, 100000, 5}, Case{2, 2, 3}, Case{3, 3, 2}, Case{1, 1, 2}, Case{4, 100000, 0},
          Case{3, 2, 0}}) {
        SCOPED_TRACE(testing::Message() << minBlock << " ... " << maxBlock);
        Node node = NodeFromRows(rows, minBlock, maxBlock);
        // Leftover cells show that CountMoves empties the list itself. The marks of the previous
        // case are also still set, so it must reset them too, or the squares would count as
        // visited.
        node.cells = {1, 2, 3};
        EXPECT_EQ(CountMoves(node), moves);
        EXPECT_TRUE(node.cells.empty());
        // Every square ends up marked, in range or not.
        for (int cell = 0; cell < boardCells; ++cell)
            EXPECT_EQ(visitMarks[cell] != 0, node.board[cell] != 0);
    }
}

TEST(CountMoves, CheckerboardHasNoMoves) {
    Node node;
    node.minBlock = 2;
    node.maxBlock = 100000;
    // The colour follows the parity of row plus column: cell 0 gets 1, while its neighbours 1 and
    // 15 get 2. Every block is therefore a lone square, below the minimum of 2.
    for (int cell = 0; cell < boardCells; ++cell) {
        node.board[cell] =
            static_cast<std::int8_t>((cell / boardColumns + cell % boardColumns) % 2 + 1);
    }
    EXPECT_EQ(CountMoves(node), 0);
}

TEST(FillRandom, FillsInIndexOrderAndCounts) {
    SeedRandom(99);
    const std::uint64_t start = RandomState();
    Board board{};
    std::array<std::int32_t, colourCount> counters{};
    FillRandom(board, counters);

    // Going back to the saved state replays the same numbers, which proves one Random31 draw per
    // cell, in index order.
    SetRandomState(start);
    for (int cell = 0; cell < boardCells; ++cell)
        ASSERT_EQ(board[cell], Random31() % 5 + 1);
    EXPECT_EQ(counters, CountColours(board));
    EXPECT_TRUE(IsSettled(board));
}

// The copy is made before either side changes. Growing a child's cells in the copy must not reach
// the root, and clearing the root's children must leave the copy's two in place.
TEST(Node, CopiesAreDeepAndClearChildrenDropsTheTree) {
    Node root = NodeFromRows({"1122"});
    root.children.resize(2);
    root.children[0].children.resize(3);
    root.children[1].cells = {4, 5};
    Node copy = root;
    copy.children[1].cells.push_back(6);
    EXPECT_EQ(root.children[1].cells.size(), 2u);
    EXPECT_EQ(copy.children[0].children.size(), 3u);
    ClearChildren(root);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(copy.children.size(), 2u);
}

} // namespace
