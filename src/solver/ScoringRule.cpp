// The points of a block and of a cleared board under each scoring rule.
#include "ScoringRule.h"

#include "Rules.h"

// Maps each scoring rule to its block points, its end bonus and its lower-case name, with no state
// of its own.
int RulePoints(ScoringRule rule, int n) {
    switch (rule) {
    case ScoringRule::SameGame:
        // A block of 2 scores 0 and one of 5 scores 9; n = 1 would give 1, so n must be at least
        // 2.
        return (n - 2) * (n - 2);
    case ScoringRule::Collector:
        return BlockPoints(n, GameType::Collector);
    case ScoringRule::Remover:
        return BlockPoints(n, GameType::Remover);
    }
    return 0;
}

int RuleClearBonus(ScoringRule rule, int moves) {
    switch (rule) {
    case ScoringRule::SameGame:
        return 1000;
    case ScoringRule::Collector:
        return 0;
    case ScoringRule::Remover:
        // Not clamped: at 50,000 less 500 per move, 101 moves give -500.
        return clearBonus - clearBonusPerMove * moves;
    }
    return 0;
}

// The match is exact and case-sensitive, so "SameGame" gives nullopt.
std::optional<ScoringRule> RuleFromName(std::string_view name) {
    if (name == "samegame") return ScoringRule::SameGame;
    if (name == "collector") return ScoringRule::Collector;
    if (name == "remover") return ScoringRule::Remover;
    return std::nullopt;
}

const char* RuleName(ScoringRule rule) {
    switch (rule) {
    case ScoringRule::SameGame:
        return "samegame";
    case ScoringRule::Collector:
        return "collector";
    case ScoringRule::Remover:
        return "remover";
    }
    return "";
}
