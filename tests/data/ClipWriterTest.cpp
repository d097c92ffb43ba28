// Tests of ClipWriter: exact bytes of small clips, row order and padding, image kinds, rejected
// inputs, and round trips through the independent ClipFileCheck reader.
#include "ClipFileCheck.h"
#include "ClipWriter.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Builds small clips in memory with ClipWriter and checks them in two ways: at fixed byte offsets,
// read with the small helpers here, and by parsing them with ClipFileCheck. A clip is filled with
// images first, because AddImage returns the index that AddFrame takes, then with frames, and is
// then turned into bytes or a file. Comparing raw bytes pins the layout itself, while the round
// trips show that images, frames and commands survive together. Further tests cover what the
// writer refuses and what it lets through unchecked so that broken clips can be built.
std::int32_t Int32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    // The value is put together from the lowest byte up, whatever the byte order of the host. The
    // top byte is widened to unsigned first, so that a value of 128 or more is not shifted into
    // the sign bit of an int. The index is not checked, so the caller must know that four bytes
    // exist.
    return static_cast<std::int32_t>(bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
                                     (std::uint32_t{bytes[at + 3]} << 24));
}

double Float64At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    double value;
    // Copying the bytes avoids a misaligned read, as doubles sit at offsets such as 44 and 52.
    // Unlike Int32At it takes the byte order of the host, so it relies on a little-endian one.
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

float Float32At(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    float value;
    std::memcpy(&value, bytes.data() + at, sizeof value);
    return value;
}

// A 2 x 2 picture, top row first: (1,2,3) (4,5,6) / (7,8,9) (10,11,12).
std::vector<std::uint8_t> TwoByTwo() {
    // The first byte of a pixel is its lowest eight bits, so the bytes 1, 2, 3 read back as
    // 0x030201, the colour key used below.
    return {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
}

} // namespace

TEST(ClipWriter, WritesHeaderTableAndBottomUpRecordByteForByte) {
    ClipWriter clip(2.5f);
    ClipWriter::Image image = ClipWriter::Image::Bgr24(2, 2, TwoByTwo(), 0x030201);
    image.padByte = 0xee; // makes the padding visible in the bytes
    ASSERT_EQ(clip.AddImage(image), 0);
    // The depth, 7, comes last in the call but is stored directly after x and y. In the command
    // list 3 takes an argument, so {3, 0} is one command filling two stored values.
    clip.AddFrame(0, -1.5, 3, {3, 0}, 7);
    clip.AddFrame(0, 2);
    const std::vector<std::uint8_t> bytes = clip.Bytes();

    // One image entry takes 12 bytes, the first frame 32 plus two commands of 4, and the second
    // frame 32, which makes 84. After the 32-byte header the image record starts at 116, and the
    // file ends at 116 + 16 + 16 = 148.
    const std::int32_t tableSize = 12 + (32 + 8) + 32;
    const std::int32_t recordAt = 32 + tableSize;
    const std::int32_t stride = 8; // 6 bytes of pixels padded to a multiple of 4
    // This has to stop the test when it fails, because the reads below use offsets without a
    // bounds check.
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(recordAt + 16 + 2 * stride));
    EXPECT_EQ(Int32At(bytes, 0), 137);
    EXPECT_EQ(Int32At(bytes, 8), tableSize);
    EXPECT_FLOAT_EQ(Float32At(bytes, 20), 2.5f);
    EXPECT_EQ(Int32At(bytes, 24), 1);
    EXPECT_EQ(Int32At(bytes, 28), 2);
    // Image entry: offset, size, kind.
    EXPECT_EQ(Int32At(bytes, 32), recordAt);
    EXPECT_EQ(Int32At(bytes, 36), 16 + 2 * stride);
    EXPECT_EQ(Int32At(bytes, 40), 1);
    // First frame record with its two commands.
    EXPECT_EQ(Float64At(bytes, 44), -1.5);
    EXPECT_EQ(Float64At(bytes, 52), 3.0);
    EXPECT_EQ(Float64At(bytes, 60), 7.0);
    // The first frame record starts at 44: three doubles fill 24 bytes, then come the 16-bit image
    // index at 68 and the 16-bit command count at 70. The commands start 32 bytes into the record,
    // at 76.
    EXPECT_EQ(bytes[68] | (bytes[69] << 8), 0);
    EXPECT_EQ(bytes[70] | (bytes[71] << 8), 2);
    EXPECT_EQ(Int32At(bytes, 76), 3);
    EXPECT_EQ(Int32At(bytes, 80), 0);
    // Second frame record follows the last command directly.
    EXPECT_EQ(Float64At(bytes, 84), 2.0);
    EXPECT_EQ(bytes[110] | (bytes[111] << 8), 0);
    // Image record: width, positive height (bottom row first), key, channel bits.
    EXPECT_EQ(Int32At(bytes, recordAt), 2);
    EXPECT_EQ(Int32At(bytes, recordAt + 4), 2);
    EXPECT_EQ(Int32At(bytes, recordAt + 8), 0x030201);
    EXPECT_EQ(bytes[recordAt + 12], 8);
    EXPECT_EQ(bytes[recordAt + 13], 8);
    EXPECT_EQ(bytes[recordAt + 14], 8);
    const std::vector<std::uint8_t> rows(bytes.begin() + recordAt + 16, bytes.end());
    // The bottom row, 7 to 12, is stored first. Both rows end in two pad bytes, which bring 6
    // bytes up to the stride of 8.
    const std::vector<std::uint8_t> expected{7, 8, 9, 10, 11, 12, 0xee, 0xee,
                                             1, 2, 3, 4,  5,  6,  0xee, 0xee};
    EXPECT_EQ(rows, expected);
}

TEST(ClipWriter, TopRowFirstKeepsRowOrderAndNegatesHeight) {
    ClipWriter clip;
    ClipWriter::Image image = ClipWriter::Image::Bgr24(2, 2, TwoByTwo(), 0);
    image.topRowFirst = true;
    ASSERT_EQ(clip.AddImage(image), 0);
    clip.AddFrame(0);
    std::string error;
    const auto parsed = ClipFileCheck::Parse(clip.Bytes(), error);
    ASSERT_TRUE(parsed) << error;
    const ClipFileCheck::Image& stored = parsed->images[0];
    // The sign of the stored height is what tells a reader the row order, so the number of rows is
    // its absolute value.
    EXPECT_EQ(stored.height, -2);
    EXPECT_EQ(stored.PixelAt(0, 0), 0x030201);
    EXPECT_EQ(stored.PixelAt(1, 1), 0x0c0b0a);

    // The same picture in the default bottom-up order must read back with identical pixels, which
    // shows that topRowFirst changes the storage and not the image.
    ClipWriter bottomUp;
    bottomUp.AddImage(ClipWriter::Image::Bgr24(2, 2, TwoByTwo(), 0));
    bottomUp.AddFrame(0);
    const auto other = ClipFileCheck::Parse(bottomUp.Bytes(), error);
    ASSERT_TRUE(other) << error;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 2; ++column)
            EXPECT_EQ(other->images[0].PixelAt(column, row), stored.PixelAt(column, row));
}

TEST(ClipWriter, FilledImagesAndLayoutConstantsMatchTheFile) {
    ClipWriter clip(4);
    ASSERT_EQ(clip.AddImage(ClipWriter::Image::Filled(3, 2, 0x112233, 0x112233)), 0);
    clip.AddFrame(0, 0, 0, {1});
    const std::vector<std::uint8_t> bytes = clip.Bytes();
    // The final 4 is the single command of the frame. With the sizes from the byte test this is 32
    // + 12 + 32 + 4 = 80.
    const std::size_t recordAt =
        ClipWriter::HeaderSize + ClipWriter::EntrySize + ClipWriter::FrameRecordSize + 4;
    EXPECT_EQ(Int32At(bytes, ClipWriter::HeaderSize), static_cast<std::int32_t>(recordAt));
    EXPECT_EQ(Int32At(bytes, recordAt + 8), 0x112233);
    std::string error;
    const auto parsed = ClipFileCheck::Parse(bytes, error);
    ASSERT_TRUE(parsed) << error;
    for (int row = 0; row < 2; ++row)
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(parsed->images[0].PixelAt(column, row), 0x112233);
    // Three pixels take 9 bytes, padded to a stride of 12, and there are two such rows after the
    // image header.
    EXPECT_EQ(bytes.size(), recordAt + ClipWriter::ImageHeaderSize + 2 * 12);
}

TEST(ClipWriter, OnlyBitmapEntriesTakeAFrameIndex) {
    ClipWriter clip(12);
    ClipWriter::Image other = ClipWriter::Image::Bgr24(1, 1, {9, 9, 9}, 0);
    other.kind = 2;
    // Here -1 does not mean refused: the image is stored, as the table of three entries below
    // shows, but it gets no index a frame could use. The next bitmap therefore still gets index 0.
    EXPECT_EQ(clip.AddImage(other), -1);
    EXPECT_EQ(clip.AddImage(ClipWriter::Image::Bgr24(1, 1, {1, 1, 1}, 0)), 0);
    // Only the low 16 bits of the kind count.
    ClipWriter::Image highKind = ClipWriter::Image::Bgr24(1, 1, {2, 2, 2}, 0);
    // The low 16 bits of 0x10001 are 1, the bitmap kind, so the image counts as a bitmap and takes
    // the next index.
    highKind.kind = 0x10001;
    EXPECT_EQ(clip.AddImage(highKind), 1);
    clip.AddFrame(1);
    std::string error;
    const auto parsed = ClipFileCheck::Parse(clip.Bytes(), error);
    ASSERT_TRUE(parsed) << error;
    ASSERT_EQ(parsed->images.size(), 3u);
    ASSERT_EQ(parsed->Bitmaps().size(), 2u);
    // Index 1 among the bitmaps is the third entry of the table, because the entry of kind 2 is
    // passed over.
    EXPECT_EQ(parsed->Bitmaps()[1]->PixelAt(0, 0), 0x020202);
}

TEST(ClipWriter, RejectsImagesItCannotStore) {
    struct Case {
        const char* what;
        ClipWriter::Image image;
    };
    // A row of 17 pixels at 15 bits has 255 bits, which round up to 256, or 32 bytes, while its
    // pixels of two bytes each need 34. The byte count matches width and rows, so only the
    // comparison with the stride can catch it.
    ClipWriter::Image fifteenBitsTooWide;
    fifteenBitsTooWide.width = 17; // 34 bytes of pixels, but a 15-bit row of 17 has stride 32
    fifteenBitsTooWide.rows = 1;
    fifteenBitsTooWide.channelBits = {5, 5, 5};
    fifteenBitsTooWide.pixels.assign(34, 0);
    const Case cases[] = {
        {"too few pixel bytes", ClipWriter::Image::Bgr24(2, 2, {1, 2, 3}, 0)},
        {"too many pixel bytes", ClipWriter::Image::Bgr24(1, 1, {1, 2, 3, 4}, 0)},
        {"negative width", ClipWriter::Image::Bgr24(-1, 1, {}, 0)},
        {"negative rows", ClipWriter::Image::Bgr24(1, -1, {}, 0)},
        {"row wider than its stride", fifteenBitsTooWide},
    };
    for (const Case& c : cases) {
        ClipWriter clip;
        EXPECT_EQ(clip.AddImage(c.image), -1) << c.what;
        // A refused image must leave the clip as it was, or later images would get shifted
        // indices.
        EXPECT_EQ(clip.ImageCount(), 0) << c.what;
    }
}

TEST(ClipWriter, RoundTripsMixedImagesFramesAndCommands) {
    ClipWriter clip(2.9f);
    ClipWriter::Image wide = ClipWriter::Image::Bgr24(3, 2, std::vector<std::uint8_t>(18, 0x40), 7);
    ClipWriter::Image word;
    word.width = 3;
    word.rows = 1;
    word.channelBits = {5, 6, 5};
    // Read as 16-bit values with the low byte first, these are 0x001f, 0x07e0 and 0xf800: each
    // pixel fills one of the 5, 6 and 5 bit channels and leaves the others at zero.
    word.pixels = {0x1f, 0x00, 0xe0, 0x07, 0x00, 0xf8};
    word.topRowFirst = true;
    ClipWriter::Image quad;
    quad.width = 1;
    quad.rows = 3;
    quad.channelBits = {8, 8, 8};
    quad.pixels = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    ASSERT_EQ(clip.AddImage(wide), 0);
    ASSERT_EQ(clip.AddImage(word), 1);
    ASSERT_EQ(clip.AddImage(quad), 2);
    clip.AddFrame(2, 0.5, -1.5, {1}, 2);
    // Command 4 takes the 0 as its argument and 2 is a command of its own, so a reader that
    // ignored arguments would split the list differently. The last frame, without commands, checks
    // that an empty list stays empty.
    clip.AddFrame(0, 0, 0, {4, 0, 2});
    clip.AddFrame(0, 0, 0, {3, 1});
    clip.AddFrame(1);

    std::string error;
    const auto parsed = ClipFileCheck::Parse(clip.Bytes(), error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_FLOAT_EQ(parsed->frameRate, 2.9f);
    ASSERT_EQ(parsed->images.size(), 3u);
    // The three images pad differently: 9 bytes to 12, 6 to 8 and 3 to 4.
    EXPECT_EQ(parsed->images[0].stride, 12);
    EXPECT_EQ(parsed->images[0].colourKey, 7);
    EXPECT_EQ(parsed->images[1].stride, 8);
    EXPECT_EQ(parsed->images[1].height, -1);
    EXPECT_EQ(parsed->images[2].stride, 4);
    ASSERT_EQ(parsed->frames.size(), 4u);
    EXPECT_EQ(parsed->frames[0].x, 0.5);
    EXPECT_EQ(parsed->frames[0].y, -1.5);
    EXPECT_EQ(parsed->frames[0].image, 2);
    EXPECT_EQ(parsed->frames[1].commands, (std::vector<std::int32_t>{4, 0, 2}));
    EXPECT_EQ(parsed->frames[2].commands, (std::vector<std::int32_t>{3, 1}));
    EXPECT_TRUE(parsed->frames[3].commands.empty());
}

TEST(ClipWriter, RawRecordsAndOutOfRangeIndicesAreWrittenAsGiven) {
    // Readers must reject these; the writer lets fixtures build them.
    ClipWriter clip;
    clip.AddRawImage(std::vector<std::uint8_t>(16, 0));
    // The clip holds a single image, so index 5 points at nothing. AddFrame does not check it, and
    // the refusal comes from the reader.
    clip.AddFrame(5);
    const std::vector<std::uint8_t> bytes = clip.Bytes();
    EXPECT_EQ(Int32At(bytes, 36), 16);
    std::string error;
    EXPECT_FALSE(ClipFileCheck::Parse(bytes, error));

    ClipWriter declared;
    // The last argument replaces the size written in the table: 1000 is declared for a record of
    // 20 bytes, which gives a clip whose entry runs past the end of the file.
    declared.AddRawImage(std::vector<std::uint8_t>(20, 0), 1, 1000);
    EXPECT_EQ(Int32At(declared.Bytes(), 36), 1000);
}

TEST(ClipWriter, WriteFileStoresTheBytesAndFailsCleanly) {
    // The scratch object has to stay alive for the whole test, since the paths below lie in its
    // folder.
    const ScratchFolder scratch("clipwriter");
    const std::filesystem::path folder = scratch.path;
    ClipWriter clip(12);
    clip.AddImage(ClipWriter::Image::Bgr24(1, 1, {1, 2, 3}, 0));
    clip.AddFrame(0);
    const std::string path = (folder / "one.clp").string();
    ASSERT_TRUE(clip.WriteFile(path));
    std::ifstream file(path, std::ios::binary);
    // The extra parentheses around the first iterator keep the line from being parsed as a
    // function declaration. These iterators hand over raw bytes and do not skip white space.
    const std::vector<std::uint8_t> stored((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    EXPECT_EQ(stored, clip.Bytes());
    EXPECT_FALSE(std::filesystem::exists(path + ".part"));

    const std::string missing = (folder / "no such folder" / "two.clp").string();
    // WriteFile does not create the missing parent folder. It reports the failure by returning
    // false and leaves no file behind.
    EXPECT_FALSE(clip.WriteFile(missing));
    EXPECT_FALSE(std::filesystem::exists(missing));
}
