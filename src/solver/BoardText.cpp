// The reader and writer of the benchmark's board text.
#include "BoardText.h"

// Converts between board text and boards. The parser goes line by line, fills one scratch board
// and stores it once its fifteenth row is complete, with rows counting the full rows of the board
// in hand. Blank lines may come before, between and after boards, but one inside a board is an
// error. Every fault leaves through fail, which also drops the boards already read, so a caller
// gets all of them or none. WriteBoardText reverses the digit shift for a single board.
BoardTextResult ParseBoardText(std::string_view text) {
    BoardTextResult result;
    Board board{};
    int rows = 0;
    int lineNumber = 0;
    bool separatorDue = false; // a board just ended: the next line must be blank
    const auto fail = [&result](int line, const std::string& what) {
        result.boards.clear();
        result.error = "line " + std::to_string(line) + ": " + what;
        return result;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = text.substr(at, end - at);
        // Steps over the newline; after a last line without one, this passes the end of the text
        // and stops the loop.
        at = end + 1;
        ++lineNumber;
        int digits = 0;
        bool blank = true;
        for (const char c : line) {
            if (c == ' ' || c == '\t' || c == '\r') continue;
            blank = false;
            if (c < '0' || c > '4')
                return fail(lineNumber, std::string("unexpected character '") + c +
                                            "' (only the digits 0 to 4 stand for squares)");
            // Tested before the write, so the column stays below 15; rows is at most 14 here
            // because it returns to 0 on reaching 15.
            if (digits == boardColumns) return fail(lineNumber, "more than 15 squares in a row");
            board[rows * boardColumns + digits] = static_cast<std::int8_t>(c - '0' + 1);
            ++digits;
        }
        if (blank) {
            separatorDue = false;
            if (rows != 0)
                return fail(lineNumber,
                            "a board ends after " + std::to_string(rows) + " rows; it needs 15");
            continue;
        }
        // Reached by a row directly under a finished board; its digits went into the new scratch
        // board, which is never stored.
        if (separatorDue)
            return fail(lineNumber,
                        "a board has more than 15 rows (a blank line separates boards)");
        if (digits != boardColumns)
            return fail(lineNumber,
                        "a row has " + std::to_string(digits) + " squares; it needs 15");
        if (++rows == boardRows) {
            result.boards.push_back(board);
            board = Board{};
            rows = 0;
            separatorDue = true;
        }
    }
    if (rows != 0)
        return fail(lineNumber,
                    "the last board ends after " + std::to_string(rows) + " rows; it needs 15");
    if (result.boards.empty()) return fail(lineNumber, "no board in the file");
    return result;
}

std::string WriteBoardText(const Board& board) {
    std::string text;
    for (int row = 0; row < boardRows; ++row) {
        for (int column = 0; column < boardColumns; ++column) {
            const int colour = board[row * boardColumns + column];
            if (column > 0) text += ' ';
            text += static_cast<char>('0' + (colour > 0 ? colour - 1 : 0));
        }
        text += '\n';
    }
    return text;
}
