// Replays a line of take-outs with the board library's own block search and take-out, and scores
// it again, so that no line the solver found is shown or reported unchecked.
#pragma once

#include "BeamSearch.h"
#include "Cubes.h"
#include "ScoringRule.h"

#include <optional>
#include <vector>

struct ReplayOutcome {
    int score = 0;
    bool cleared = false;
    Board board{}; // the board after the last take-out
};

// The score of `moves` played from `board` under `rule`, or nothing when a move names an empty
// square, a square outside the board or a block of a single square, or when the first block's
// size lies outside [firstMin, firstMax].
std::optional<ReplayOutcome> ReplayLine(const Board& board, const std::vector<LineMove>& moves,
                                        ScoringRule rule, int firstMin = 2, int firstMax = 100000);

// The cells of the block holding `cell` on `board`, empty for an empty cell.
std::vector<int> BlockCells(const Board& board, int cell);
