// ResultsPayload: the publishing text and the build's address; the digit encoding, its mask and
// its start value come from ResultsCode, which the results service shares. Standard library only.
#include "ResultsPayload.h"

#include "ResultsCode.h"

#ifndef MORVANE_RESULTS_ADDRESS
// Used only when the build defines no address; Address appends the digits directly, so the text
// has to end in the query key and its equals sign.
#define MORVANE_RESULTS_ADDRESS "http://127.0.0.1:8642/cgi-bin/gameres.pl?e="
#endif

// Composes the text of a result and the address that carries it. Address appends the result of the
// one-argument Encode to BaseAddress; that Encode fetches Mask and Start and hands them to the
// three-argument form. The encoding and its two values come from ResultsCode, so a change there
// reaches every address built here.
std::string ResultsPayload::Text(std::int32_t score, std::string_view typeText,
                                 std::string_view name) {
    std::string text = std::to_string(score);
    text += '\t';
    text += typeText;
    text += '\t';
    text += name.substr(0, longestName);
    text += ResultsCode::fixedTail;
    return text;
}

std::string ResultsPayload::Text(std::int32_t score, std::string_view typeText,
                                 std::string_view name, const GameLine& line) {
    return Text(score, typeText, name) + '\t' + line.FieldsText();
}

std::string ResultsPayload::Encode(std::string_view payload, std::uint8_t mask,
                                   std::uint8_t start) {
    return ResultsCode::Encode(payload, mask, start);
}

std::string ResultsPayload::Encode(std::string_view payload) {
    // Both values have the same type, so swapping them would still compile but give different
    // digits.
    return Encode(payload, Mask(), Start());
}

std::string ResultsPayload::Address(std::string_view payload) {
    std::string address(BaseAddress());
    address += Encode(payload);
    return address;
}

std::string_view ResultsPayload::BaseAddress() {
    return MORVANE_RESULTS_ADDRESS;
}

std::uint8_t ResultsPayload::Mask() {
    return ResultsCode::Mask();
}

std::uint8_t ResultsPayload::Start() {
    return ResultsCode::Start();
}
