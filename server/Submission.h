// Submission, one published result read from the digits of a publishing address: the decoding, the
// check of every field and of the score's plausibility. Pure functions over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class Submission {
  public:
    enum class Status {
        ok,
        tooLong,     // more digits than the longest result the service takes
        badEncoding, // not digits, a truncated value or a check byte that does not match
        badFields,   // not score TAB type TAB name TAB "mvn" TAB "exe"
        badScore,    // not a plain decimal number
        badType,     // not "1", "2" or "3"
        badName,     // a control character, or longer than the service takes
        implausible, // a score no game of that type can reach
    };

    // The longest name the service stores, in bytes; the longest value of e= that can hold one.
    static constexpr std::size_t maxNameBytes = 64;
    static constexpr std::size_t maxDigits = 3 * (2 + 10 + 1 + 1 + 1 + maxNameBytes + 8);

    Status status = Status::badEncoding;
    std::int64_t score = 0;
    int gameType = 0;
    std::string name; // the game's Windows-1252 bytes

    // Reads the value of e=; every field is set only when status is ok.
    static Submission FromDigits(std::string_view digits);

    // Reads a decoded payload: score TAB type TAB name TAB "mvn" TAB "exe".
    static Submission FromPayload(std::string_view payload);

    // A short English sentence for the status, shown on the refusal page.
    static const char* Describe(Status status);
};
