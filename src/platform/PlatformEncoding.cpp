// A forgiving UTF-8 reader. Standard library only.
#include "PlatformEncoding.h"

#include "Windows1252.h"

char32_t PlatformEncoding::NextUtf8(std::string_view text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    int length = 0;
    char32_t code = 0;
    char32_t smallest = 0;
    if (lead < 0x80) {
        ++at;
        return lead;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
        smallest = 0x10000;
    }
    if (length == 0 || text.size() - at < static_cast<std::size_t>(length)) {
        ++at;
        return Windows1252::CodePoint(lead);
    }
    for (int i = 1; i < length; ++i) {
        const unsigned char next = byte(at + static_cast<std::size_t>(i));
        if ((next & 0xC0) != 0x80) {
            ++at;
            return Windows1252::CodePoint(lead);
        }
        code = (code << 6) | (next & 0x3F);
    }
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
        ++at;
        return Windows1252::CodePoint(lead);
    }
    at += static_cast<std::size_t>(length);
    return code;
}

std::size_t PlatformEncoding::Utf8WithoutLast(std::string_view text) {
    if (text.empty()) return 0;
    // A character is at most four bytes long: its lead byte lies at most three bytes back, and
    // it is the last character only when its sequence ends with the text.
    const std::size_t last = text.size() - 1;
    for (std::size_t back = 0; back <= 3 && back <= last; ++back) {
        std::size_t at = last - back;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80 && at > 0 && back < 3) continue;
        const std::size_t start = at;
        NextUtf8(text, at);
        return at == text.size() ? start : last;
    }
    return last;
}
