// Windows1252, the code page of the names in the score table and in published results, mapped to
// Unicode for the game's fonts and desktop and for the results service's pages. Standard library
// only.
#pragma once

#include <string>
#include <string_view>

class Windows1252 {
  public:
    // The Unicode code point of one byte. The five bytes the code page leaves unassigned (0x81,
    // 0x8D, 0x8F, 0x90, 0x9D) map to the control code point of the same value, as the web's
    // decoders have it, so that every byte has its own code point and a name typed back from its
    // characters gets its bytes back.
    static char32_t CodePoint(unsigned char byte);

    // Whether the byte is one of the five unassigned ones.
    static bool Unassigned(unsigned char byte);

    // The bytes as UTF-8, each as CodePoint has it, or, with replaceUnassigned, the five
    // unassigned bytes as U+FFFD, for pages where a control character must not stand.
    static std::string ToUtf8(std::string_view bytes, bool replaceUnassigned = false);
};
