// ResultsPayload, the text and the digit encoding of a result sent to the results-publishing
// service. Pure functions over bytes; touches nothing else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "GameLine.h"
#include "ResultsCode.h"

class ResultsPayload {
  public:
    // The longest name that is published, in bytes, and the longest the result window takes
    // (ResultsCode::longestName, which the service checks).
    static constexpr std::size_t longestName = ResultsCode::longestName;

    // The result as the service reads it: score, TAB, game type text, TAB, name (its first
    // longestName bytes), TAB "mvn" TAB "exe".
    static std::string Text(std::int32_t score, std::string_view typeText, std::string_view name);
    // The same with the game's line of play after the fixed tail: TAB board number TAB hints TAB
    // take-outs (GameLine::MovesText). A service that reads only the five fields refuses it.
    static std::string Text(std::int32_t score, std::string_view typeText, std::string_view name,
                            const GameLine& line);

    // Two check bytes (the byte sum, and the sum of every byte XOR mask, both modulo 256) then the
    // payload, each byte XORed with the plain byte before it (the first with start) and written as
    // three decimal digits. Always 3 x (payload length + 2) characters 0-9.
    static std::string Encode(std::string_view payload, std::uint8_t mask, std::uint8_t start);

    // Encode with the mask and start value of this build.
    static std::string Encode(std::string_view payload);

    // The results-publishing address of this build (it ends in the query key "e=") followed by
    // the encoded payload.
    static std::string Address(std::string_view payload);

    // The build's address, mask and start value.
    static std::string_view BaseAddress();
    static std::uint8_t Mask();
    static std::uint8_t Start();
};
