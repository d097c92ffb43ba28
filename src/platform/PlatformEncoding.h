// The game's texts are Windows-1252 bytes; this maps them to Unicode for fonts and the desktop.
// Standard library only.
#pragma once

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
};
