// The solver's compact position: copying a board in and out, finding blocks, taking one out.
#include "Position.h"

#include <cstring>

Position Position::FromBoard(const Board& board) {
    Position position;
    for (int column = 0; column < boardColumns; ++column) {
        int height = 0;
        for (int row = boardRows - 1; row >= 0; --row) {
            const int colour = board[row * boardColumns + column];
            if (colour < 1 || colour > colourCount) continue;
            position.cells[Square(position.columns, height)] = static_cast<std::uint8_t>(colour);
            ++position.counts[colour];
            ++height;
        }
        if (height == 0) continue;
        position.heights[position.columns] = static_cast<std::uint8_t>(height);
        position.squares = static_cast<std::uint8_t>(position.squares + height);
        ++position.columns;
    }
    return position;
}

Board Position::ToBoard() const {
    Board board{};
    for (int column = 0; column < columns; ++column)
        for (int height = 0; height < heights[column]; ++height)
            board[(boardRows - 1 - height) * boardColumns + column] =
                static_cast<std::int8_t>(cells[Square(column, height)]);
    return board;
}

namespace {

constexpr int neighbours[4] = {1, -1, Position::stride, -Position::stride};

} // namespace

void Position::FindBlocks(PositionBlocks& out) const {
    // A copy of the squares in which each one is emptied as the walk reaches it: one read per
    // neighbour tells both its colour and whether it was seen.
    std::array<std::uint8_t, sizeof(cells)> open = cells;
    std::array<std::uint16_t, boardCells> stack;
    out.count = 0;
    for (int column = 0; column < columns; ++column) {
        const int first = Square(column, 0);
        const int end = first + heights[column];
        for (int start = first; start < end; ++start) {
            const std::uint8_t colour = open[start];
            if (colour == 0) continue;
            open[start] = 0;
            // Most blocks are single squares: no walk for those.
            if (open[start + 1] != colour && open[start - 1] != colour &&
                open[start + stride] != colour && open[start - stride] != colour) {
                out.blocks[out.count++] = {colour, 1, static_cast<std::uint16_t>(start)};
                continue;
            }
            int top = 0;
            int size = 0;
            stack[top++] = static_cast<std::uint16_t>(start);
            while (top > 0) {
                const int square = stack[--top];
                ++size;
                for (const int step : neighbours) {
                    const int next = square + step;
                    if (open[next] == colour) {
                        open[next] = 0;
                        stack[top++] = static_cast<std::uint16_t>(next);
                    }
                }
            }
            out.blocks[out.count++] = {colour, static_cast<std::uint8_t>(size),
                                       static_cast<std::uint16_t>(start)};
        }
    }
}

int Position::TakeOut(int square) {
    const std::uint8_t colour = cells[square];
    if (colour == 0) return 0;
    std::array<std::uint16_t, boardCells> stack;
    int top = 0;
    int size = 0;
    std::uint16_t touched = 0;
    // Marking a square with a value no colour has takes it out of the walk and out of its column.
    constexpr std::uint8_t taken = 0xff;
    stack[top++] = static_cast<std::uint16_t>(square);
    cells[square] = taken;
    while (top > 0) {
        const int at = stack[--top];
        ++size;
        touched = static_cast<std::uint16_t>(touched | (1u << ColumnOf(at)));
        for (const int step : neighbours) {
            const int next = at + step;
            if (cells[next] == colour) {
                cells[next] = taken;
                stack[top++] = static_cast<std::uint16_t>(next);
            }
        }
    }
    counts[colour] = static_cast<std::uint8_t>(counts[colour] - size);
    squares = static_cast<std::uint8_t>(squares - size);
    bool emptied = false;
    for (int column = 0; column < columns; ++column) {
        if (!(touched & (1u << column))) continue;
        std::uint8_t* pile = &cells[Square(column, 0)];
        int kept = 0;
        for (int height = 0; height < heights[column]; ++height)
            if (pile[height] != taken) pile[kept++] = pile[height];
        for (int height = kept; height < heights[column]; ++height)
            pile[height] = 0;
        heights[column] = static_cast<std::uint8_t>(kept);
        emptied = emptied || kept == 0;
    }
    if (emptied) {
        int kept = 0;
        for (int column = 0; column < columns; ++column) {
            if (heights[column] == 0) continue;
            if (kept != column) {
                std::memcpy(&cells[Square(kept, 0)], &cells[Square(column, 0)], stride);
                heights[kept] = heights[column];
            }
            ++kept;
        }
        for (int column = kept; column < columns; ++column) {
            std::memset(&cells[Square(column, 0)], 0, stride);
            heights[column] = 0;
        }
        columns = static_cast<std::uint8_t>(kept);
    }
    return size;
}

namespace {

std::uint64_t HashBytes(const std::uint8_t* bytes, int size, std::uint64_t hash,
                        std::uint64_t multiplier, int shift) {
    for (int offset = 0; offset < size; offset += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + offset, 8);
        hash = (hash ^ word) * multiplier;
        hash ^= hash >> shift;
    }
    return hash;
}

} // namespace

std::uint64_t Position::Hash() const {
    return HashBytes(&cells[border], columns * stride, 0x243f6a8885a308d3ull, 0x9e3779b97f4a7c15ull,
                     29);
}

std::uint64_t Position::HashAgain() const {
    return HashBytes(&cells[border], columns * stride, 0x13198a2e03707344ull, 0xc2b2ae3d27d4eb4full,
                     31);
}
