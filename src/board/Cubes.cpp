// The board model, and the process-wide random source's free functions.
#include "Cubes.h"

#include "BlockWalk.h"

#include <algorithm>

thread_local std::array<std::uint8_t, boardCells> visitMarks{};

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

namespace {

// Keeps the settle of one take-out. A square below a removed cell stays when it is not removed
// itself: the removed ones further down are emptied only when their own turn comes.
struct SettleRecord {
    Settle& settle;
    std::array<bool, boardCells> removed{};
    void Row(int row) { settle.fall.push_back({row, {}, 0}); }
    bool Stays(const Board& board, int cell) { return board[cell] != 0 && !removed[cell]; }
    void Landing() { ++settle.fall.back().landings; }
    void Fall(int from, int to) { settle.fall.back().moves.push_back({from, to}); }
    void Shift(int from, int to) { settle.shifts.push_back({from, to}); }
};

} // namespace

Settle TakeOutSettle(Node& node) {
    std::sort(node.cells.begin(), node.cells.end());
    Settle settle;
    settle.removed = node.cells;
    SettleRecord record{settle, {}};
    for (const std::int32_t cell : node.cells)
        if (cell >= 0 && cell < boardCells) record.removed[cell] = true;
    SettleSortedCells(node.board, node.cells.data(), static_cast<int>(node.cells.size()), record);
    return settle;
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
    FillRandom(board, counters, ProcessRandom());
}

void FillRandom(Board& board, std::array<std::int32_t, colourCount>& counters,
                RandomSource& random) {
    for (auto& cell : board) {
        const int colour = random.Next31() % colourCount;
        cell = static_cast<std::int8_t>(colour + 1);
        ++counters[colour];
    }
}

int Random31() {
    return ProcessRandom().Next31();
}

int Random15() {
    return ProcessRandom().Next15();
}

void SeedRandom(std::uint32_t x) {
    ProcessRandom().Seed(x);
}

std::uint64_t RandomState() {
    return ProcessRandom().State();
}

void SetRandomState(std::uint64_t state) {
    ProcessRandom().SetState(state);
}
