// ClipTable: the header and table of a clip file (frame rate, image entries, frame records with
// their commands), read and checked against the bytes actually present. Standard library only.
#pragma once

#include <cstdint>
#include <istream>
#include <vector>

// Where an image record lies in the file and what kind it is (1: a bitmap).
struct ClipImageEntry {
    int32_t offset = 0;
    int32_t size = 0;
    int32_t kind = 0;
    bool IsBitmap() const { return (kind & 0xFFFF) == 1; }
};

// One frame: its position (already truncated toward zero), the image it shows among the bitmap
// entries, and the commands run after it was shown.
struct ClipFrameRecord {
    int32_t x = 0, y = 0, z = 0;
    int32_t image = 0;
    std::vector<int32_t> commands;
};

class ClipTable {
  public:
    // The largest distance from the origin a frame may be placed at; keeps every sum of positions
    // and sizes far from the limits of 32-bit arithmetic.
    static constexpr double maxCoordinate = 1 << 20;
    // The highest frame rate a file may ask for, in frames per second.
    static constexpr float maxFrameRate = 1000.0f;

    // Reads the 32-byte header and the table at the stream's position, given the bytes from there
    // to the stream's end. false for a wrong magic, a short read, or counts, sizes, positions or
    // image indices that the file does not back up. frameRate is set once the magic was right.
    bool Read(std::istream& stream, int64_t length);

    int32_t frameRate = -1; // -1 until a header with the right magic and a usable rate was read
    std::vector<ClipImageEntry> entries;
    std::vector<ClipFrameRecord> frames;
    int32_t bitmapCount = 0; // entries of kind 1
};
