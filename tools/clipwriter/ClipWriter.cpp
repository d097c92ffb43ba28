// ClipWriter: serialises images and frames into the clip file layout described in ClipWriter.h.
// Standard library only; touches no file except the one WriteFile is given (and its temporary).
#include "ClipWriter.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace {

// Builds a clip file in memory and saves it. AddImage and AddRawImage turn each image into a
// finished record kept in entries, and Bytes later lays out header, table and records in one
// buffer, filling in each record's offset once its place is known. WriteFile saves that buffer
// under a temporary name and then renames it. The Put helpers append values low byte first
// whatever the host's byte order, while SetInt32 overwrites four bytes that must already be there.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void PutInt16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void PutFloat32(std::vector<std::uint8_t>& out, float value) {
    PutInt32(out, static_cast<std::int32_t>(std::bit_cast<std::uint32_t>(value)));
}

void PutFloat64(std::vector<std::uint8_t>& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (int shift = 0; shift < 64; shift += 8)
        out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void SetInt32(std::vector<std::uint8_t>& out, std::size_t at, std::int32_t value) {
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(bits >> (8 * i));
}

} // namespace

ClipWriter::Image ClipWriter::Image::Bgr24(std::int32_t width, std::int32_t rows,
                                           std::vector<std::uint8_t> bgr, std::int32_t colourKey) {
    Image image;
    image.width = width;
    image.rows = rows;
    image.colourKey = colourKey;
    image.pixels = std::move(bgr);
    return image;
}

ClipWriter::Image ClipWriter::Image::Filled(std::int32_t width, std::int32_t rows,
                                            std::int32_t pixel, std::int32_t colourKey) {
    std::vector<std::uint8_t> bgr;
    // A width or row count of zero or less leaves bgr empty. AddImage then accepts a zero size and
    // rejects a negative one.
    if (width > 0 && rows > 0) {
        bgr.reserve(static_cast<std::size_t>(width) * rows * 3);
        for (std::int64_t i = 0; i < std::int64_t{width} * rows; ++i) {
            // The low byte goes first: pixel 0xc0c0ff is stored as ff, c0, c0, which is blue 255,
            // green 192, red 192.
            bgr.push_back(static_cast<std::uint8_t>(pixel));
            bgr.push_back(static_cast<std::uint8_t>(pixel >> 8));
            bgr.push_back(static_cast<std::uint8_t>(pixel >> 16));
        }
    }
    return Bgr24(width, rows, std::move(bgr), colourKey);
}

int ClipWriter::AddImage(const Image& image) {
    if (image.width < 0 || image.rows < 0) return -1;
    const int bpp = image.BitsPerPixel();
    const std::int64_t rowBytes = std::int64_t{image.width} * image.BytesPerPixel();
    // Rounds a row up to whole 32-bit words. Three pixels at 24 bpp are 72 bits, so (72 + 31) / 32
    // = 3 words or 12 bytes, for 9 bytes of pixels.
    const std::int64_t stride64 = ((std::int64_t{image.width} * bpp + 31) / 32) * 4;
    // Pixels take whole bytes but the stride counts bits, so a row can outgrow it: 32 pixels of 5
    // + 5 + 5 bits need 64 bytes and the stride is 60. The unsigned padding count below would then
    // wrap around. The size limit keeps the record length within the entry's int32.
    if (rowBytes > stride64 || stride64 * image.rows > std::numeric_limits<std::int32_t>::max() / 2)
        return -1;
    if (static_cast<std::int64_t>(image.pixels.size()) != rowBytes * image.rows) return -1;
    const auto stride = static_cast<std::size_t>(stride64);

    std::vector<std::uint8_t> record;
    record.reserve(16 + stride * static_cast<std::size_t>(image.rows));
    PutInt32(record, image.width);
    PutInt32(record, image.topRowFirst ? -image.rows : image.rows);
    PutInt32(record, image.colourKey);
    for (std::uint8_t bits : image.channelBits)
        record.push_back(bits);
    // Fills the image header up to 16 bytes: three int32 values, three channel bytes and this one.
    record.push_back(0);
    for (std::int32_t stored = 0; stored < image.rows; ++stored) {
        // A positive height stores the bottom row first.
        const std::int32_t row = image.topRowFirst ? stored : image.rows - 1 - stored;
        const auto* first = image.pixels.data() + static_cast<std::size_t>(row) * rowBytes;
        record.insert(record.end(), first, first + rowBytes);
        record.insert(record.end(), stride - static_cast<std::size_t>(rowBytes), image.padByte);
    }
    // The braces evaluate left to right, so the size is read before the record is moved away.
    entries.push_back({image.kind, static_cast<std::int32_t>(record.size()), std::move(record)});
    // Only the low 16 bits decide, so kind 0x10001 still takes an index. Any other kind returns -1
    // with its entry already stored, unlike the returns above, which add nothing.
    if ((image.kind & 0xffff) != KindBitmap) return -1;
    return bitmapCount++;
}

void ClipWriter::AddRawImage(std::vector<std::uint8_t> record, std::int32_t kind,
                             std::int32_t declaredSize) {
    const auto size = declaredSize < 0 ? static_cast<std::int32_t>(record.size()) : declaredSize;
    // Raw bitmaps take an index as well, so a raw one added between two images gives those images
    // 0 and 2.
    if ((kind & 0xffff) == KindBitmap) ++bitmapCount;
    entries.push_back({kind, size, std::move(record)});
}

std::vector<std::uint8_t> ClipWriter::Bytes() const {
    // Counts the table alone, without the header or records. Two entries and one frame with one
    // command give 24 + 36 = 60 bytes, so the first record starts at 32 + 60 = 92.
    std::size_t tableSize = entries.size() * 12;
    for (const Frame& frame : frames)
        tableSize += 32 + 4 * frame.commands.size();

    std::vector<std::uint8_t> out;
    PutInt32(out, 137);
    PutInt32(out, 0);
    PutInt32(out, static_cast<std::int32_t>(tableSize));
    PutInt32(out, 0);
    PutInt32(out, 0);
    PutFloat32(out, frameRate);
    PutInt32(out, static_cast<std::int32_t>(entries.size()));
    PutInt32(out, static_cast<std::int32_t>(frames.size()));

    // Entries first with their offsets left open; the records follow the table.
    const std::size_t entriesAt = out.size();
    for (const Entry& entry : entries) {
        PutInt32(out, 0);
        PutInt32(out, entry.declaredSize);
        PutInt32(out, entry.kind);
    }
    for (const Frame& frame : frames) {
        PutFloat64(out, frame.x);
        PutFloat64(out, frame.y);
        PutFloat64(out, frame.z);
        PutInt16(out, static_cast<std::uint16_t>(frame.image));
        PutInt16(out, static_cast<std::uint16_t>(frame.commands.size()));
        PutInt32(out, 0);
        for (std::int32_t command : frame.commands)
            PutInt32(out, command);
    }
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // The current length is the record's offset from the start of the file, so it must be
        // taken before the record is appended.
        SetInt32(out, entriesAt + 12 * i, static_cast<std::int32_t>(out.size()));
        out.insert(out.end(), entries[i].record.begin(), entries[i].record.end());
    }
    return out;
}

bool ClipWriter::WriteFile(const std::string& path) const {
    const std::vector<std::uint8_t> bytes = Bytes();
    const std::string temporary = path + ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes buffered bytes, so a write error may show up only here. It must come
        // before the check and the rename.
        file.close();
        if (!file) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}
