// Tests of OBitmap: image records, BMP files, blank images, the first-pixel key, clones sharing
// pixels and the change reports of the visibility bracket.
#include "FileBytes.h"
#include "GraphicsTestSupport.h"
#include "OBitmap.h"
#include "OClip.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

// An image record: width, height, key, channel bits, then rows of stride bytes numbered 1, 2, ...
std::vector<uint8_t> Record(int32_t width, int32_t height, int32_t key, uint8_t bits = 8,
                            int64_t pixelBytes = -1) {
    // The header takes 16 bytes, and the byte after the three channel counts stays 0. Rows follow
    // directly, so a record with n pixel bytes is 16 + n bytes long.
    std::vector<uint8_t> bytes(16, 0);
    PutInt32(bytes, 0, width);
    PutInt32(bytes, 4, height);
    PutInt32(bytes, 8, key);
    bytes[12] = bytes[13] = bytes[14] = bits;
    // Rows are padded to whole 32-bit words: width 3 at 8 bits per channel gives (72 + 31) / 32 =
    // 3 words, so 12 bytes, and 24 for two rows. The sign of the height does not matter here. This
    // is 32-bit arithmetic, so cases with huge sizes pass their own byte count and never reach it.
    if (pixelBytes < 0) pixelBytes = ((width * 3 * bits + 31) / 32) * 4 * std::abs(height);
    for (int64_t i = 0; i < pixelBytes; ++i)
        bytes.push_back(uint8_t(i + 1));
    return bytes;
}

// The declared size is separate from the bytes in the stream, so that a test can let the two
// disagree.
bool ReadRecord(OBitmap& bitmap, const std::vector<uint8_t>& bytes, int32_t size) {
    std::istringstream stream = StreamOf(bytes);
    return bitmap.ReadStream(stream, size);
}

// A negative height is kept in the bitmap's info, while the height field holds its absolute value.
// The key comes from the record's header, not from a pixel.
TEST(OBitmapRecord, ReadsSizeKeyAndRows) {
    auto* bitmap = new OBitmap;
    ReleaseAtEnd end(bitmap);
    const std::vector<uint8_t> bytes = Record(3, -2, 0x123456);
    ASSERT_TRUE(ReadRecord(*bitmap, bytes, int32_t(bytes.size())));
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 2);
    EXPECT_EQ(bitmap->savedWidth, 3);
    EXPECT_EQ(bitmap->savedHeight, 2);
    EXPECT_EQ(bitmap->colourKey, 0x123456);
    EXPECT_EQ(bitmap->InfoHeight(), -2);
    EXPECT_EQ(bitmap->InfoBpp(), 24);
    EXPECT_EQ(bitmap->infoSize, BitmapInfoSize);
    ASSERT_NE(bitmap->pixels, nullptr);
    // Rows of 9 bytes padded to 12; the record's bytes arrive unchanged.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(bitmap->pixels[i], uint8_t(i + 1));
}

TEST(OBitmapRecord, RejectsRecordsThatDoNotHoldTheirRows) {
    // This record has 3 rows of 12 bytes after its header, 52 bytes in all. The cases built on it
    // leave the content valid and spoil either the declared size or the length: declaring 48, for
    // instance, leaves room for only 32 of the 36 row bytes.
    const std::vector<uint8_t> good = Record(4, 3, 0);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        int32_t size;
    } cases[] = {
        {"size of 16", good, 16},
        {"size below 16", good, 3},
        {"short pixel data", std::vector<uint8_t>(good.begin(), good.end() - 1),
         int32_t(good.size())},
        {"short header", std::vector<uint8_t>(good.begin(), good.begin() + 10), 40},
        {"rows beyond the declared size", good, int32_t(good.size()) - 4},
        {"negative width", Record(-4, 3, 0, 8, 0), 100},
        {"huge rows, few bytes", Record(30000, 30000, 0, 8, 10), 0x7FFFFFFF},
        {"byte count beyond 64 bits", Record(0x10000001, -0x7FFFFFFF, 0, 8, 4), 0x7FFFFFFF},
        {"more than 32 bits per pixel", Record(1, 1, 0, 200, 64), 80},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh bitmap, so nothing a rejected read leaves behind can influence
        // the next one.
        auto* bitmap = new OBitmap;
        ReleaseAtEnd end(bitmap);
        EXPECT_FALSE(ReadRecord(*bitmap, c.bytes, c.size)) << c.name;
    }
}

TEST(OBitmapClone, SharesPixelsAndCopiesLook) {
    auto* source = new OBitmap;
    ReleaseAtEnd end(source);
    const std::vector<uint8_t> bytes = Record(5, 4, 77);
    ASSERT_TRUE(ReadRecord(*source, bytes, int32_t(bytes.size())));
    // The look is set before cloning, so that the values compared below can only have reached the
    // clone by being copied.
    source->SetVisible(true);
    source->MoveTo(10, 20, 3);
    source->alpha = 128;

    auto* clone = dynamic_cast<OBitmap*>(source->Clone());
    ASSERT_NE(clone, nullptr);
    EXPECT_EQ(clone->source, source);
    // The count covers clones only: it is 1 with a single clone, although the test holds the
    // source as well.
    EXPECT_EQ(source->refCount, 1);
    EXPECT_EQ(clone->pixels, source->pixels);
    EXPECT_EQ(clone->info, source->info);
    EXPECT_EQ(std::vector<int32_t>({clone->width, clone->height, clone->winX, clone->winY,
                                    clone->colourKey, int32_t(clone->alpha)}),
              std::vector<int32_t>({5, 4, 10, 20, 77, 128}));
    EXPECT_TRUE(clone->visible);
    // The pixels are shared but the key belongs to each bitmap, so changing it on the clone must
    // leave the source at 77.
    clone->colourKey = 5;
    EXPECT_EQ(source->colourKey, 77);

    // A clone of the clone shares the first bitmap of the chain.
    auto* second = dynamic_cast<OBitmap*>(clone->Clone());
    // Chains stay flat: the second clone counts on the source and not on the clone it was made
    // from. Releasing it therefore lowers the source's count from 2 to 1.
    EXPECT_EQ(second->source, source);
    EXPECT_EQ(source->refCount, 2);
    Release(second);
    EXPECT_EQ(source->refCount, 1);
    Release(clone);
}

TEST(OBitmapClone, SourceLivesAsLongAsItsClones) {
    for (bool keep : {false, true}) {
        auto* source = new OBitmap;
        const std::vector<uint8_t> bytes = Record(2, 2, 0);
        ASSERT_TRUE(ReadRecord(*source, bytes, int32_t(bytes.size())));
        // From here on the clone uses the source's pixels, which turns the calls that would
        // replace or free them into refusals.
        source->SetKeep(keep);
        OGraph* clone = source->Clone();

        // Neither clearing nor reloading nor releasing touches pixels that a clone uses.
        const uint8_t* pixels = source->pixels;
        source->ClearContent();
        source->CreateBlank(9, 9);
        source->KeyFromFirstPixel();
        EXPECT_FALSE(ReadRecord(*source, bytes, int32_t(bytes.size())));
        // The test gives up its own hold while a clone still exists. The source has to survive
        // this with the same pixel pointer, and its width is still 2, not the 9 asked of
        // CreateBlank.
        Release(source);
        ASSERT_TRUE(IsLive(source));
        EXPECT_EQ(source->pixels, pixels);
        EXPECT_EQ(source->width, 2);

        // The last clone takes the source with it, unless the source is kept.
        Release(clone);
        EXPECT_FALSE(IsLive(clone));
        EXPECT_EQ(IsLive(source), keep) << "keep " << keep;
        // A kept source outlives its last clone with a count of 0. The mark must be taken off
        // before the release, or the bitmap would stay behind after the test.
        if (keep) {
            EXPECT_EQ(source->refCount, 0);
            source->SetKeep(false);
            Release(source);
        }
    }
}

TEST(OBitmapBlank, BlackAndKeyedOnBlack) {
    auto* bitmap = new OBitmap;
    ReleaseAtEnd end(bitmap);
    // A key other than 0 is set first, so that the 0 expected below proves that CreateBlank resets
    // it.
    bitmap->colourKey = 42;
    bitmap->CreateBlank(3, 20);
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 20);
    EXPECT_EQ(bitmap->InfoBpp(), 24);
    EXPECT_EQ(bitmap->colourKey, 0);
    // Three pixels take 9 bytes, padded to 12, so the loop covers all 20 rows with their padding.
    for (int i = 0; i < 12 * 20; ++i)
        ASSERT_EQ(bitmap->pixels[i], 0);
    // A second call replaces the first image. As with records, the sign of the height survives
    // only in the info.
    bitmap->CreateBlank(4, -2);
    EXPECT_EQ(bitmap->height, 2);
    EXPECT_EQ(bitmap->InfoHeight(), -2);
}

TEST(OBitmapKey, FromFirstPixelByFormat) {
    struct Case {
        // With 8 bits per channel a pixel is three bytes, 1, 2, 3, read lowest byte first as
        // 0x030201. With 5 bits it fits in two bytes, 1 and 2, giving 0x0201. The record's own key
        // of 99 must be overwritten in both cases.
        uint8_t bits;
        int32_t expected;
    } cases[] = {{8, 0x030201}, {5, 0x0201}};
    for (const Case& c : cases) {
        auto* bitmap = new OBitmap;
        ReleaseAtEnd end(bitmap);
        const std::vector<uint8_t> bytes = Record(2, 2, 99, c.bits);
        ASSERT_TRUE(ReadRecord(*bitmap, bytes, int32_t(bytes.size())));
        bitmap->KeyFromFirstPixel();
        EXPECT_EQ(bitmap->colourKey, c.expected) << int(c.bits);
    }
}

TEST(OBitmapReports, MovingReportsOldAndNewPlaces) {
    auto* parent = new Recorder;
    ReleaseAtEnd endParent(parent);
    auto* bitmap = new OBitmap;
    ReleaseAtEnd end(bitmap);
    bitmap->CreateBlank(4, 3);
    bitmap->SetParent(parent);
    bitmap->SetVisible(true);
    // Reports caused by the setup are dropped, so that the comparisons see those of one call at a
    // time.
    parent->reports.clear();

    bitmap->MoveTo(10, 5, 0);
    // Rectangles are left, top, right, bottom, with the last two exclusive: a 4 x 3 bitmap at 10,
    // 5 ends at 14, 8. The old place is erased before the new one is drawn, and the comparison
    // checks that order.
    EXPECT_EQ(parent->reports, (std::vector<Report>{{bitmap, InvalidateErase, {0, 0, 4, 3}},
                                                    {bitmap, InvalidateDraw, {10, 5, 14, 8}}}));
    parent->reports.clear();
    bitmap->Shift(-2, 1, 0);
    EXPECT_EQ(parent->reports, (std::vector<Report>{{bitmap, InvalidateErase, {10, 5, 14, 8}},
                                                    {bitmap, InvalidateDraw, {8, 6, 12, 9}}}));
    EXPECT_EQ(bitmap->x, 10); // Shift moves the window position only
    parent->reports.clear();
    // A new blend level changes the look where the bitmap already is: erase and draw there.
    bitmap->SetAlpha(100);
    EXPECT_EQ(parent->reports, (std::vector<Report>{{bitmap, InvalidateErase, {8, 6, 12, 9}},
                                                    {bitmap, InvalidateDraw, {8, 6, 12, 9}}}));

    // Hidden, it moves without a word.
    bitmap->SetVisible(false);
    parent->reports.clear();
    bitmap->MoveTo(0, 0, 0);
    bitmap->SetSize(9, 9, 0);
    bitmap->SetAlpha(1);
    EXPECT_TRUE(parent->reports.empty());
    // The setters must put back the visibility they found: a hidden bitmap that is moved, resized
    // or blended stays hidden.
    EXPECT_FALSE(bitmap->visible);
}

// A BMP file: the 14-byte file header, a 40-byte information header, a palette and the rows.
std::vector<uint8_t> BmpFile(int32_t width, int32_t height, uint16_t bpp, uint32_t compression,
                             uint32_t colours, const std::vector<uint8_t>& rows) {
    // The file size and pixel offset fields of the file header stay 0, so a loader has to find the
    // rows from the header and palette sizes. The rows are taken as given, and the caller pads
    // them.
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutInt32(bytes, 14, 40);
    PutInt32(bytes, 18, width);
    PutInt32(bytes, 22, height);
    bytes[26] = 1;
    bytes[28] = uint8_t(bpp);
    PutInt32(bytes, 30, int32_t(compression));
    PutInt32(bytes, 46, int32_t(colours));
    // A colour count of 0 means the full palette of 1, 4 and 8 bits per pixel.
    const uint32_t entries = colours == 0 && bpp <= 8 ? 1u << bpp : colours;
    for (uint32_t i = 0; i < entries * 4; ++i)
        bytes.push_back(uint8_t(0xA0 + i));
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return bytes;
}

class OBitmapFile : public ::testing::Test {
  protected:
    // Every call writes to the same path and replaces the previous file, so a file must be loaded
    // before the next one is written.
    std::string Write(const std::vector<uint8_t>& bytes) {
        std::string path = folder.File("bitmap.bmp");
        WriteBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    ScratchFolder folder{"bitmap"};
};

TEST_F(OBitmapFile, LoadsTwentyFourBitRowsAndKeysOnFirstPixel) {
    // 2 x 2, bottom row first: rows of 6 bytes padded to 8.
    const std::vector<uint8_t> rows = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12, 0, 0};
    auto* bitmap = new OBitmap;
    ReleaseAtEnd end(bitmap);
    ASSERT_TRUE(bitmap->LoadFile(Write(BmpFile(2, 2, 24, 0, 0, rows)).c_str()));
    EXPECT_EQ(bitmap->width, 2);
    EXPECT_EQ(bitmap->height, 2);
    // LoadFile sets the key by itself, from the first stored pixel. With a positive height that is
    // the bottom left one.
    EXPECT_EQ(bitmap->colourKey, 0x030201);
    EXPECT_EQ(std::vector<uint8_t>(bitmap->pixels, bitmap->pixels + 16), rows);
}

TEST_F(OBitmapFile, LoadsPaletteImagesAndRejectsWhatItCannotRead) {
    auto* bitmap = new OBitmap;
    ReleaseAtEnd end(bitmap);
    // 8 bits per pixel with the palette size left 0: 256 entries follow the header.
    ASSERT_TRUE(bitmap->LoadFile(Write(BmpFile(3, 1, 8, 0, 0, {7, 8, 9, 0})).c_str()));
    // The key of a palette image is the index stored in the first pixel, not the colour it stands
    // for. Rows read from the palette by mistake would start with 0xA0.
    EXPECT_EQ(bitmap->colourKey, 7);

    // Sixteen bytes are exactly what a 2 x 2 image at 24 bits needs, so cases using them in full
    // at that size fail for the named reason alone. The 70000 x 1 case also brings all its 210000
    // bytes: it must be refused for its width, not for missing data.
    const std::vector<uint8_t> rows(16, 1);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated rows",
         BmpFile(2, 2, 24, 0, 0, std::vector<uint8_t>(rows.begin(), rows.end() - 1))},
        {"run-length compressed", BmpFile(2, 2, 24, 1, 0, rows)},
        {"palette larger than 256", BmpFile(2, 2, 8, 0, 100000, rows)},
        {"zero width", BmpFile(0, 2, 24, 0, 0, rows)},
        {"claims 30000 x 30000", BmpFile(30000, 30000, 24, 0, 0, rows)},
        {"claims 70000 x 1", BmpFile(70000, 1, 24, 0, 0, std::vector<uint8_t>(210000, 1))},
        {"header only", std::vector<uint8_t>(30, 0)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(bitmap->LoadFile(Write(c.bytes).c_str())) << c.name;
    EXPECT_FALSE(bitmap->LoadFile("no such folder\\no such file.bmp"));
    EXPECT_FALSE(bitmap->LoadFile(nullptr));
}

// A FIFO would make a plain open wait for a writer for ever, /dev/zero would never end: neither
// is a picture, for a bitmap or a clip.
TEST_F(OBitmapFile, OnlyRegularFilesAreRead) {
    // Write serves here only to get a path inside the scratch folder; the suffix gives a name that
    // is still free, which mkfifo needs.
    const std::string fifo = Write({}) + ".fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = Write({}) + ".zero";
    std::filesystem::create_symlink("/dev/zero", zero);
    // The device is tried both directly and through a link, so a check that looks only at the link
    // itself would not do. The last path is a directory.
    for (const std::string& path :
         {fifo, zero, std::string("/dev/zero"), std::filesystem::temp_directory_path().string()}) {
        auto* bitmap = new OBitmap;
        ReleaseAtEnd endBitmap(bitmap);
        EXPECT_FALSE(bitmap->LoadFile(path.c_str())) << path;
        auto* clip = new OClip;
        ReleaseAtEnd endClip(clip);
        EXPECT_FALSE(clip->LoadFile(path.c_str())) << path;
    }
}

} // namespace
