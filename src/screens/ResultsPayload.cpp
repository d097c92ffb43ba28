// ResultsPayload: the publishing text and its digit encoding, with the build's address, mask and
// start value. Standard library only.
#include "ResultsPayload.h"

#ifndef MORVANE_RESULTS_ADDRESS
#define MORVANE_RESULTS_ADDRESS "https://morvane.example/cgi-bin/gameres.pl?e="
#endif
#ifndef MORVANE_RESULTS_MASK
#define MORVANE_RESULTS_MASK 0x5a
#endif
#ifndef MORVANE_RESULTS_START
#define MORVANE_RESULTS_START 0x3c
#endif

std::string ResultsPayload::Text(std::int32_t score, std::string_view typeText,
                                 std::string_view name) {
    std::string text = std::to_string(score);
    text += '\t';
    text += typeText;
    text += '\t';
    text += name.substr(0, longestName);
    text += "\tmvn\texe";
    return text;
}

std::string ResultsPayload::Encode(std::string_view payload, std::uint8_t mask,
                                   std::uint8_t start) {
    unsigned sum = 0;
    unsigned maskedSum = 0;
    for (const char c : payload) {
        const auto b = static_cast<std::uint8_t>(c);
        sum += b;
        maskedSum += static_cast<std::uint8_t>(b ^ mask);
    }
    std::string plain;
    plain.reserve(payload.size() + 2);
    plain += static_cast<char>(sum & 0xff);
    plain += static_cast<char>(maskedSum & 0xff);
    plain += payload;

    std::string digits;
    digits.reserve(plain.size() * 3);
    std::uint8_t key = start;
    for (const char c : plain) {
        const auto s = static_cast<std::uint8_t>(c);
        const unsigned value = static_cast<std::uint8_t>(s ^ key);
        digits += static_cast<char>('0' + value / 100);
        digits += static_cast<char>('0' + value / 10 % 10);
        digits += static_cast<char>('0' + value % 10);
        // Each byte is keyed by the plain byte before it, so the service can undo the chain.
        key = s;
    }
    return digits;
}

std::string ResultsPayload::Encode(std::string_view payload) {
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
    return static_cast<std::uint8_t>(MORVANE_RESULTS_MASK);
}

std::uint8_t ResultsPayload::Start() {
    return static_cast<std::uint8_t>(MORVANE_RESULTS_START);
}
