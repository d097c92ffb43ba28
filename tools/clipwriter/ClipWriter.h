// ClipWriter: builds clip files (images, frames, frame commands) byte for byte as OClip reads them.
// Standard library only; used by the data generator and by tests that need clip fixtures.
//
// Usage:
//
//     ClipWriter clip(12.0f);                                  // frame rate (frames per second)
//     ClipWriter::Image face = ClipWriter::Image::Bgr24(32, 32, bgrTopRowFirst, 0xc0c0ff);
//     int index = clip.AddImage(face);                         // index frames use; -1 on error
//     clip.AddFrame(index, 0, 0, {ClipWriter::CommandStop});  // image, x, y, commands
//     clip.AddFrame(index, 4, 1);                              // a second frame sharing the image
//     bool written = clip.WriteFile("data/CLP/sample.clp");    // or clip.Bytes()
//
// File layout written (all integers little-endian):
//   header, 32 bytes: int32 magic 137, 4 zero bytes, int32 tableSize, 8 zero bytes,
//                     float32 frameRate, int32 imageCount, int32 frameCount;
//   table at offset 32: imageCount entries {int32 offset, int32 size, int32 kind}, then
//                       frameCount records {float64 x, y, z, int16 image, uint16 commandCount,
//                       4 zero bytes, int32 commands[commandCount]};
//   image records, in entry order, right after the table: int32 width, int32 height (positive:
//                       bottom row first, negative: top row first), int32 colourKey, uint8 bits of
//                       the three channels, 1 zero byte, then the rows, each padded to
//                       stride = ((width * bpp + 31) / 32) * 4 bytes.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ClipWriter {
  public:
    // Frame commands understood by the clip player; an argument follows 3 and 4.
    static constexpr std::int32_t CommandStop = 1;
    static constexpr std::int32_t CommandRelease = 2;
    static constexpr std::int32_t CommandPlayFrom = 3;
    static constexpr std::int32_t CommandJumpAndStop = 4;

    // Fixed sizes of the layout, for tests that corrupt a file at a known place: the table starts
    // at HeaderSize, frame records follow imageCount * EntrySize bytes of entries, and each frame
    // record is FrameRecordSize bytes plus 4 per command.
    static constexpr std::size_t HeaderSize = 32;
    static constexpr std::size_t EntrySize = 12;
    static constexpr std::size_t FrameRecordSize = 32;
    static constexpr std::size_t ImageHeaderSize = 16;

    // The entry kind of a bitmap image; readers skip entries of any other kind.
    static constexpr std::int32_t KindBitmap = 1;

    // One image as the caller sees it: rows top row first, pixels packed without row padding.
    struct Image {
        std::int32_t width = 0;
        std::int32_t rows = 0;
        // false stores the rows bottom row first (positive height in the file), true top row first.
        bool topRowFirst = false;
        // Raw pixel value drawn as transparent: blue + 256 * green + 65536 * red at 24 bpp.
        std::int32_t colourKey = 0;
        std::array<std::uint8_t, 3> channelBits{8, 8, 8};
        std::int32_t kind = KindBitmap;
        // rows * width * BytesPerPixel() bytes, top row first (the writer flips and pads).
        std::vector<std::uint8_t> pixels;
        // Value of the padding bytes at the end of each stored row.
        std::uint8_t padByte = 0;

        // A 24-bit image from blue, green, red bytes, top row first.
        static Image Bgr24(std::int32_t width, std::int32_t rows, std::vector<std::uint8_t> bgr,
                           std::int32_t colourKey);
        // A 24-bit image of one colour; pixel is the raw value blue + 256 * green + 65536 * red.
        static Image Filled(std::int32_t width, std::int32_t rows, std::int32_t pixel,
                            std::int32_t colourKey);

        int BitsPerPixel() const { return channelBits[0] + channelBits[1] + channelBits[2]; }
        int BytesPerPixel() const { return (BitsPerPixel() + 7) / 8; }
    };

    // One frame: where it places which image, and the commands run after it was shown.
    struct Frame {
        double x = 0;
        double y = 0;
        double z = 0;
        // Index among the images of kind 1, in the order they were added; written as given.
        std::int16_t image = 0;
        std::vector<std::int32_t> commands;
    };

    explicit ClipWriter(float frameRate = 0.0f) : frameRate(frameRate) {}

    void SetFrameRate(float rate) { frameRate = rate; }

    // Appends an image entry and its record. Returns the index a frame uses to show the image
    // (its position among the entries of kind 1), or -1 when it is of another kind (such entries
    // take no index) or cannot be stored (negative size, pixel bytes that do not match the size,
    // or rows wider than the stride of its bit count).
    int AddImage(const Image& image);

    // Appends an entry whose record is given as raw bytes, for files a reader must reject or skip.
    // declaredSize < 0 writes the record's real length into the entry.
    void AddRawImage(std::vector<std::uint8_t> record, std::int32_t kind = KindBitmap,
                     std::int32_t declaredSize = -1);

    void AddFrame(const Frame& frame) { frames.push_back(frame); }
    void AddFrame(int image, double x = 0, double y = 0, std::vector<std::int32_t> commands = {},
                  double z = 0) {
        frames.push_back({x, y, z, static_cast<std::int16_t>(image), std::move(commands)});
    }

    int ImageCount() const { return static_cast<int>(entries.size()); }
    int FrameCount() const { return static_cast<int>(frames.size()); }

    // The whole file. The same calls always give the same bytes.
    std::vector<std::uint8_t> Bytes() const;

    // Writes the file through a temporary file beside it, so a failed write leaves no half file.
    bool WriteFile(const std::string& path) const;

    // Bytes per stored row, as the reader computes it.
    static std::int32_t Stride(std::int32_t width, int bitsPerPixel) {
        return ((width * bitsPerPixel + 31) / 32) * 4;
    }

  private:
    struct Entry {
        std::int32_t kind;
        std::int32_t declaredSize;
        std::vector<std::uint8_t> record;
    };

    float frameRate;
    std::vector<Entry> entries;
    std::vector<Frame> frames;
    int bitmapCount = 0;
};
