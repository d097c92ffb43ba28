// The block walk shared by FloodFill and the computer's search, so that both list a block's cells
// in the same order. Internal to the board library.
#pragma once

#include "Cubes.h"

#include <array>
#include <cstdint>

constexpr int bottomRow = (boardRows - 1) * boardColumns;

// Visits every cell of `colour` connected to `start` that `marks` does not yet hold, depth first in
// the neighbour order right, left, below, above; marks each with `mark`, hands it to `emit` and
// returns how many it visited.
template <typename Emit>
inline int CollectBlock(const Board& board, std::array<std::uint8_t, boardCells>& marks, int start,
                        int colour, std::uint8_t mark, Emit&& emit) {
    if (board[start] != colour || marks[start] != 0) return 0;
    // An explicit stack gives the order of the recursive walk as long as each cell is tested when
    // it comes off the stack, not when it goes on: the right neighbour comes off first and its
    // whole walk ends before the left neighbour is looked at. Each visited cell pushes at most four
    // neighbours, so the stack never outgrows 4 * 225 + 1 entries.
    std::array<std::int16_t, 4 * boardCells + 1> pending;
    int top = 0;
    pending[top++] = static_cast<std::int16_t>(start);
    int collected = 0;
    while (top > 0) {
        const int cell = pending[--top];
        if (board[cell] != colour || marks[cell] != 0) continue;
        marks[cell] = mark;
        emit(cell);
        ++collected;
        const int column = cell % boardColumns;
        // Pushed in reverse so that they come off as right, left, below, above.
        if (cell >= boardColumns) pending[top++] = static_cast<std::int16_t>(cell - boardColumns);
        if (cell < bottomRow) pending[top++] = static_cast<std::int16_t>(cell + boardColumns);
        if (column > 0) pending[top++] = static_cast<std::int16_t>(cell - 1);
        if (column < boardColumns - 1) pending[top++] = static_cast<std::int16_t>(cell + 1);
    }
    return collected;
}

// What TakeOut does to the board, for a cell list already sorted ascending. Returns the leftmost
// column that closing moved a square into, or 15 when no column moved.
int RemoveSortedCells(Board& board, const std::int32_t* cells, int count);
