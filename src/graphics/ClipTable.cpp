// ClipTable: parsing of a clip file's header and table with every count, size and index checked
// before anything is built from it. Standard library only.
#include "ClipTable.h"

#include <bit>
#include <cmath>
#include <cstring>

namespace {

static_assert(std::endian::native == std::endian::little, "clip files are read as little-endian");

constexpr int32_t clipMagic = 137;
constexpr int64_t headerBytes = 32;
constexpr int64_t entryBytes = 12;
constexpr int64_t frameBytes = 32;

template <typename T> T Load(const uint8_t* p) {
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// A frame position as the reader places it: truncated toward zero, and only when it is a number
// within reach of the screen.
bool Coordinate(double value, int32_t& out) {
    if (!std::isfinite(value) || std::fabs(value) > ClipTable::maxCoordinate) return false;
    out = int32_t(value);
    return true;
}

} // namespace

bool ClipTable::Read(std::istream& stream, int64_t length) {
    entries.clear();
    frames.clear();
    bitmapCount = 0;
    uint8_t header[headerBytes];
    if (length < headerBytes || !stream.read(reinterpret_cast<char*>(header), headerBytes))
        return false;
    if (Load<int32_t>(header) != clipMagic) return false;
    const float rate = Load<float>(header + 20);
    // NaN fails both comparisons.
    if (!(rate >= 0.0f && rate <= maxFrameRate)) return false;
    frameRate = int32_t(rate);

    const int32_t tableSize = Load<int32_t>(header + 8);
    const int32_t imageCount = Load<int32_t>(header + 24);
    const int32_t frameCount = Load<int32_t>(header + 28);
    if (tableSize < 0 || tableSize > length - headerBytes || imageCount < 0 || frameCount < 0 ||
        int64_t(imageCount) * entryBytes > tableSize)
        return false;
    std::vector<uint8_t> table(static_cast<size_t>(tableSize), 0);
    if (!stream.read(reinterpret_cast<char*>(table.data()), tableSize)) return false;

    const uint8_t* at = table.data();
    const uint8_t* const end = table.data() + table.size();
    for (int32_t i = 0; i < imageCount; ++i, at += entryBytes) {
        ClipImageEntry entry{Load<int32_t>(at), Load<int32_t>(at + 4), Load<int32_t>(at + 8)};
        if (entry.IsBitmap()) ++bitmapCount;
        entries.push_back(entry);
    }
    // Frame records are walked only as far as the table backs them, so a lying frame count
    // allocates nothing.
    for (int32_t i = 0; i < frameCount; ++i) {
        if (end - at < frameBytes) return false;
        ClipFrameRecord frame;
        if (!Coordinate(Load<double>(at), frame.x) || !Coordinate(Load<double>(at + 8), frame.y) ||
            !Coordinate(Load<double>(at + 16), frame.z))
            return false;
        frame.image = Load<int16_t>(at + 24);
        const uint16_t commandCount = Load<uint16_t>(at + 26);
        at += frameBytes;
        if (frame.image < 0 || frame.image >= bitmapCount) return false;
        if ((end - at) / 4 < commandCount) return false;
        frame.commands.resize(commandCount);
        for (uint16_t c = 0; c < commandCount; ++c, at += 4)
            frame.commands[c] = Load<int32_t>(at);
        frames.push_back(std::move(frame));
    }
    return true;
}
