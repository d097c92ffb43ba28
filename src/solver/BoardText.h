// Boards in the benchmark's text format: 15 lines of 15 digits 0-4 (spaces between them allowed),
// the first line the top row, boards separated by blank lines. Digit k is colour k + 1.
#pragma once

#include "Cubes.h"

#include <string>
#include <string_view>
#include <vector>

struct BoardTextResult {
    std::vector<Board> boards;
    std::string error; // empty when the whole text was read; otherwise what is wrong, and where
};

// Reads every board of `text`; on the first fault, no boards and the reason with its line number.
BoardTextResult ParseBoardText(std::string_view text);

// One board in the same format, digits separated by spaces; empty cells are written as 0 too, so
// only full boards come back unchanged.
std::string WriteBoardText(const Board& board);
