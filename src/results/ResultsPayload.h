// ResultsPayload, the text of a published result, which the game writes and the results service
// reads, and the address it is opened at. Standard library only.
#pragma once

#include "GameLine.h"
#include "GameType.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class ResultsPayload {
  public:
    // The longest name that is published, in bytes, which is also the longest the result window
    // takes and the service stores: with it every results address stays far below the length a
    // browser or the opener accepts, whatever is in table.dat.
    static constexpr std::size_t longestName = 64;
    // What follows the name; a line of play follows it after one more TAB.
    static constexpr std::string_view fixedTail = "\tmvn\texe";

    // The result: score TAB game type TAB name (its first longestName bytes) TAB "mvn" TAB "exe".
    static std::string Text(std::int32_t score, GameType type, std::string_view name);
    // The same with the game's line of play after the fixed tail: TAB board number TAB hints TAB
    // take-outs (GameLine::FieldsText). A service that reads only the five fields refuses it.
    static std::string Text(std::int32_t score, GameType type, std::string_view name,
                            const GameLine& line);

    // A payload cut where Text puts its TABs; the fields themselves are not checked.
    struct Fields {
        std::string_view score;
        std::string_view type;
        std::string_view name; // all between the second TAB and the fixed tail
        bool hasLine = false;
        std::string_view line; // after the fixed tail and its TAB: board TAB hints TAB take-outs
    };
    // False when the payload does not have score TAB type TAB name and the fixed tail.
    static bool Split(std::string_view payload, Fields& fields);
    // Reads the line fields of a payload into `line` (GameLine::ReadFields; the game type is left
    // as it is); false, changing nothing, when they are not board TAB hints TAB take-outs.
    static bool ReadLine(std::string_view text, GameLine& line);

    // The results-publishing address of this build (it ends in the query key "e=") followed by
    // the payload in its digit form (ResultsCode::Encode).
    static std::string Address(std::string_view payload);
    static std::string_view BaseAddress();
};
