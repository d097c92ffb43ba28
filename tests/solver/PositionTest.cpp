// The solver's compact position against the board model: the same blocks and the same boards after
// every take-out of whole random games.
#include "BoardTestSupport.h"
#include "Cubes.h"
#include "LineReplay.h"
#include "Position.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The sizes of every block of the board, by the board library's own rules, sorted.
std::vector<int> BoardBlockSizes(const Board& board) {
    std::vector<int> sizes;
    for (const auto& block : LegalBlocks(board, 1, boardCells))
        sizes.push_back(static_cast<int>(block.size()));
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

std::vector<int> PositionBlockSizes(const Position& position) {
    PositionBlocks blocks;
    position.FindBlocks(blocks);
    std::vector<int> sizes;
    for (int index = 0; index < blocks.count; ++index)
        sizes.push_back(blocks.blocks[index].size);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
}

TEST(Position, WholeRandomGamesMatchTheBoardModelAfterEveryTakeOut) {
    std::mt19937_64 random(TestSeed());
    for (int game = 0; game < 40; ++game) {
        Node node;
        // Fewer colours in some games make long columns and whole emptied columns common.
        const int colours = 2 + game % 4;
        for (std::int8_t& cell : node.board)
            cell = static_cast<std::int8_t>(1 + random() % static_cast<unsigned>(colours));
        Position position = Position::FromBoard(node.board);
        while (true) {
            ASSERT_EQ(position.ToBoard(), node.board) << BoardText(node.board);
            ASSERT_EQ(PositionBlockSizes(position), BoardBlockSizes(node.board));
            PositionBlocks blocks;
            position.FindBlocks(blocks);
            std::vector<PositionBlock> legal;
            for (int index = 0; index < blocks.count; ++index)
                if (blocks.blocks[index].size >= 2) legal.push_back(blocks.blocks[index]);
            if (legal.empty()) break;
            const PositionBlock block = legal[random() % legal.size()];
            const int cell =
                Position::RowOf(block.square) * boardColumns + Position::ColumnOf(block.square);
            ASSERT_EQ(node.board[cell], block.colour);
            const std::vector<int> cells = BlockCells(node.board, cell);
            node.cells.assign(cells.begin(), cells.end());
            TakeOut(node);
            ASSERT_EQ(position.TakeOut(block.square), static_cast<int>(cells.size()));
            int squares = 0;
            for (int colour = 1; colour <= colourCount; ++colour) {
                const int count =
                    static_cast<int>(std::count(node.board.begin(), node.board.end(), colour));
                ASSERT_EQ(position.Count(colour), count);
                squares += count;
            }
            ASSERT_EQ(position.Squares(), squares);
        }
    }
}

TEST(Position, EqualPositionsHashAlikeAndAnEmptiedColumnCloses) {
    const Board start = BoardFromRows({"1.1", "232", "232"});
    // The pairs of 2 in columns 0 and 2 taken in either order reach one position.
    Position left = Position::FromBoard(start);
    Position right = Position::FromBoard(start);
    left.TakeOut(Position::Square(0, 0));
    left.TakeOut(Position::Square(2, 0));
    right.TakeOut(Position::Square(2, 0));
    right.TakeOut(Position::Square(0, 0));
    EXPECT_EQ(left, right);
    EXPECT_EQ(left.Hash(), right.Hash());
    EXPECT_EQ(left.HashAgain(), right.HashAgain());
    EXPECT_EQ(left.ToBoard(), BoardFromRows({".3.", "131"}));
    EXPECT_NE(left.Hash(), Position::FromBoard(start).Hash());

    // Taking the 3s empties column 1, and column 2 closes up to its place.
    Position closed = Position::FromBoard(start);
    EXPECT_EQ(closed.TakeOut(Position::Square(1, 1)), 2);
    EXPECT_EQ(closed.Columns(), 2);
    EXPECT_EQ(closed.ToBoard(), BoardFromRows({"11", "22", "22"}));
    // A block that fills two neighbouring columns empties both at once.
    Position twice = Position::FromBoard(BoardFromRows({"3113", "2112"}));
    EXPECT_EQ(twice.TakeOut(Position::Square(2, 1)), 4);
    EXPECT_EQ(twice.Columns(), 2);
    EXPECT_EQ(twice.ToBoard(), BoardFromRows({"33", "22"}));
    // An empty square takes nothing out.
    EXPECT_EQ(closed.TakeOut(Position::Square(1, 5)), 0);
    EXPECT_EQ(closed.Squares(), 6);
}

} // namespace
