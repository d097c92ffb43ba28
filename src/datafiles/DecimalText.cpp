// The atol-style decimal reader shared by the score table and the saved settings.
#include "DecimalText.h"

#include <limits>

std::int32_t ParseDecimal(std::string_view text) {
    std::size_t position = 0;
    auto isSpace = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (position < text.size() && isSpace(text[position]))
        ++position;
    bool negative = false;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
        negative = text[position] == '-';
        ++position;
    }
    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t magnitude = 0;
    while (position < text.size() && text[position] >= '0' && text[position] <= '9') {
        // The test comes before the step, so the magnitude can pass the limit once, to at most 10
        // * 2147483648 + 9, which 64 bits hold. Later digits are still consumed but change
        // nothing.
        if (magnitude <= limit) magnitude = magnitude * 10 + (text[position] - '0');
        ++position;
    }
    if (negative) {
        // 2147483648 after a minus sign is exactly the smallest 32-bit value and is returned as
        // such; 2147483649 lies one beyond it and is clamped.
        const std::int64_t value = -magnitude;
        return value < std::numeric_limits<std::int32_t>::min()
                   ? std::numeric_limits<std::int32_t>::min()
                   : static_cast<std::int32_t>(value);
    }
    return magnitude > std::numeric_limits<std::int32_t>::max()
               ? std::numeric_limits<std::int32_t>::max()
               : static_cast<std::int32_t>(magnitude);
}
