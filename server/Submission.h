// Submission, one published result read from the digits of a publishing address: the decoding, the
// check of every field and of the score's plausibility. Pure functions over bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "GameLine.h"
#include "GameType.h"
#include "ResultsPayload.h"

class PageLanguage;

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
        blankName,   // empty, or spaces only: no name to list
        implausible, // a score no game of that type can reach
        badLine,     // line fields that are not board TAB hints TAB take-outs
        unchecked,   // a line that does not replay to a finished game (see replay)
        wrongScore,  // a line whose replay gives another score (see replayScore)
    };

    // The longest name the service stores, in bytes; the longest value of e= that can hold one
    // with the longest line of play (board, hints and two letters a take-out).
    static constexpr std::size_t maxNameBytes = ResultsPayload::longestName;
    static constexpr std::size_t maxLineBytes = 1 + 9 + 1 + 4 + 1 + 2 * GameLine::longestLine;
    static constexpr std::size_t maxDigits =
        3 * (2 + 10 + 1 + 1 + 1 + maxNameBytes + 8 + maxLineBytes);

    Status status = Status::badEncoding;
    std::int64_t score = 0;
    GameType gameType = GameType::Collector;
    std::string name; // the game's Windows-1252 bytes
    // The line of play, when the result carries one: a result is ranked only with a line whose
    // replay gives exactly its score. `line.moves` is then in its one canonical form.
    bool hasLine = false;
    GameLine line;
    GameLine::Replay replay = GameLine::Replay::ok;
    std::int64_t replayScore = 0;

    // Reads the value of e=; every field is set only when status is ok (and the score also for
    // wrongScore, to name it).
    static Submission FromDigits(std::string_view digits);

    // Reads a decoded payload: score TAB type TAB name TAB "mvn" TAB "exe", then, from the games
    // that keep their lines, TAB board number TAB hints TAB take-outs, replayed by the rules.
    static Submission FromPayload(std::string_view payload);

    // A short English sentence for the status, shown on the refusal page (in the reader's
    // language: the catalogues hold it).
    static const char* Describe(Status status);
    // The sentence for this submission: for a line that fails its check, "This result could not
    // be checked: " and what failed. In English as plain text, or in a page's language as HTML.
    std::string Explain() const;
    std::string Explain(const PageLanguage& text) const;

  private:
    // The sentence from its parts, each English text passed through tr.
    template <typename Lookup> std::string Compose(Lookup tr) const;
};
