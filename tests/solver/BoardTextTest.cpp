// The benchmark's board text: what it accepts, and a clear message with the line for each fault.
#include "BoardText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A board of 15 rows whose row r holds digit (r + column) % 5, written with or without spaces.
std::string Rows(bool spaced, int rows = 15, const std::string& lineEnd = "\n") {
    std::string text;
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < 15; ++column) {
            // A spaced row is 15 digits and 14 separators. With the trailing space added below and
            // a "\n" ending it takes 31 characters, while an unspaced row takes 16. The fault
            // cases index into the text by these widths.
            if (spaced && column > 0) text += ' ';
            text += static_cast<char>('0' + (row + column) % 5);
        }
        if (spaced) text += ' ';
        text += lineEnd;
    }
    return text;
}

TEST(BoardText, ReadsBoardsWithAndWithoutSpacesAndWritesThemBack) {
    // The blank line at the start, the two between the boards and the one at the end must neither
    // create an empty board nor split one. The second board also ends its lines in "\r\n", so the
    // carriage return must not count as a square.
    std::string text = "\n";
    text += Rows(true);
    text += "\n\n";
    text += Rows(false, 15, "\r\n");
    text += "\n";
    const BoardTextResult read = ParseBoardText(text);
    ASSERT_EQ(read.error, "");
    ASSERT_EQ(read.boards.size(), 2u);
    EXPECT_EQ(read.boards[0], read.boards[1]);
    // Digit k is colour k + 1; the first line is the top row.
    EXPECT_EQ(read.boards[0][0], 1);
    EXPECT_EQ(read.boards[0][1], 2);
    // The last square pins the row-major layout: row 14, column 14 is index 224, its digit is 28 %
    // 5 = 3, and so its colour is 4.
    EXPECT_EQ(read.boards[0][14 * 15 + 14], (14 + 14) % 5 + 1);
    const BoardTextResult again = ParseBoardText(WriteBoardText(read.boards[0]));
    ASSERT_EQ(again.boards.size(), 1u);
    EXPECT_EQ(again.boards[0], read.boards[0]);
}

TEST(BoardText, EveryFaultIsNamedWithItsLine) {
    const std::string wideRow = "0123401234012340\n"; // 16 digits
    std::string badDigit = Rows(true);
    // Two rows of 31 characters are skipped, and offset 4 is the third digit because spaces fill
    // the odd offsets. It was (2 + 2) % 5 = 4.
    badDigit[2 * 31 + 4] = '5'; // on line 3
    std::string letter = Rows(false);
    letter[16 * 3] = 'x'; // line 4
    struct Case {
        const char* name;
        std::string text;
        std::string error;
    };
    const Case cases[] = {
        {"empty", "", "line 0: no board in the file"},
        {"blank lines only", "\n \n", "line 2: no board in the file"},
        {"short board", Rows(true, 14, "\n") + std::string("\n"),
         "line 15: a board ends after 14 rows; it needs 15"},
        {"short last board", Rows(true, 3),
         "line 3: the last board ends after 3 rows; it needs 15"},
        {"long board", Rows(false, 16),
         "line 16: a board has more than 15 rows (a blank line "
         "separates boards)"},
        {"short row", "01234\n", "line 1: a row has 5 squares; it needs 15"},
        {"wide row", wideRow, "line 1: more than 15 squares in a row"},
        {"digit 5", badDigit,
         "line 3: unexpected character '5' (only the digits 0 to 4 stand for squares)"},
        {"letter", letter,
         "line 4: unexpected character 'x' (only the digits 0 to 4 stand for squares)"},
    };
    for (const Case& fault : cases) {
        SCOPED_TRACE(fault.name);
        const BoardTextResult read = ParseBoardText(fault.text);
        EXPECT_EQ(read.error, fault.error);
        EXPECT_TRUE(read.boards.empty());
    }
}

} // namespace
