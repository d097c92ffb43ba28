// Helpers of the board tests: boards drawn as text, the board invariants and legal blocks.
#pragma once

#include "Cubes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

// A board drawn as rows of text, bottom-aligned: the last row given is row 14. '.' is empty, '1' to
// '5' are colours; short rows are empty to the right.
inline Board BoardFromRows(const std::vector<std::string>& rows) {
    Board board{};
    const int firstRow = boardRows - static_cast<int>(rows.size());
    for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
        for (int column = 0; column < static_cast<int>(rows[row].size()); ++column) {
            const char c = rows[row][column];
            board[(firstRow + row) * boardColumns + column] =
                static_cast<std::int8_t>(c == '.' ? 0 : c - '0');
        }
    }
    return board;
}

inline std::string BoardText(const Board& board) {
    std::string text;
    for (int row = 0; row < boardRows; ++row) {
        for (int column = 0; column < boardColumns; ++column) {
            const int value = board[row * boardColumns + column];
            text += value == 0 ? '.' : static_cast<char>('0' + value);
        }
        text += '\n';
    }
    return text;
}

inline Node NodeFromRows(const std::vector<std::string>& rows, int minBlock = 2, int maxBlock = 2) {
    Node node;
    node.board = BoardFromRows(rows);
    node.minBlock = minBlock;
    node.maxBlock = maxBlock;
    return node;
}

inline std::array<std::int32_t, colourCount> CountColours(const Board& board) {
    std::array<std::int32_t, colourCount> counts{};
    for (const auto cell : board) {
        if (cell != 0) ++counts[cell - 1];
    }
    return counts;
}

// The invariants of every settled board: values 0 ... 5, each column one stack resting on row 14,
// the non-empty columns one run from column 0.
inline ::testing::AssertionResult IsSettled(const Board& board) {
    bool columnEnded = false;
    for (int column = 0; column < boardColumns; ++column) {
        bool stackEnded = false;
        for (int row = boardRows - 1; row >= 0; --row) {
            const int value = board[row * boardColumns + column];
            if (value < 0 || value > colourCount) {
                return ::testing::AssertionFailure() << "bad value " << value << "\n"
                                                     << BoardText(board);
            }
            if (value == 0) {
                stackEnded = true;
            } else if (stackEnded) {
                return ::testing::AssertionFailure()
                       << "gap under row " << row << " of column " << column << "\n"
                       << BoardText(board);
            }
        }
        const bool empty = board[(boardRows - 1) * boardColumns + column] == 0;
        if (!empty && columnEnded) {
            return ::testing::AssertionFailure() << "empty column left of " << column << "\n"
                                                 << BoardText(board);
        }
        columnEnded = columnEnded || empty;
    }
    return ::testing::AssertionSuccess();
}

// Every block of the board with its size in [minBlock, maxBlock], each once, as its flood-fill
// cells, in the order of their first cells.
inline std::vector<std::vector<std::int32_t>> LegalBlocks(const Board& board, int minBlock,
                                                          int maxBlock) {
    std::vector<std::vector<std::int32_t>> blocks;
    Node scratch;
    scratch.board = board;
    ClearVisitMarks();
    for (int cell = 0; cell < boardCells; ++cell) {
        if (board[cell] == 0) continue;
        scratch.cells.clear();
        const int size = FloodFill(scratch, cell, board[cell], 1);
        if (size >= minBlock && size <= maxBlock) blocks.push_back(scratch.cells);
    }
    return blocks;
}

// The board after the block is taken out, by the board model.
inline Board BoardAfter(const Board& board, const std::vector<std::int32_t>& block) {
    Node node;
    node.board = board;
    node.cells = block;
    TakeOut(node);
    return node.board;
}
