// ResultsPayload: the published result's text, its fields, and the build's results address
// (a compile definition set in this folder's CMakeLists.txt only).
#include "ResultsPayload.h"

#include "ResultsCode.h"

#ifndef MORVANE_RESULTS_ADDRESS
#error "MORVANE_RESULTS_ADDRESS comes from src/results/CMakeLists.txt"
#endif

// Builds the TAB-separated text of a result, takes such a text apart again, and appends the
// encoded payload to the base address. Text and Split must agree on the TABs and on fixedTail, or
// Split refuses what Text wrote. Split returns views into the caller's payload, so that storage
// must outlive the fields; the view it leaves in line has the form ReadLine cuts.
std::string ResultsPayload::Text(std::int32_t score, GameType type, std::string_view name) {
    std::string text = std::to_string(score);
    text += '\t';
    text += GameTypeText(type);
    text += '\t';
    text += name.substr(0, longestName);
    text += fixedTail;
    return text;
}

std::string ResultsPayload::Text(std::int32_t score, GameType type, std::string_view name,
                                 const GameLine& line) {
    return Text(score, type, name) + '\t' + line.FieldsText();
}

bool ResultsPayload::Split(std::string_view payload, Fields& fields) {
    // Filled locally and copied out only at the end, so a refused payload leaves the caller's
    // fields as they were.
    Fields read;
    // The first fixed tail followed by a TAB starts the line; a name never holds a TAB.
    const std::string tailWithLine = std::string(fixedTail) + '\t';
    if (const std::size_t lineAt = payload.find(tailWithLine); lineAt != std::string_view::npos) {
        read.hasLine = true;
        // In "5\tA\tBo\tmvn\texe\t7\t0\t1" the tail is at 6 and the line starts at 6 + 9 = 15,
        // giving "7\t0\t1".
        read.line = payload.substr(lineAt + tailWithLine.size());
        payload = payload.substr(0, lineAt + fixedTail.size());
    }
    // The size test must come first: the subtraction is unsigned and would wrap for a shorter
    // payload, making substr throw.
    if (payload.size() < fixedTail.size() ||
        payload.substr(payload.size() - fixedTail.size()) != fixedTail)
        return false;
    const std::string_view front = payload.substr(0, payload.size() - fixedTail.size());
    const std::size_t firstTab = front.find('\t');
    if (firstTab == std::string_view::npos) return false;
    const std::size_t secondTab = front.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return false;
    read.score = front.substr(0, firstTab);
    read.type = front.substr(firstTab + 1, secondTab - firstTab - 1);
    read.name = front.substr(secondTab + 1);
    fields = read;
    return true;
}

bool ResultsPayload::ReadLine(std::string_view text, GameLine& line) {
    const std::size_t firstTab = text.find('\t');
    if (firstTab == std::string_view::npos) return false;
    const std::size_t secondTab = text.find('\t', firstTab + 1);
    if (secondTab == std::string_view::npos) return false;
    return line.ReadFields(text.substr(0, firstTab),
                           text.substr(firstTab + 1, secondTab - firstTab - 1),
                           text.substr(secondTab + 1));
}

std::string ResultsPayload::Address(std::string_view payload) {
    std::string address(BaseAddress());
    address += ResultsCode::Encode(payload);
    return address;
}

std::string_view ResultsPayload::BaseAddress() {
    return MORVANE_RESULTS_ADDRESS;
}
