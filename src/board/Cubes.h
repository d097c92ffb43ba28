// The board model: Node, block search, take-out with gravity and column closing, the random source.
// Standard library only; nothing here knows about windows.
#pragma once

#include "RandomSource.h"

#include <array>
#include <cstdint>
#include <vector>

// 15 columns by 15 rows; a cell's index is row * 15 + column, row 0 at the top.
constexpr int boardColumns = 15;
constexpr int boardRows = 15;
constexpr int boardCells = boardColumns * boardRows;
constexpr int colourCount = 5;

// A cell holds 0 (empty) or a colour 1 ... 5.
using Board = std::array<std::int8_t, boardCells>;

// One position: the live game board, an undo entry, or a node of the computer's search tree.
struct Node {
    std::vector<Node> children;      // positions one take-out away, only during a search
    Board board{};                   // the cells
    std::int32_t score = 0;          // points gathered since the search root
    std::int32_t depth = 0;          // take-outs since the search root
    std::int32_t minBlock = 2;       // smallest block that may be taken out next
    std::int32_t maxBlock = 2;       // largest block that may be taken out next
    std::vector<std::int32_t> cells; // one block's cell indices
};

// Flood-fill marks, one byte per cell: 0 means not yet visited. Callers clear them before a series
// of searches; FloodFill only ever sets them. One set per thread, so that several games (the
// results service replays lines on many threads) never share them.
extern thread_local std::array<std::uint8_t, boardCells> visitMarks;
void ClearVisitMarks();

// Appends to node.cells every unvisited cell of `colour` connected to `start`, depth first in the
// neighbour order right, left, below, above, marks each with `mark` (non-zero) and returns how many
// it appended: 0 when start holds another colour or is already marked.
int FloodFill(Node& node, int start, int colour, std::uint8_t mark);

// Empties the cells listed in node.cells, lets the squares above them fall and closes empty columns
// to the left. node.cells ends sorted ascending.
void TakeOut(Node& node);

// One square's step while a take-out settles: from one cell index to another.
struct SquareMove {
    std::int32_t from;
    std::int32_t to;
    friend bool operator==(const SquareMove&, const SquareMove&) = default;
};

// One row of the taken-out block closing: the squares above its cells fall one row, in the order
// the steps must be applied, and how many of the falling stacks come to rest on something (the
// bottom edge or a square that stays).
struct FallRow {
    std::int32_t row = 0;
    std::vector<SquareMove> moves;
    std::int32_t landings = 0;
};

// How the squares of one take-out move, for whoever shows it: the removed cells (ascending), one
// fall row per row of the block from its top row down, then the steps of the column closing in the
// order they happen (a square may step more than once). Applying the steps in order to the board
// before the take-out, with the removed cells emptied, gives the board after it.
struct Settle {
    std::vector<std::int32_t> removed;
    std::vector<FallRow> fall;
    std::vector<SquareMove> shifts;
};

// TakeOut, and the settle it made.
Settle TakeOutSettle(Node& node);

// The number of blocks whose size lies in [minBlock, maxBlock]. Leaves node.cells empty and
// visitMarks holding the marks of the whole board.
int CountMoves(Node& node);

// Discards the node's children and everything below them.
void ClearChildren(Node& node);

// Fills every cell, in index order, with a random colour drawn from `random` (the process-wide
// source without it) and adds each cell to counters[colour - 1]; the caller zeroes the counters.
void FillRandom(Board& board, std::array<std::int32_t, colourCount>& counters);
void FillRandom(Board& board, std::array<std::int32_t, colourCount>& counters,
                RandomSource& random);

// The process-wide pseudo-random source (ProcessRandom): the filler bytes of sealed files, and
// the tests and benchmarks that set its state.
void SeedRandom(std::uint32_t x);
int Random31();
int Random15();

// The whole 64-bit state, so that tests can check that two searches drew the same numbers.
std::uint64_t RandomState();
void SetRandomState(std::uint64_t state);
