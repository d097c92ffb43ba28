// Windows1252: the table of the bytes 0x80 to 0x9F and the conversion to UTF-8.
#include "Windows1252.h"

#include <array>

namespace {

// Code points of the bytes 0x80 to 0x9F, where Windows-1252 differs from Latin-1.
constexpr std::array<char32_t, 32> highControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Stops at three bytes because no code passed in exceeds U+FFFD; 0x20AC becomes E2 82 AC, and 0xE9
// takes the two-byte branch as C3 A9.
void AppendUtf8(std::string& out, char32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

} // namespace

char32_t Windows1252::CodePoint(unsigned char byte) {
    // The table starts at byte 0x80, so the subtraction gives indexes 0 to 31; outside that range
    // the byte value is already the code point.
    if (byte >= 0x80 && byte < 0xA0) return highControls[byte - 0x80];
    return byte;
}

bool Windows1252::Unassigned(unsigned char byte) {
    // An unassigned byte is recognised by a table entry equal to the byte itself, so editing the
    // table also changes this answer.
    return byte >= 0x80 && byte < 0xA0 && highControls[byte - 0x80] == byte;
}

std::string Windows1252::ToUtf8(std::string_view bytes, bool replaceUnassigned) {
    std::string utf8;
    // Only a starting capacity: table characters such as 0x20AC take three bytes, and the string
    // then grows by itself.
    utf8.reserve(bytes.size() * 2);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        AppendUtf8(utf8, replaceUnassigned && Unassigned(byte) ? U'\uFFFD' : CodePoint(byte));
    }
    return utf8;
}
