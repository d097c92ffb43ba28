// The greedy playout that values a position of the beam: the largest block of any colour but the
// held-back one, and the held-back colour's smallest block only when nothing else is left.
#pragma once

#include "Position.h"
#include "ScoringRule.h"

#include <cstdint>
#include <vector>

struct PlayoutEnding {
    int score;
    bool cleared;
};

// Aligned to a cache line: the playouts of several workers lie side by side, and each changes its
// counters at every take-out.
class alignas(64) Playout {
  public:
    // The rule, the colour held back, the chance in near ties (0: exact ties only), the bounds of
    // a bounded first take-out and the seed of the chance.
    void Prepare(ScoringRule rule, int heldBack, double noise, int firstMin, int firstMax,
                 std::uint64_t seed);

    // Plays `position`, reached with `score` after `moves` take-outs, to the end; `bounded` keeps
    // the first take-out within the bounds. The squares taken out are left in Moves().
    PlayoutEnding Run(Position position, int score, int moves, bool bounded);
    const std::vector<std::uint16_t>& Moves() const { return taken; }

    // Positions whose blocks the playouts looked at, for the benchmark.
    std::uint64_t Expanded() const { return expanded; }

  private:
    // Weights in fixed point: a block's size counts `unit` a square.
    static constexpr std::int64_t unit = 1024;
    std::int64_t Spread();

    ScoringRule rule = ScoringRule::SameGame;
    int heldBack = 1;
    std::int64_t tieSpread = unit; // how far apart two blocks' weights chance may move
    int firstMin = 2;
    int firstMax = 100000;
    std::uint64_t spread = 1;
    std::vector<std::uint16_t> taken;
    std::uint64_t expanded = 0;
};
