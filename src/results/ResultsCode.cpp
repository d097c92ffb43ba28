// ResultsCode: the chained-XOR digit encoding of a published result, its check bytes, and the
// build's mask and start value (compile definitions set in this folder's CMakeLists.txt only).
#include "ResultsCode.h"

#ifndef MORVANE_RESULTS_MASK
#error "MORVANE_RESULTS_MASK comes from src/results/CMakeLists.txt"
#endif
#ifndef MORVANE_RESULTS_START
#error "MORVANE_RESULTS_START comes from src/results/CMakeLists.txt"
#endif

namespace {

// Turns a payload into digits and back, keeping no state between calls. Encode puts the two sums
// from ChecksOf in front of the payload before chaining, so they are chained too. Decode therefore
// has to undo the chain before it can recompute the sums and compare them. Both sides need the
// same mask and start, which the shorter overloads take from the build.
struct CheckBytes {
    std::uint8_t sum;
    std::uint8_t maskedSum;
};

// Unsigned wrap-around does no harm, as only the low byte of each sum is kept. An empty payload
// gives 0 and 0.
CheckBytes ChecksOf(std::string_view payload, std::uint8_t mask) {
    unsigned sum = 0;
    unsigned maskedSum = 0;
    for (const char c : payload) {
        const auto b = static_cast<std::uint8_t>(c);
        sum += b;
        maskedSum += static_cast<std::uint8_t>(b ^ mask);
    }
    return {static_cast<std::uint8_t>(sum & 0xff), static_cast<std::uint8_t>(maskedSum & 0xff)};
}

} // namespace

// With payload "A" (65), mask 1 and start 7, the plain bytes are 65, 64, 65 and the digits 070 001
// 001.
std::string ResultsCode::Encode(std::string_view payload, std::uint8_t mask, std::uint8_t start) {
    const CheckBytes checks = ChecksOf(payload, mask);
    std::string plain;
    plain.reserve(payload.size() + 2);
    plain += static_cast<char>(checks.sum);
    plain += static_cast<char>(checks.maskedSum);
    plain += payload;

    std::string digits;
    digits.reserve(plain.size() * 3);
    std::uint8_t key = start;
    for (const char c : plain) {
        const auto s = static_cast<std::uint8_t>(c);
        const unsigned value = static_cast<std::uint8_t>(s ^ key);
        // Leading zeros are kept, because Decode splits the text purely by position.
        digits += static_cast<char>('0' + value / 100);
        digits += static_cast<char>('0' + value / 10 % 10);
        digits += static_cast<char>('0' + value % 10);
        // Each byte is keyed by the plain byte before it, so the receiver can undo the chain.
        key = s;
    }
    return digits;
}

ResultsCode::Decoded ResultsCode::Decode(std::string_view digits, std::uint8_t mask,
                                         std::uint8_t start) {
    Decoded result;
    // Empty input passes this test and the next, and ends as tooShort.
    if (digits.size() % 3 != 0) return result;
    for (const char c : digits) {
        if (c < '0' || c > '9') return result;
    }
    if (digits.size() < 6) {
        result.status = DecodeStatus::tooShort;
        return result;
    }
    std::string plain;
    plain.reserve(digits.size() / 3);
    std::uint8_t key = start;
    for (std::size_t i = 0; i < digits.size(); i += 3) {
        const unsigned value = static_cast<unsigned>(digits[i] - '0') * 100 +
                               static_cast<unsigned>(digits[i + 1] - '0') * 10 +
                               static_cast<unsigned>(digits[i + 2] - '0');
        // Tested before the narrowing below, which would turn 256 into 0.
        if (value > 255) {
            result.status = DecodeStatus::badTriple;
            return result;
        }
        const auto s = static_cast<std::uint8_t>(value ^ key);
        plain += static_cast<char>(s);
        // A wrong byte here carries its XOR difference into every later byte.
        key = s;
    }
    // The length test above guarantees the two bytes skipped here. The view points into plain, so
    // the result takes a copy.
    const std::string_view payload = std::string_view(plain).substr(2);
    const CheckBytes checks = ChecksOf(payload, mask);
    if (static_cast<std::uint8_t>(plain[0]) != checks.sum ||
        static_cast<std::uint8_t>(plain[1]) != checks.maskedSum) {
        result.status = DecodeStatus::badCheckByte;
        return result;
    }
    result.status = DecodeStatus::ok;
    result.payload.assign(payload);
    return result;
}

std::string ResultsCode::Encode(std::string_view payload) {
    return Encode(payload, Mask(), Start());
}

ResultsCode::Decoded ResultsCode::Decode(std::string_view digits) {
    return Decode(digits, Mask(), Start());
}

std::uint8_t ResultsCode::Mask() {
    return static_cast<std::uint8_t>(MORVANE_RESULTS_MASK);
}

std::uint8_t ResultsCode::Start() {
    return static_cast<std::uint8_t>(MORVANE_RESULTS_START);
}
