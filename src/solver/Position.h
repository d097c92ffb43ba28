// A compact copy of a position for the solver: one bit set per colour, 16 bits to a column from
// the bottom, so that blocks grow by shifts of whole words and a take-out settles a column in a few
// operations per colour.
#pragma once

#include "Cubes.h"
#include "SquareMask.h"

#include <array>
#include <cstdint>

// One block of a position: its colour, its size and one of its squares.
struct PositionBlock {
    std::uint8_t colour;
    std::uint8_t size;
    std::uint16_t square; // a square of the block, as Position::Square
};

// Blocks of a position.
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

    int Colour(int square) const;
    int Columns() const { return columns; }
    int Height(int column) const { return heights[column]; }
    int Count(int colour) const { return counts[colour]; }
    int Squares() const { return squares; }
    bool Empty() const { return squares == 0; }

    // Every block, single squares included, colour by colour.
    void FindBlocks(PositionBlocks& out) const;
    // The blocks of two squares or more: the take-outs of the position.
    void FindMoves(PositionBlocks& out) const;
    // Takes out the block holding `square` and settles the rest; returns its size.
    int TakeOut(int square);

    // The squares of a colour (1 to colourCount).
    const SquareMask& Squares(int colour) const { return masks[colour - 1]; }
    // The squares of a colour with a neighbour of their colour: those in blocks of two or more.
    SquareMask Joined(int colour) const {
        const SquareMask& mask = masks[colour - 1];
        return mask & mask.Beside();
    }
    // Takes out `block`, a whole block of `colour`, and settles the rest; returns its size.
    int TakeOutBlock(int colour, const SquareMask& block);

    std::uint64_t Hash() const;
    // A second hash with other constants, independent of the first.
    std::uint64_t HashAgain() const;
    bool operator==(const Position& other) const { return masks == other.masks; }

    static constexpr int stride = SquareMask::laneBits;
    static constexpr int border = stride;

  private:
    std::uint64_t HashWith(std::uint64_t hash, std::uint64_t multiplier, int shift) const;

    // Height 15 of each column stays empty, so the shifts that find neighbours never join squares
    // of two columns.
    std::array<SquareMask, colourCount> masks{};
    std::array<std::uint8_t, boardColumns> heights{};
    std::array<std::uint8_t, colourCount + 1> counts{};
    std::uint8_t columns = 0;
    std::uint8_t squares = 0;
};
