// Submission: the fields of a published result and the checks that refuse anything the game could
// not have sent.
#include "Submission.h"

#include "PageLanguage.h"
#include "ResultsCode.h"
#include "ResultsPayload.h"
#include "ScoreBounds.h"

#include <optional>

namespace {

// Marks a sentence for the catalogues of the pages, which show it in the reader's language.
constexpr const char* TrMark(const char* english) {
    return PageLanguage::TrMark(english);
}

// A decimal number as the game writes it: digits only, no sign, no leading zero, at most ten.
bool ReadScore(std::string_view text, std::int64_t& score) {
    if (text.empty() || text.size() > 10) return false;
    if (text.size() > 1 && text[0] == '0') return false;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    score = value;
    return true;
}

// Bytes from 0x80 up pass, so names in UTF-8 beyond ASCII are accepted. The parameter is unsigned
// because a signed char would make those bytes negative and fail the first comparison.
bool IsNameByte(unsigned char b) {
    // The name box takes printable characters only; the table's separators never appear in it.
    return b >= 0x20 && b != 0x7f;
}

} // namespace

Submission Submission::FromDigits(std::string_view digits) {
    Submission result;
    // The length is tested first, so overlong input is refused before any decoding work.
    if (digits.size() > maxDigits) {
        result.status = Status::tooLong;
        return result;
    }
    const ResultsCode::Decoded decoded = ResultsCode::Decode(digits);
    // A failed decode returns the result untouched: its status is the one a new Submission starts
    // with, so that initial value is part of this function's answer.
    if (decoded.status != ResultsCode::DecodeStatus::ok) return result;
    return FromPayload(decoded.payload);
}

// The checks run in order and the first to fail sets the status, so a result with several faults
// reports only the earliest. The type must be known before the score can be held against its
// bounds, and the replay comes last.
Submission Submission::FromPayload(std::string_view payload) {
    Submission result;
    ResultsPayload::Fields fields;
    if (!ResultsPayload::Split(payload, fields)) {
        result.status = Status::badFields;
        return result;
    }
    std::int64_t score = 0;
    if (!ReadScore(fields.score, score)) {
        result.status = Status::badScore;
        return result;
    }
    const std::optional<GameType> gameType = GameTypeOfText(fields.type);
    if (!gameType) {
        result.status = Status::badType;
        return result;
    }
    const std::string_view name = fields.name;
    if (name.size() > maxNameBytes) {
        result.status = Status::badName;
        return result;
    }
    for (const char c : name) {
        if (!IsNameByte(static_cast<unsigned char>(c))) {
            result.status = Status::badName;
            return result;
        }
    }
    // An empty name ends here too, since nothing but spaces was found in it.
    if (name.find_first_not_of(' ') == std::string_view::npos) {
        result.status = Status::blankName;
        return result;
    }
    if (!ScoreBounds::IsReachable(*gameType, score)) {
        result.status = Status::implausible;
        return result;
    }
    // A result without a line skips the replay and rests on the checks above.
    result.hasLine = fields.hasLine;
    if (result.hasLine) {
        if (!ResultsPayload::ReadLine(fields.line, result.line)) {
            result.status = Status::badLine;
            return result;
        }
        // Check takes no arguments, so the line must carry the type before it is replayed.
        result.line.gameType = *gameType;
        const GameLine::Outcome replayed = result.line.Check();
        // Kept even on failure, because Compose describes this replay status to the reader.
        result.replay = replayed.status;
        if (replayed.status != GameLine::Replay::ok) {
            result.status = Status::unchecked;
            return result;
        }
        result.replayScore = replayed.playerScore;
        if (replayed.playerScore != score) {
            // Explain() names both scores.
            result.score = score;
            result.status = Status::wrongScore;
            return result;
        }
        // The moves as the replay gives them replace those sent. The store's findGame compares
        // moves as exact text, so differing spellings of one game would not match.
        result.line.moves = replayed.canonical;
    }
    result.status = Status::ok;
    result.score = score;
    result.gameType = *gameType;
    // The name is copied because the view may point into the payload, which FromDigits drops when
    // it returns.
    result.name.assign(name);
    return result;
}

const char* Submission::Describe(Status status) {
    switch (status) {
    case Status::ok:
        return TrMark("The result is valid.");
    case Status::tooLong:
        return TrMark("The result is longer than any the game sends.");
    case Status::badEncoding:
        return TrMark("The result is damaged: its digits or check bytes do not match.");
    case Status::badFields:
        return TrMark("The result does not have the fields the game sends.");
    case Status::badScore:
        return TrMark("The score is not a number.");
    case Status::badType:
        return TrMark("The game type is unknown.");
    case Status::badName:
        return TrMark("The name holds characters the game does not send, or is too long.");
    case Status::blankName:
        return TrMark("The result has no name; enter one in the game before publishing.");
    case Status::implausible:
        return TrMark("No game of this type can reach this score.");
    case Status::badLine:
        return TrMark("This result could not be checked: its line of play is damaged.");
    case Status::unchecked:
        return TrMark("This result could not be checked: its line of play is not a whole game.");
    case Status::wrongScore:
        return TrMark("This result could not be checked: its line of play gives another score.");
    }
    // Reached only by a value outside the cases; with no default label, compilers can warn when a
    // new status lacks its sentence.
    return TrMark("The result is not valid.");
}

std::string Submission::Explain() const {
    return Compose([](const char* english) { return std::string(english); });
}

std::string Submission::Explain(const PageLanguage& text) const {
    return Compose([&text](const char* english) { return text.Tr(english); });
}

// Each sentence is looked up before its %s is filled, since the lookup needs the marked text
// unchanged. With a replay of 480 and a published 500, the reader sees "scores 480, not 500", so
// the order of the two numbers matters.
template <typename Lookup> std::string Submission::Compose(Lookup tr) const {
    if (status == Status::unchecked)
        return PageLanguage::Fill(tr(TrMark("This result could not be checked: %s")),
                                  {tr(GameLine::Describe(replay))});
    if (status == Status::wrongScore)
        return PageLanguage::Fill(
            tr(TrMark("This result could not be checked: its line of play scores %s, not %s.")),
            {std::to_string(replayScore), std::to_string(score)});
    return tr(Describe(status));
}
