// One result of the score table: date and player name as byte strings, and its game type.
// A plain value; the score is the key under which the table stores it.
#pragma once

#include "GameType.h"

#include <string>

struct TScoresTableRec {
    std::string date;                        // year-month-day without leading zeros, e.g. 2001-5-4
    std::string name;                        // as entered; may be empty
    GameType gameType = GameType::Collector; // written as its text, "1" ... "3"

    bool operator==(const TScoresTableRec&) const = default;
};
