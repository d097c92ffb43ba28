// Line replay over Node and TakeOut of the board library.
#include "LineReplay.h"

#include <array>

// Plays a line of moves on a plain board and scores it without the solver's bit sets. ReplayLine
// gets the block under each move from BlockCells, hands its cells to TakeOut through the node and
// adds the rule's points, so each move is read against the board the earlier ones left. BlockCells
// is a flood fill whose result vector doubles as its queue; marking a cell as seen when it is
// appended keeps it from entering twice.
std::vector<int> BlockCells(const Board& board, int cell) {
    std::vector<int> cells;
    if (cell < 0 || cell >= boardCells || board[cell] == 0) return cells;
    const int colour = board[cell];
    std::array<bool, boardCells> seen{};
    seen[cell] = true;
    cells.push_back(cell);
    for (std::size_t next = 0; next < cells.size(); ++next) {
        const int at = cells[next];
        const int column = at % boardColumns;
        // -1 stands for a side that leaves the board; the last entry needs no test, since from row
        // 0 the subtraction is already negative.
        const int around[4] = {column < boardColumns - 1 ? at + 1 : -1, column > 0 ? at - 1 : -1,
                               at + boardColumns < boardCells ? at + boardColumns : -1,
                               at - boardColumns};
        for (const int neighbour : around) {
            if (neighbour < 0 || seen[neighbour] || board[neighbour] != colour) continue;
            seen[neighbour] = true;
            cells.push_back(neighbour);
        }
    }
    return cells;
}

std::optional<ReplayOutcome> ReplayLine(const Board& board, const std::vector<LineMove>& moves,
                                        ScoringRule rule, int firstMin, int firstMax) {
    Node node;
    node.board = board;
    ReplayOutcome outcome;
    bool first = true;
    for (const LineMove& move : moves) {
        if (move.column < 0 || move.column >= boardColumns || move.row < 0 || move.row >= boardRows)
            return std::nullopt;
        std::vector<int> cells = BlockCells(node.board, move.row * boardColumns + move.column);
        const int size = static_cast<int>(cells.size());
        // An empty square gives size 0, so it is refused here together with single squares.
        if (size < 2) return std::nullopt;
        if (first && (size < firstMin || size > firstMax)) return std::nullopt;
        first = false;
        node.cells.assign(cells.begin(), cells.end());
        TakeOut(node);
        outcome.score += RulePoints(rule, size);
    }
    outcome.cleared = true;
    for (const std::int8_t cell : node.board)
        outcome.cleared = outcome.cleared && cell == 0;
    if (outcome.cleared) outcome.score += RuleClearBonus(rule, static_cast<int>(moves.size()));
    outcome.board = node.board;
    return outcome;
}
