// Fonts described by the fields of a text style, measuring UTF-8 or Windows-1252 text and drawing
// it anti-aliased into a 24-bit bottom-up BGR buffer. Only PlatformText.cpp sees FreeType and
// fontconfig.
#pragma once

#include "PixelView.h"
#include "tagRECT.h"

#include <cstdint>
#include <string>
#include <string_view>

class PlatformText {
  public:
    // A font and its colour, field for field as the engine's text style.
    struct Style {
        // Family name; zero-terminated unless all 20 bytes are used.
        char face[20] = "Arial";
        std::uint32_t colour = 0; // 0x00BBGGRR
        // > 0: cell height (ascent + descent); < 0: em size; 0: a 16-pixel cell. Heights and
        // widths beyond 1024 pixels are cut to 1024.
        std::int32_t height = 32;
        std::int32_t width = 0;       // average character width; 0 = natural
        std::int32_t escapement = 0;  // tenths of a degree; not supported, text is horizontal
        std::int32_t orientation = 0; // tenths of a degree; not supported
        std::int32_t weight = 0;      // OpenType weight: 0 = default (400), 400 normal, 700 bold
        std::uint8_t italic = 0;      // non-zero: italic
        std::uint8_t underline = 0;   // non-zero: underlined
        // Non-zero: every byte is one Windows-1252 character (the names players type); zero: the
        // text is UTF-8, and a byte that begins no well-formed sequence is its Windows-1252
        // character.
        std::uint8_t windows1252 = 0;
        // How much of the characters Draw lays over what lies under them: 255 all (opaque), 0
        // nothing; a fading text passes a level in between.
        std::uint8_t opacity = 255;
    };

    struct Size {
        int width = 0;
        int height = 0;
    };

    // What a style resolves to; height is the cell height, ascent + descent == height.
    struct Metrics {
        int height = 0;
        int ascent = 0;
        int descent = 0;
        int averageCharWidth = 0;
        std::string family; // the family fontconfig chose, e.g. "Liberation Sans" for "Arial"
        std::string file;
    };

    // Size of the whole text: the sum of the characters' advances (no kerning) and the cell
    // height. An empty text is 0 wide and one cell high. {0, 0} when no font can be loaded.
    static Size Measure(std::string_view text, const Style& style);
    static int Width(std::string_view text, const Style& style) {
        return Measure(text, style).width;
    }
    static int Height(std::string_view text, const Style& style) {
        return Measure(text, style).height;
    }

    // Draws the text in the style's colour with its cell's top-left corner at (x, y), keeping
    // the pixels under it (transparent background). Only pixels inside clip and the surface
    // change. Returns the measured width (also when all of it is clipped away), 0 when no font
    // can be loaded.
    static int Draw(const PixelView& surface, std::string_view text, const Style& style, int x,
                    int y, const tagRECT& clip);

    // As Draw, but first fills the text's cell (measured width by cell height) with
    // backgroundColour, then draws the characters in textColour; style.colour is not used.
    static int DrawOpaque(const PixelView& surface, std::string_view text, const Style& style,
                          int x, int y, const tagRECT& clip, std::uint32_t textColour,
                          std::uint32_t backgroundColour);

    // The resolved font of a style; height 0 when no font can be loaded.
    static Metrics FontMetrics(const Style& style);

    // Drops every cached font and glyph. Later calls give the same results, only slower.
    static void ClearCache();
};
