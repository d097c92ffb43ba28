// ClipFileCheck: parses clip files field by field from raw bytes and reports the first fault.
// Standard library only; reads only the file it is given.
#include "ClipFileCheck.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// Parse() reads the header, then the table of image entries and frames, then the image records,
// and last checks the frames' references, stopping at the first fault. Cursor does the reading: it
// takes little-endian values from a byte vector it only refers to, moving forward with each read.
// Its reads check no bounds, so the parser has to prove that the bytes exist before it calls them.
class Cursor {
  public:
    Cursor(const std::vector<std::uint8_t>& bytes, std::size_t at) : bytes(bytes), at(at) {}
    // The position is compared first, because the unsigned subtraction would wrap round if it were
    // past the end.
    bool Has(std::size_t n) const { return at <= bytes.size() && bytes.size() - at >= n; }
    std::uint32_t U32() {
        std::uint32_t v = 0;
        // Building the value byte by byte gives the same result on any host byte order. The
        // widening before the shift keeps the top byte out of a signed int's sign bit.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{bytes[at + i]} << (8 * i);
        at += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    std::uint16_t U16() {
        const auto v = static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8));
        at += 2;
        return v;
    }
    double F64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= std::uint64_t{bytes[at + i]} << (8 * i);
        at += 8;
        double d;
        // Copies the bit pattern into the double; a pointer cast would break the aliasing rules.
        std::memcpy(&d, &v, sizeof d);
        return d;
    }
    float F32() {
        const std::uint32_t v = U32();
        float f;
        std::memcpy(&f, &v, sizeof f);
        return f;
    }
    std::uint8_t U8() { return bytes[at++]; }
    std::size_t Position() const { return at; }

  private:
    const std::vector<std::uint8_t>& bytes;
    std::size_t at;
};

} // namespace

std::int32_t ClipFileCheck::Image::PixelAt(int column, int row) const {
    // A positive height means that rows are stored bottom first: with 4 rows, row 0 is stored row
    // 3. A negative height means top first.
    const int storedRow = height < 0 ? row : Rows() - 1 - row;
    // Steps three bytes per pixel, so this is meant for 24-bit images; column and row are not
    // checked.
    const std::size_t at = static_cast<std::size_t>(storedRow) * stride + column * 3;
    return stored[at] | (stored[at + 1] << 8) | (stored[at + 2] << 16);
}

// Frames number their images within this filtered list, not within images. With kinds 1, 2, 1,
// frame image 1 is the third record. The pointers lead into images and hold only while that vector
// is unchanged.
std::vector<const ClipFileCheck::Image*> ClipFileCheck::Bitmaps() const {
    std::vector<const Image*> bitmaps;
    for (const Image& image : images)
        if ((image.kind & 0xffff) == 1) bitmaps.push_back(&image);
    return bitmaps;
}

std::optional<ClipFileCheck> ClipFileCheck::Parse(const std::vector<std::uint8_t>& bytes,
                                                  std::string& error) {
    ClipFileCheck clip;
    Cursor header(bytes, 0);
    // The comma expression stores the message and then returns nullopt. This one check covers the
    // eight 4-byte reads of the header.
    if (!header.Has(32)) return error = "shorter than the 32-byte header", std::nullopt;
    if (header.I32() != 137) return error = "magic is not 137", std::nullopt;
    // The value is not used, but it must be read to bring the cursor to the next field.
    header.U32();
    const std::int32_t tableSize = header.I32();
    header.U32();
    header.U32();
    clip.frameRate = header.F32();
    const std::int32_t imageCount = header.I32();
    const std::int32_t frameCount = header.I32();
    // Negative values must be refused before the table size is converted to an unsigned type,
    // where they would turn huge.
    if (imageCount < 0 || frameCount < 0 || tableSize < 0)
        return error = "negative count or table size", std::nullopt;
    const std::size_t tableEnd = 32 + static_cast<std::size_t>(tableSize);
    if (tableEnd > bytes.size()) return error = "table runs past the end", std::nullopt;

    Cursor table(bytes, 32);
    struct Entry {
        std::int32_t offset, size, kind;
    };
    std::vector<Entry> entries;
    for (std::int32_t i = 0; i < imageCount; ++i) {
        if (table.Position() + 12 > tableEnd)
            return error = "entries overrun the table", std::nullopt;
        // Braces guarantee evaluation from left to right, so the three reads fill offset, size and
        // kind in file order.
        Entry entry{table.I32(), table.I32(), table.I32()};
        entries.push_back(entry);
    }
    for (std::int32_t i = 0; i < frameCount; ++i) {
        // The fixed part of a frame is three doubles, two 16-bit values and one 32-bit value: 24 +
        // 4 + 4 = 32 bytes.
        if (table.Position() + 32 > tableEnd)
            return error = "frames overrun the table", std::nullopt;
        Frame frame;
        frame.x = table.F64();
        frame.y = table.F64();
        frame.z = table.F64();
        // Read unsigned and then made signed, so 0xffff becomes -1 and is refused by the index
        // check further down.
        frame.image = static_cast<std::int16_t>(table.U16());
        const std::uint16_t commandCount = table.U16();
        table.U32();
        if (table.Position() + 4u * commandCount > tableEnd)
            return error = "commands overrun the table", std::nullopt;
        for (std::uint16_t c = 0; c < commandCount; ++c)
            frame.commands.push_back(table.I32());
        clip.frames.push_back(std::move(frame));
    }
    // Leftover bytes are a fault too. One image and one frame with two commands need exactly 12 +
    // 32 + 8 = 52 bytes of table.
    if (table.Position() != tableEnd)
        return error = "table size does not match its entries and frames", std::nullopt;

    for (const Entry& entry : entries) {
        // The first two tests rule out negative values, so the unsigned sum in the third is exact.
        // A size of 16 would hold the record's header and no pixels.
        if (entry.offset < static_cast<std::int64_t>(tableEnd) || entry.size <= 16 ||
            static_cast<std::uint64_t>(entry.offset) + static_cast<std::uint64_t>(entry.size) >
                bytes.size())
            return error = "image record outside the file or too small", std::nullopt;
        Cursor record(bytes, static_cast<std::size_t>(entry.offset));
        Image image;
        image.kind = entry.kind;
        image.width = record.I32();
        image.height = record.I32();
        image.colourKey = record.I32();
        for (auto& bits : image.channelBits)
            bits = record.U8();
        record.U8();
        const int bpp = image.channelBits[0] + image.channelBits[1] + image.channelBits[2];
        if (bpp != 15 && bpp != 16 && bpp != 24 && bpp != 32)
            return error = "unsupported channel bits", std::nullopt;
        // INT32_MIN has no positive counterpart, so it could not be turned into a row count.
        if (image.width <= 0 || image.height == 0 || image.height == INT32_MIN)
            return error = "empty or invalid image size", std::nullopt;
        // Rounds each row up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which gives
        // 16 bytes.
        image.stride = ((image.width * bpp + 31) / 32) * 4;
        if (image.stride % 4 != 0) return error = "stride not a multiple of 4", std::nullopt;
        if (static_cast<std::int64_t>(entry.size) !=
            16 + static_cast<std::int64_t>(image.stride) * image.Rows())
            return error = "record size does not match width, height and stride", std::nullopt;
        const auto first = bytes.begin() + entry.offset + 16;
        image.stored.assign(first, first + (entry.size - 16));
        // The bytes that hold pixels, with 15 bits taking two bytes. For 5 pixels of 24 bits that
        // is 15, leaving one padding byte in a stride of 16.
        const int rowBytes = image.width * ((bpp + 7) / 8);
        for (int row = 0; row < image.Rows(); ++row)
            for (int at = rowBytes; at < image.stride; ++at)
                if (image.stored[static_cast<std::size_t>(row) * image.stride + at] != 0)
                    return error = "row padding is not zero", std::nullopt;
        clip.images.push_back(std::move(image));
    }

    // Has to wait until all images are read, because frame indexes refer to the bitmaps alone.
    const std::size_t bitmapCount = clip.Bitmaps().size();
    for (const Frame& frame : clip.frames) {
        if (frame.image < 0 || static_cast<std::size_t>(frame.image) >= bitmapCount)
            return error = "frame image index outside the image list", std::nullopt;
        for (std::size_t c = 0; c < frame.commands.size(); ++c) {
            const std::int32_t command = frame.commands[c];
            if (command == 3 || command == 4) {
                if (c + 1 >= frame.commands.size())
                    return error = "jump command without its frame", std::nullopt;
                // Steps over the target so that it is not taken for a command: in the pair 3, 4
                // the 4 is a frame number, not a second jump.
                const std::int32_t target = frame.commands[++c];
                if (target < 0 || target >= frameCount)
                    return error = "jump to a frame that does not exist", std::nullopt;
            }
        }
    }
    return clip;
}

std::optional<ClipFileCheck> ClipFileCheck::ParseFile(const std::string& path, std::string& error) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return error = "cannot open " + path, std::nullopt;
    // The extra parentheses keep this from being read as a function declaration. An empty file
    // gives an empty vector, which Parse refuses as too short.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                    std::istreambuf_iterator<char>());
    return Parse(bytes, error);
}
