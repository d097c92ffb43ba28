// TextEscape, the conversions every shown value passes through: the game's Windows-1252 names to
// UTF-8, and escaping for HTML and JSON. Pure functions over bytes.
#pragma once

#include <string>
#include <string_view>

class TextEscape {
  public:
    // Each byte as the Windows-1252 character it stands for, in UTF-8; the five bytes that code
    // page leaves unassigned become U+FFFD.
    static std::string Utf8FromWindows1252(std::string_view bytes);

    // Text and attribute values for HTML: & < > " ' become character references.
    static std::string Html(std::string_view utf8);

    // The inside of a JSON string: quote, backslash and control characters escaped, and < > &
    // as \u escapes so that the text stays inert inside an HTML page too.
    static std::string Json(std::string_view utf8);
};
