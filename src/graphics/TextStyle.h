// The font and colour description that text drawables keep and the window's text operations read.
// Plain value type; touches nothing.
#pragma once

#include <cstdint>

struct TextStyle {
    char face[20] = "Arial"; // zero-terminated face name
    uint32_t colour = 0;     // 0x00BBGGRR
    int32_t height = 32;     // cell height in pixels (ascender plus descender)
    int32_t width = 0;       // average character width, 0 for the natural width
    int32_t escapement = 0;  // tenths of a degree
    int32_t orientation = 0; // tenths of a degree
    int32_t weight = 0;      // 0 default, 400 normal, 700 bold
    uint8_t italic = 0;
    uint8_t underline = 0;
    // Non-zero: the text's bytes are Windows-1252 characters (the names players type and the score
    // table keeps); zero: UTF-8, the encoding of every other text the game shows.
    uint8_t windows1252 = 0;
    // How much of the characters covers what lies under them: 255 opaque, 0 nothing. OText draws
    // with this share of its own opacity, 255 less its blend factor (alpha).
    uint8_t opacity = 255;
};
