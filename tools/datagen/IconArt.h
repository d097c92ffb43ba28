// IconArt: the game's icon, four glossy squares, drawn at any size: the 64 x 64 window icon as a
// 32-bit BMP with an alpha channel, and the desktop's icons as PNG files in the hicolor sizes
// plus a scalable SVG and a one-colour symbolic SVG. Writes only the files it is given.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

class IconArt {
  public:
    // The window icon's size, and the design's own size: every other size is this one scaled.
    static constexpr int Size = 64;
    // The sizes of the desktop icons in pixels.
    static constexpr int DesktopSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};
    // The side of the symbolic icon, the size panels and menus draw it at.
    static constexpr int SymbolicSize = 16;

    // Draws the icon into the square (0, 0) to (size, size) of cr, leaving the rest untouched.
    static void Draw(cairo_t* cr, double size);

    // Straight (not premultiplied) blue, green, red, alpha bytes of a size x size picture, top
    // row first.
    static std::vector<std::uint8_t> Pixels(int size = Size);

    // A BMP with a 108-byte header, bit-field masks for red, green, blue and alpha, rows bottom
    // row first: the form SDL_LoadBMP reads with its alpha channel.
    static std::vector<std::uint8_t> Bmp();

    static bool Write(const std::string& path);
    static bool WritePng(const std::string& path, int size);
    static bool WriteSvg(const std::string& path);
    // The symbolic form: the four squares as plain shapes in one colour, which the desktop
    // recolours to match its theme.
    static bool WriteSymbolicSvg(const std::string& path);

    // The desktop icons below folder in the icon theme's layout:
    // hicolor/<n>x<n>/apps/<name>.png for every desktop size, hicolor/scalable/apps/<name>.svg and
    // hicolor/symbolic/apps/<name>-symbolic.svg.
    static bool WriteDesktopIcons(const std::string& folder, const std::string& name);
};
