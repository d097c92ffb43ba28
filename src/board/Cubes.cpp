// The board model and the process-wide random source.
#include "Cubes.h"

#include "BlockWalk.h"

#include <algorithm>

std::array<std::uint8_t, boardCells> visitMarks{};

namespace {

// The state before any seeding is 1: low word 1, high word 0.
std::uint64_t randomState = 1;

constexpr std::uint64_t randomMultiplier = (std::uint64_t{346} << 32) + 20021;

// Moves the stack of column `from` into the empty column `from - 1`, bottom up, and reports whether
// the column held anything.
bool MoveColumnLeft(Board& board, int from) {
    bool moved = false;
    for (int cell = bottomRow + from; cell >= 0 && board[cell] != 0; cell -= boardColumns) {
        board[cell - 1] = board[cell];
        board[cell] = 0;
        moved = true;
    }
    return moved;
}

} // namespace

void ClearVisitMarks() {
    visitMarks.fill(0);
}

int FloodFill(Node& node, int start, int colour, std::uint8_t mark) {
    if (start < 0 || start >= boardCells) return 0;
    return CollectBlock(node.board, visitMarks, start, colour, mark,
                        [&node](int cell) { node.cells.push_back(cell); });
}

void TakeOut(Node& node) {
    // Top rows first, so that each removal moves the squares above it exactly once.
    std::sort(node.cells.begin(), node.cells.end());
    RemoveSortedCells(node.board, node.cells.data(), static_cast<int>(node.cells.size()));
}

int RemoveSortedCells(Board& board, const std::int32_t* cells, int count) {
    for (int index = 0; index < count; ++index) {
        const int removed = cells[index];
        board[removed] = 0;
        for (int cell = removed; cell >= boardColumns; cell -= boardColumns) {
            const int above = cell - boardColumns;
            if (board[above] == 0) break;
            board[cell] = board[above];
            board[above] = 0;
        }
    }
    // An empty column pulls every column to its right one place left, up to the next empty one.
    // Scanning from the right makes the compaction stable.
    int firstMoved = boardColumns;
    for (int column = boardColumns - 2; column >= 0; --column) {
        if (board[bottomRow + column] != 0) continue;
        for (int from = column + 1; from < boardColumns; ++from) {
            if (!MoveColumnLeft(board, from)) break;
            firstMoved = column;
        }
    }
    return firstMoved;
}

int CountMoves(Node& node) {
    node.cells.clear();
    ClearVisitMarks();
    int count = 0;
    for (int cell = boardCells - 1; cell >= 0; --cell) {
        if (node.board[cell] == 0) continue;
        const int size =
            FloodFill(node, cell, node.board[cell], static_cast<std::uint8_t>(count + 1));
        if (size >= node.minBlock && size <= node.maxBlock) ++count;
    }
    node.cells.clear();
    return count;
}

void ClearChildren(Node& node) {
    std::vector<Node>().swap(node.children);
}

void FillRandom(Board& board, std::array<std::int32_t, colourCount>& counters) {
    for (auto& cell : board) {
        const int colour = Random31() % colourCount;
        cell = static_cast<std::int8_t>(colour + 1);
        ++counters[colour];
    }
}

int Random31() {
    randomState = randomState * randomMultiplier + 1;
    return static_cast<int>((randomState >> 32) & 0x7fffffffu);
}

int Random15() {
    // Only the low word steps; the high word is left as it is.
    std::uint32_t low = static_cast<std::uint32_t>(randomState);
    low = low * 22695477u + 1u;
    randomState = (randomState & 0xffffffff00000000ull) | low;
    return static_cast<int>((low >> 16) & 0x7fffu);
}

void SeedRandom(std::uint32_t x) {
    randomState = x;
    Random15();
}

std::uint64_t RandomState() {
    return randomState;
}

void SetRandomState(std::uint64_t state) {
    randomState = state;
}
