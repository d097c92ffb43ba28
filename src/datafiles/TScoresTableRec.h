// One result of the score table: date, player name and game type as byte strings.
// A plain value; the score is the key under which the table stores it.
#pragma once

#include <string>

struct TScoresTableRec {
    std::string date;     // year-month-day without leading zeros, e.g. 2001-5-4
    std::string name;     // as entered; may be empty
    std::string gameType; // "1" Collector, "2" Remover, "3" Turn Play

    bool operator==(const TScoresTableRec&) const = default;
};
