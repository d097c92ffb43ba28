// The scoring rules a line can be searched and judged under: the benchmark's rule and the two
// single-player game types. Standard library only.
#pragma once

#include <optional>
#include <string_view>

enum class ScoringRule {
    SameGame,  // (n - 2)^2 per block of n, 1,000 for a cleared board
    Collector, // n * n * n / 3 per block, no end bonus
    Remover,   // n * 100 per block, 50,000 less 500 per take-out for a cleared board
};

// The points of one block of n squares.
int RulePoints(ScoringRule rule, int n);

// What clearing the board adds after `moves` take-outs (may be negative in Remover).
int RuleClearBonus(ScoringRule rule, int moves);

// The rule named "samegame", "collector" or "remover"; nothing for any other name.
std::optional<ScoringRule> RuleFromName(std::string_view name);
const char* RuleName(ScoringRule rule);
