// ScoreBounds, which final scores a game of each type can reach on the 15 x 15 board, derived from
// the board's own rules (block points, the Remover bonus, the Turn Play turns and transfer).
#pragma once

#include <cstdint>

class ScoreBounds {
  public:
    // True when some game of the type (1 Collector, 2 Remover, 3 Turn Play) could end with this
    // score: never for a negative score, a score above the type's highest, or, in Remover, a score
    // the squares and the clearing bonus cannot add up to.
    static bool IsReachable(int gameType, std::int64_t score);

    // The highest final score of the type; 0 for an unknown type.
    static std::int64_t Highest(int gameType);
};
