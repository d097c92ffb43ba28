// ClipFileCheck: a strict, independent reader of clip files for the tests, written from the file
// layout alone (it shares no code with the writer). Standard library only.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class ClipFileCheck {
  public:
    struct Image {
        std::int32_t kind = 0;
        std::int32_t width = 0;
        std::int32_t height = 0; // as stored: positive bottom row first, negative top row first
        std::int32_t colourKey = 0;
        std::array<std::uint8_t, 3> channelBits{};
        std::int32_t stride = 0;
        std::vector<std::uint8_t> stored; // the rows exactly as stored, padding included

        std::int32_t Rows() const { return height < 0 ? -height : height; }
        // Low 24 bits of the pixel at (column, row), row 0 being the top row (24 bpp only).
        std::int32_t PixelAt(int column, int row) const;
    };

    struct Frame {
        double x = 0, y = 0, z = 0;
        std::int16_t image = 0;
        std::vector<std::int32_t> commands;
    };

    float frameRate = 0;
    std::vector<Image> images; // every entry, in table order, whatever its kind
    std::vector<Frame> frames;

    // Images of kind 1 in table order: what frame image indices refer to.
    std::vector<const Image*> Bitmaps() const;

    // Parses and checks the whole file; on failure returns nothing and says why in error.
    // Checked: header size and magic, table size against the declared counts, entries inside the
    // file and outside header and table, record sizes against width, height and stride, zero row
    // padding, known channel bit counts, frame image indices inside the bitmap list, and commands
    // 3 and 4 carrying their argument.
    static std::optional<ClipFileCheck> Parse(const std::vector<std::uint8_t>& bytes,
                                              std::string& error);
    static std::optional<ClipFileCheck> ParseFile(const std::string& path, std::string& error);
};
