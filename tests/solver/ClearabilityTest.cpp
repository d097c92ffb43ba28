// "Can this board still be cleared?": known answers on hand-made positions, the exhaustive answer
// against a plain brute force on tiny random boards, and never a "no" without a proof.
#include "BoardTestSupport.h"
#include "Clearability.h"
#include "Cubes.h"
#include "LineReplay.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Whether some line clears the board, by trying every line with the board model alone.
bool BruteForceClears(const Board& board) {
    // The empty board is the base case of the recursion and counts as cleared, so a line that
    // removes the last block succeeds one level deeper.
    bool empty = true;
    for (const std::int8_t cell : board)
        empty = empty && cell == 0;
    if (empty) return true;
    // Blocks of two or more squares are tried depth first, and the first line that clears ends the
    // search. The number of lines grows very quickly with the board, so call this only on tiny
    // positions.
    for (const auto& block : LegalBlocks(board, 2, boardCells))
        if (BruteForceClears(BoardAfter(board, block))) return true;
    // Reached when squares remain and either no block can be taken or every choice has failed.
    return false;
}

void ExpectClearingLine(const Board& board, const ClearCheck& check) {
    ASSERT_EQ(check.answer, ClearAnswer::Clearable);
    // The line is replayed from the original board under the Remover rule, so the score check
    // below holds only if the checker scores its line by that rule as well.
    const auto replay = ReplayLine(board, check.line.moves, ScoringRule::Remover);
    // This must stop the helper on an illegal line, because the lines below dereference the
    // optional.
    ASSERT_TRUE(replay.has_value());
    EXPECT_TRUE(replay->cleared);
    EXPECT_EQ(replay->score, check.line.score);
}

TEST(Clearability, HandMadePositionsGetTheirKnownAnswers) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        ClearAnswer answer;
    };
    // Rows are listed from top to bottom and '.' is an empty square. In {".2.", "121"} taking the
    // two 2s empties the middle column, the right column closes up, and the 1s become a pair. In
    // the case with a 5, that colour has one square and can never form a block.
    const Case cases[] = {
        {"one pair", {"11"}, ClearAnswer::Clearable},
        {"two singles", {"12"}, ClearAnswer::NotClearable},
        {"a pair, then the column closes", {".2.", "121"}, ClearAnswer::Clearable},
        {"no block at all", {"1212", "2121"}, ClearAnswer::NotClearable},
        {"a pair between two singles", {"1221"}, ClearAnswer::Clearable},
        {"pairs that strand each other", {"1.1", "212", "121"}, ClearAnswer::NotClearable},
        {"stacked pairs in the right order", {"1122", "2211"}, ClearAnswer::Clearable},
        {"three in a column need the middle out", {"1", "2", "2", "1"}, ClearAnswer::Clearable},
        {"one colour with a single square left",
         {"1144", "2233", "2235"},
         ClearAnswer::NotClearable},
        {"the empty board", {}, ClearAnswer::Clearable},
    };
    for (const Case& position : cases) {
        SCOPED_TRACE(position.name);
        const Board board = BoardFromRows(position.rows);
        ClearRequest request;
        request.board = board;
        request.seconds = 5;
        const ClearCheck check = CheckClearable(request);
        EXPECT_EQ(check.answer, position.answer);
        // The expected answers are themselves checked against the brute force, so a mistake in a
        // hand-written entry shows up too.
        EXPECT_EQ(check.answer == ClearAnswer::Clearable, BruteForceClears(board));
        if (position.answer == ClearAnswer::Clearable) ExpectClearingLine(board, check);
    }
}

TEST(Clearability, TinyRandomBoardsAgreeWithABruteForce) {
    std::mt19937_64 random(TestSeed());
    for (int trial = 0; trial < 60; ++trial) {
        // Sides of 2 to 4 and 2 or 3 colours keep a board to at most 16 squares, which the brute
        // force can exhaust.
        const int columns = 2 + static_cast<int>(random() % 3);
        const int rows = 2 + static_cast<int>(random() % 3);
        const int colours = 2 + static_cast<int>(random() % 2);
        std::vector<std::string> drawn(static_cast<std::size_t>(rows));
        for (std::string& row : drawn)
            for (int column = 0; column < columns; ++column)
                row += static_cast<char>('1' + random() % static_cast<unsigned>(colours));
        const Board board = BoardFromRows(drawn);
        SCOPED_TRACE(BoardText(board));
        ClearRequest request;
        request.board = board;
        request.seconds = 5;
        const ClearCheck check = CheckClearable(request);
        const bool clears = BruteForceClears(board);
        // Only a definite answer passes: a check that gave up would fail here even though it had
        // made no false claim.
        EXPECT_EQ(check.answer, clears ? ClearAnswer::Clearable : ClearAnswer::NotClearable);
        if (clears) ExpectClearingLine(board, check);
    }
}

TEST(Clearability, AFullBoardOutOfTimeIsNeverANo) {
    // The exhaustive search cannot finish a full board within its limit, so there is no proof.
    std::mt19937_64 random(TestSeed());
    Board board{};
    for (std::int8_t& cell : board)
        cell = static_cast<std::int8_t>(1 + random() % colourCount);
    ClearRequest request;
    request.board = board;
    // Either limit may end the search first, the time or the number of positions, and in both
    // cases the answer must not turn into a "no".
    request.seconds = 0.2;
    request.positionLimit = 2000;
    const ClearCheck check = CheckClearable(request);
    EXPECT_NE(check.answer, ClearAnswer::NotClearable);
    // Finding a clearing line by luck is allowed, but it then has to replay like any other.
    if (check.answer == ClearAnswer::Clearable) ExpectClearingLine(board, check);

    // Cancelled at once, too.
    std::atomic<bool> cancel{true};
    EXPECT_NE(CheckClearable(request, &cancel).answer, ClearAnswer::NotClearable);
}

} // namespace
