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

// What TakeOut does to the board, for a cell list already sorted ascending, told step by step to
// `record`: Row(row) before the first removed cell of each row, Fall(from, to) for every square
// that falls one row, Landing() for every falling stack that comes to rest on the bottom edge or
// on a square that stays, Shift(from, to) for every step of the column closing. Returns the
// leftmost column that closing moved a square into, or 15 when no column moved. This is the one
// place that knows how squares move.
template <typename Record>
inline int SettleSortedCells(Board& board, const std::int32_t* cells, int count, Record& record) {
    int lastRow = -1;
    for (int index = 0; index < count; ++index) {
        const int removed = cells[index];
        const int row = removed / boardColumns;
        if (row != lastRow) record.Row(row);
        lastRow = row;
        board[removed] = 0;
        if (row >= 1 && board[removed - boardColumns] != 0 &&
            (row == boardRows - 1 || record.Stays(board, removed + boardColumns)))
            record.Landing();
        for (int cell = removed; cell >= boardColumns; cell -= boardColumns) {
            const int above = cell - boardColumns;
            if (board[above] == 0) break;
            board[cell] = board[above];
            board[above] = 0;
            record.Fall(above, cell);
        }
    }
    // An empty column pulls every column to its right one place left, up to the next empty one.
    // Scanning from the right makes the compaction stable.
    int firstMoved = boardColumns;
    for (int column = boardColumns - 2; column >= 0; --column) {
        if (board[bottomRow + column] != 0) continue;
        for (int from = column + 1; from < boardColumns; ++from) {
            bool moved = false;
            for (int cell = bottomRow + from; cell >= 0 && board[cell] != 0; cell -= boardColumns) {
                board[cell - 1] = board[cell];
                board[cell] = 0;
                record.Shift(cell, cell - 1);
                moved = true;
            }
            if (!moved) break;
            firstMoved = column;
        }
    }
    return firstMoved;
}

// A record that keeps nothing: the search's take-outs.
struct NoSettleRecord {
    void Row(int) {}
    bool Stays(const Board&, int) { return false; }
    void Landing() {}
    void Fall(int, int) {}
    void Shift(int, int) {}
};

// SettleSortedCells without a record.
inline int RemoveSortedCells(Board& board, const std::int32_t* cells, int count) {
    NoSettleRecord none;
    return SettleSortedCells(board, cells, count, none);
}
