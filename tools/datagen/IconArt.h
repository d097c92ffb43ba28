// IconArt: the window icon, a 64 x 64 picture of four squares written as a 32-bit BMP with an
// alpha channel. Writes only the file it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class IconArt {
  public:
    static constexpr int Size = 64;

    // Straight (not premultiplied) blue, green, red, alpha bytes, top row first.
    static std::vector<std::uint8_t> Pixels();

    // A BMP with a 108-byte header, bit-field masks for red, green, blue and alpha, rows bottom
    // row first: the form SDL_LoadBMP reads with its alpha channel.
    static std::vector<std::uint8_t> Bmp();

    static bool Write(const std::string& path);
};
