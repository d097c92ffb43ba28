// ScoreBounds, which final scores a game of each type can reach on the 15 x 15 board, derived from
// the board's own rules (block points, the Remover bonus, the Turn Play turns and transfer).
#pragma once

#include "GameType.h"

#include <cstdint>

class ScoreBounds {
  public:
    // True when some game of the type could end with this score: never for a negative score, a
    // score above the type's highest, or, in Remover, a score the squares and the clearing bonus
    // cannot add up to.
    static bool IsReachable(GameType gameType, std::int64_t score);

    // The highest final score of the type.
    static std::int64_t Highest(GameType gameType);
};
