// The game's two text encodings: UTF-8 (every text it shows) and Windows-1252 (the names typed into
// the name box and kept in the score table), mapped to Unicode for fonts and the desktop.
// Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class PlatformEncoding {
  public:
    // The Unicode code point of one Windows-1252 byte. The five bytes the code page leaves
    // undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the control code point of the same value.
    static char32_t FromWindows1252(unsigned char byte);

    // The text as UTF-8.
    static std::string Utf8FromWindows1252(std::string_view text);

    // The character of UTF-8 text that begins at text[at], and at moved past it. A byte that does
    // not begin a well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
    // a code point beyond U+10FFFF, a sequence cut short) stands for its Windows-1252 character
    // alone, so that every byte string reads as some text. at must be below text.size().
    static char32_t NextUtf8(std::string_view text, std::size_t& at);

    // The length of the UTF-8 text without its last character as NextUtf8 reads it; 0 for the
    // empty text.
    static std::size_t Utf8WithoutLast(std::string_view text);
};
