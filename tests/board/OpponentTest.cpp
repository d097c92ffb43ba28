// The computer opponent: the search tree's nodes, the choice and its tie-break, and the depth-first
// ChooseMove checked against the whole-tree search on many positions.
#include "BoardTestSupport.h"
#include "Cubes.h"
#include "Opponent.h"
#include "Rules.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

namespace {

int Cell(int row, int column) {
    return row * boardColumns + column;
}

struct Choice {
    int value;
    std::vector<std::int32_t> cells;
    std::uint64_t randomAfter;
};

using Chooser = int (*)(Node&, int);

Choice Choose(Chooser chooser, Node root, int depthLimit, std::uint64_t randomState) {
    SetRandomState(randomState);
    const int value = chooser(root, depthLimit);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.score, 0);
    EXPECT_EQ(root.depth, 0);
    return {value, root.cells, RandomState()};
}

// Both searches, which must agree on the value, the cells and the random draw.
Choice ChooseBoth(const Node& root, int depthLimit, std::uint64_t randomState) {
    const Choice wholeTree = Choose(ChooseMoveWholeTree, root, depthLimit, randomState);
    Choice depthFirst = Choose(ChooseMove, root, depthLimit, randomState);
    EXPECT_EQ(depthFirst.value, wholeTree.value);
    EXPECT_EQ(depthFirst.cells, wholeTree.cells);
    EXPECT_EQ(depthFirst.randomAfter, wholeTree.randomAfter);
    return depthFirst;
}

TEST(Expand, ChildrenAreTheSettledBoardsOfEachLegalBlockInOrder) {
    Node node = NodeFromRows(
        {
            "3",
            "34",
            "1122555",
        },
        2, 3);
    node.score = 10;
    node.depth = 1;
    ASSERT_EQ(Expand(node), 4);
    // First cells in index order: the 3s at (12,0), then 1s, 2s and 5s on row 14; the lone 4 is no
    // move.
    const std::vector<int> firstCells = {Cell(12, 0), Cell(14, 0), Cell(14, 2), Cell(14, 4)};
    const std::vector<int> sizes = {2, 2, 2, 3};
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const Node& child = node.children[index];
        EXPECT_EQ(child.cells.front(), firstCells[index]);
        EXPECT_EQ(static_cast<int>(child.cells.size()), sizes[index]);
        EXPECT_TRUE(std::is_sorted(child.cells.begin(), child.cells.end()));
        Node expected;
        expected.board = node.board;
        expected.cells = child.cells;
        TakeOut(expected);
        EXPECT_EQ(child.board, expected.board);
        EXPECT_EQ(child.score, 10 + BlockPoints(sizes[index], GameType::TurnPlay));
        EXPECT_EQ(child.depth, 2);
        EXPECT_EQ(child.minBlock, sizes[index] + 1);
        EXPECT_EQ(child.maxBlock, 3);
        EXPECT_TRUE(child.children.empty());
    }
}

TEST(ChooseMove, NoLegalBlockGivesNothingAndDrawsNothing) {
    const Node root = NodeFromRows({"1212", "2121"}, 2, 5);
    const Choice choice = ChooseBoth(root, 4, 77);
    EXPECT_EQ(choice.value, 0);
    EXPECT_TRUE(choice.cells.empty());
    EXPECT_EQ(choice.randomAfter, 77u);
}

TEST(ChooseMove, OneLegalBlockIsTakenWithOneDraw) {
    const Node root = NodeFromRows({"12", "21", "33"}, 2, 2);
    const Choice choice = ChooseBoth(root, 1, 5);
    EXPECT_EQ(choice.value, 2);
    EXPECT_EQ(choice.cells, (std::vector<std::int32_t>{Cell(14, 0), Cell(14, 1)}));
    SetRandomState(5);
    Random31();
    EXPECT_EQ(choice.randomAfter, RandomState());
}

TEST(ChooseMove, EqualTotalsAreBrokenByTheDraw) {
    // Three pairs, each worth 2: the draw modulo 3 picks among them in board order.
    const Node root = NodeFromRows({"112233"}, 2, 2);
    const std::vector<std::vector<std::int32_t>> pairs = {
        {Cell(14, 0), Cell(14, 1)}, {Cell(14, 2), Cell(14, 3)}, {Cell(14, 4), Cell(14, 5)}};
    std::set<int> seen;
    for (std::uint64_t state = 1; state < 40; ++state) {
        SetRandomState(state);
        const int expected = Random31() % 3;
        const Choice choice = ChooseBoth(root, 1, state);
        EXPECT_EQ(choice.value, 2);
        EXPECT_EQ(choice.cells, pairs[expected]);
        seen.insert(expected);
    }
    EXPECT_EQ(seen.size(), 3u);
}

TEST(ChooseMove, PrefersASmallBlockThatLeavesALargerOne) {
    // Taking the pair first and the three afterwards makes 2 + 9 = 11, more than the three alone.
    const Node root = NodeFromRows({"11222"}, 2, 3);
    const Choice choice = ChooseBoth(root, 2, 3);
    EXPECT_EQ(choice.value, 11);
    EXPECT_EQ(choice.cells, (std::vector<std::int32_t>{Cell(14, 0), Cell(14, 1)}));
}

TEST(ChooseMove, LooksAtBlocksThatOnlyAppearAfterTheSquaresFall) {
    // Taking the 3s lets the top 2 fall onto the bottom pair, a block of three: 2 + 9. Taking the
    // bottom pair first leaves only the 3s, too small for the rest of the turn: 2.
    const Node root = NodeFromRows(
        {
            "2",
            "3",
            "3",
            "22",
        },
        2, 5);
    const Choice choice = ChooseBoth(root, 4, 9);
    EXPECT_EQ(choice.value, 2 + 9);
    EXPECT_EQ(choice.cells, (std::vector<std::int32_t>{Cell(12, 0), Cell(13, 0)}));
}

TEST(ChooseMove, TheDepthLimitCutsSequences) {
    // With limit 0 only the first block counts, so the three (9) beats the pair (2).
    const Node root = NodeFromRows({"11222"}, 2, 3);
    const Choice shallow = ChooseBoth(root, 0, 3);
    EXPECT_EQ(shallow.value, 9);
    EXPECT_EQ(shallow.cells, (std::vector<std::int32_t>{Cell(14, 2), Cell(14, 3), Cell(14, 4)}));
    EXPECT_EQ(ChooseBoth(root, -3, 3).value, 9);
}

TEST(ChooseMove, ClearsWhatTheRootHeld) {
    Node root = NodeFromRows({"1122"}, 2, 2);
    root.score = 40;
    root.depth = 3;
    root.cells = {1, 2, 3};
    root.children.resize(2);
    ChooseMove(root, 1);
    EXPECT_TRUE(root.children.empty());
    EXPECT_EQ(root.score, 0);
    EXPECT_EQ(root.depth, 0);
    EXPECT_EQ(root.cells.size(), 2u);
}

// A board part way through a game: a random fill in `colours` colours, then random take-outs.
Board RandomPosition(std::mt19937& random) {
    Board board{};
    const int colours = 2 + static_cast<int>(random() % 4);
    for (auto& cell : board)
        cell = static_cast<std::int8_t>(1 + random() % colours);
    Node node;
    node.board = board;
    const int takeOuts = static_cast<int>(random() % 60);
    for (int step = 0; step < takeOuts; ++step) {
        const auto blocks = LegalBlocks(node.board, 2, 100000);
        if (blocks.empty()) break;
        node.cells = blocks[random() % blocks.size()];
        TakeOut(node);
    }
    return node.board;
}

TEST(ChooseMove, AgreesWithTheWholeTreeOnRandomPositions) {
    const auto seed = static_cast<std::uint32_t>(TestSeed());
    std::mt19937 random(seed);
    for (int trial = 0; trial < 400; ++trial) {
        Node root;
        root.board = RandomPosition(random);
        const int squares =
            boardCells - static_cast<int>(std::count(root.board.begin(), root.board.end(), 0));
        root.minBlock = 1 + static_cast<int>(random() % 5);
        // Wide bounds make the whole tree explode on a crowded board; keep them for sparse ones.
        root.maxBlock = squares < 40 && random() % 4 == 0
                            ? 100000
                            : root.minBlock - 1 + static_cast<int>(random() % 6);
        const int widths[] = {root.maxBlock - root.minBlock + 1, -1, 0, 1, 2,
                              static_cast<int>(random() % 8)};
        const int depthLimit = widths[random() % 6];
        const std::uint64_t state = (std::uint64_t{random()} << 32) | random();
        SCOPED_TRACE(testing::Message()
                     << "trial " << trial << ", bounds " << root.minBlock << " ... "
                     << root.maxBlock << ", limit " << depthLimit << "\n"
                     << BoardText(root.board));
        ChooseBoth(root, std::min(depthLimit, 40), state);
        if (HasFailure()) return;
    }
}

TEST(ChooseMove, AgreesWithTheWholeTreeThroughWholeTurnPlayGames) {
    const auto seed = static_cast<std::uint32_t>(TestSeed());
    std::mt19937 random(seed);
    for (int game = 0; game < 10; ++game) {
        GameState state;
        state.gameType = GameType::TurnPlay;
        SetRandomState(random());
        NewGame(state);
        for (NextMove next = NextMove::Player; next != NextMove::GameOver;) {
            Node& live = state.live;
            SCOPED_TRACE(testing::Message()
                         << "game " << game << ", turn " << state.turnCount << "\n"
                         << BoardText(live.board));
            const Choice choice =
                ChooseBoth(live, live.maxBlock - live.minBlock + 1, RandomState());
            if (HasFailure()) return;
            SetRandomState(choice.randomAfter);
            live.cells = choice.cells;
            ASSERT_TRUE(TakeOutBlock(state));
            next = FinishMove(state).next;
        }
    }
}

} // namespace
