// A compact copy of a position for the solver: columns stored bottom up with an empty border, so
// that finding blocks needs no bounds checks and a take-out only compacts the columns it touches.
#pragma once

#include "Cubes.h"

#include <array>
#include <cstdint>

// One block of a position: its colour, its size and one of its squares.
struct PositionBlock {
    std::uint8_t colour;
    std::uint8_t size;
    std::uint16_t square; // a square of the block, as Position::Square
};

// Every block of a position, those of one square included.
struct PositionBlocks {
    std::array<PositionBlock, boardCells> blocks;
    int count = 0;
};

class Position {
  public:
    // The squares of each column of a game board, from row 14 upwards, skipping empty cells; the
    // columns keep their order and close up to the left, so a settled board is copied as it is.
    static Position FromBoard(const Board& board);
    Board ToBoard() const;

    // A square's index from its column and its height above the bottom row (0 is row 14).
    static constexpr int Square(int column, int height) {
        return border + column * stride + height;
    }
    static constexpr int ColumnOf(int square) { return (square - border) / stride; }
    static constexpr int HeightOf(int square) { return (square - border) % stride; }
    // The game's row (0 at the top) of a square.
    static constexpr int RowOf(int square) { return boardRows - 1 - HeightOf(square); }

    int Colour(int square) const { return cells[square]; }
    int Columns() const { return columns; }
    int Height(int column) const { return heights[column]; }
    int Count(int colour) const { return counts[colour]; }
    int Squares() const { return squares; }
    bool Empty() const { return squares == 0; }

    // Every block, in the order of its first square column by column from the bottom.
    void FindBlocks(PositionBlocks& out) const;
    // Takes out the block holding `square` and settles the rest; returns its size.
    int TakeOut(int square);

    std::uint64_t Hash() const;
    // A second hash with other constants, independent of the first.
    std::uint64_t HashAgain() const;
    bool operator==(const Position& other) const { return cells == other.cells; }

    static constexpr int stride = 16;
    static constexpr int border = stride;

  private:
    // Column -1 and column 15 stay empty, and so does height 15 of each column, so every neighbour
    // of a square is inside the array.
    std::array<std::uint8_t, border + boardColumns * stride + border> cells{};
    std::array<std::uint8_t, boardColumns> heights{};
    std::array<std::uint8_t, colourCount + 1> counts{};
    std::uint8_t columns = 0;
    std::uint8_t squares = 0;
};
