// TextEscape: the names of the pages in UTF-8, and the HTML and JSON escaping.
#include "TextEscape.h"

#include "Windows1252.h"

#include <cstdint>

std::string TextEscape::Utf8FromWindows1252(std::string_view bytes) {
    return Windows1252::ToUtf8(bytes, true);
}

std::string TextEscape::Html(std::string_view utf8) {
    std::string out;
    // The 16 spare bytes cover a few references; a text with more of them simply makes the string
    // grow.
    out.reserve(utf8.size() + 16);
    // Going byte by byte is enough for UTF-8: every byte of a multi-byte character is 0x80 or
    // above, so none can match one of these five.
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string TextEscape::Json(std::string_view utf8) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(utf8.size() + 16);
    for (const char c : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the test below
        // 0x20.
        const auto b = static_cast<unsigned char>(c);
        if (c == '"') {
            out += "\\\"";
        } else if (c == '\\') {
            out += "\\\\";
        } else if (b < 0x20 || c == '<' || c == '>' || c == '&' || b == 0x7f) {
            out += "\\u00";
            out += hex[b >> 4];
            out += hex[b & 0xF];
        } else {
            out += c;
        }
    }
    return out;
}
