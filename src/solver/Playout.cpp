// The greedy playout: whole lines in a few microseconds, found by the bit sets of the position.
#include "Playout.h"

void Playout::Prepare(ScoringRule chosenRule, int chosenHeldBack, double noise, int chosenMin,
                      int chosenMax, std::uint64_t seed) {
    rule = chosenRule;
    heldBack = chosenHeldBack;
    tieSpread = static_cast<std::int64_t>((1.0 + noise * 4.0) * unit);
    firstMin = chosenMin;
    firstMax = chosenMax;
    spread = seed * 0x9e3779b97f4a7c15ull + 0x2545f4914f6cdd1dull;
    Spread();
}

// Xorshift: small and fast, for the ties; in [-unit / 2, unit / 2) times the spread of the ties.
std::int64_t Playout::Spread() {
    spread ^= spread << 13;
    spread ^= spread >> 7;
    spread ^= spread << 17;
    return (static_cast<std::int64_t>(spread >> 54) * tieSpread >> 10) - tieSpread / 2;
}

// Greedy: the largest block of another colour than the held-back one (ties and near ties by
// chance); the held-back colour only when nothing else is left, and then its smallest block, which
// frees the squares it traps and keeps the rest of the colour together.
PlayoutEnding Playout::Run(Position position, int score, int moves, bool bounded) {
    taken.clear();
    // How far chance can lift a block's weight above its size.
    const std::int64_t reach = tieSpread / 2;
    while (true) {
        ++expanded;
        // The colours with the most joined squares first: once a block is found, a colour with
        // fewer joined squares than it cannot hold a larger one and is not looked at.
        SquareMask joined[colourCount];
        int joinedCount[colourCount];
        int order[colourCount];
        int colours = 0;
        for (int colour = 1; colour <= colourCount; ++colour) {
            if (colour == heldBack || position.Count(colour) < 2) continue;
            const SquareMask mask = position.Joined(colour);
            const int count = mask.Count();
            if (count == 0) continue;
            int at = colours++;
            for (; at > 0 && joinedCount[at - 1] < count; --at) {
                joined[at] = joined[at - 1];
                joinedCount[at] = joinedCount[at - 1];
                order[at] = order[at - 1];
            }
            joined[at] = mask;
            joinedCount[at] = count;
            order[at] = colour;
        }
        std::int64_t pickWeight = -1;
        int pickColour = 0;
        SquareMask pick;
        for (int index = 0; index < colours; ++index) {
            const int colour = order[index];
            const SquareMask& squares = position.Squares(colour);
            SquareMask left = joined[index];
            int count = joinedCount[index];
            while (count > 0 && count * unit + reach > pickWeight) {
                SquareMask seed;
                seed.Set(left.Lowest());
                const SquareMask block = seed.GrownIn(squares);
                const int size = block.Count();
                left = Without(left, block);
                count -= size;
                if (bounded && (size < firstMin || size > firstMax)) continue;
                const std::int64_t weight = size * unit + Spread();
                if (weight > pickWeight) {
                    pickWeight = weight;
                    pickColour = colour;
                    pick = block;
                }
            }
        }
        if (pickColour == 0 && position.Count(heldBack) >= 2) {
            const SquareMask& squares = position.Squares(heldBack);
            SquareMask left = position.Joined(heldBack);
            int smallest = 0;
            while (!left.Empty() && smallest != 2) {
                SquareMask seed;
                seed.Set(left.Lowest());
                const SquareMask block = seed.GrownIn(squares);
                const int size = block.Count();
                left = Without(left, block);
                if (bounded && (size < firstMin || size > firstMax)) continue;
                if (smallest == 0 || size < smallest) {
                    smallest = size;
                    pick = block;
                    pickColour = heldBack;
                }
            }
        }
        bounded = false;
        if (pickColour == 0) break;
        taken.push_back(static_cast<std::uint16_t>(pick.Lowest() + Position::border));
        score += RulePoints(rule, position.TakeOutBlock(pickColour, pick));
        ++moves;
    }
    if (position.Empty()) score += RuleClearBonus(rule, moves);
    return {score, position.Empty()};
}
