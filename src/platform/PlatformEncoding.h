// The game's UTF-8 reading: every text it shows is UTF-8, and a byte that is not stands for its
// Windows-1252 character (Windows1252 of the results library, which the names in the score table
// use). Standard library only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class PlatformEncoding {
  public:
    // The character of UTF-8 text that begins at text[at], and at moved past it. A byte that does
    // not begin a well-formed sequence (a stray continuation byte, an overlong form, a surrogate,
    // a code point beyond U+10FFFF, a sequence cut short) stands for its Windows-1252 character
    // alone, so that every byte string reads as some text. at must be below text.size().
    static char32_t NextUtf8(std::string_view text, std::size_t& at);

    // The length of the UTF-8 text without its last character as NextUtf8 reads it; 0 for the
    // empty text.
    static std::size_t Utf8WithoutLast(std::string_view text);
};
