// Tests of the data-file reader: regular files only, never waiting on a FIFO or a device, never
// more than the limit; and the sides read from a BMP header.
#include "PlatformFile.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>

namespace {

// Checks a file reader and a BMP header parser, the first against real files in a scratch folder,
// the second against headers built in memory. The fixture stops a test whose scratch folder could
// not be made, since the test files live in it. The header test runs byte strings, most of them
// made by one helper, through a single loop.
class PlatformFileTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    ScratchFolder scratch{"file"};
    const std::string folder = scratch.path.string();
};

TEST_F(PlatformFileTest, ReadsRegularFilesWholeAndNothingElse) {
    const std::string file = folder + "/clip.clp";
    // The explicit length 3 keeps the zero byte in the contents, and the temporary stream closes
    // with the statement, so the file is complete before it is read.
    std::ofstream(file, std::ios::binary) << std::string("a\0b", 3);
    const std::string link = folder + "/link.clp";
    std::filesystem::create_symlink("clip.clp", link);
    std::string bytes;
    for (const std::string& path : {file, link}) {
        EXPECT_TRUE(PlatformFile::ReadRegular(path, bytes)) << path;
        EXPECT_EQ(bytes, std::string("a\0b", 3)) << path;
    }
    // The limit is inclusive: three bytes pass a limit of 3, and a refused read empties the
    // string.
    EXPECT_TRUE(PlatformFile::ReadRegular(file, bytes, 3));
    EXPECT_FALSE(PlatformFile::ReadRegular(file, bytes, 2)) << "beyond the limit";
    EXPECT_EQ(bytes, "");

    // A FIFO would make a plain open wait for a writer for ever; /dev/zero never ends.
    const std::string fifo = folder + "/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder + "/zero.bmp";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& path :
         {fifo, zero, std::string("/dev/zero"), folder, folder + "/missing", std::string()}) {
        bytes = "old";
        EXPECT_FALSE(PlatformFile::ReadRegular(path, bytes)) << path;
        EXPECT_EQ(bytes, "") << path;
    }
}

// A BMP file's first bytes: "BM", the 14-byte file header, then an information header.
std::string BmpHeader(std::uint32_t headerSize, std::int64_t width, std::int64_t height) {
    std::string bytes(14 + std::max<std::uint32_t>(headerSize, 4), '\0');
    bytes[0] = 'B';
    bytes[1] = 'M';
    const auto put = [&](std::size_t at, std::int64_t value, int count) {
        // Bytes go lowest first, so 640 becomes 80 02 in hex; the unsigned cast turns -48 into D0
        // FF FF FF, and bytes past the end are dropped.
        for (int i = 0; i < count; ++i)
            if (at + i < bytes.size()) bytes[at + i] = char(std::uint64_t(value) >> (8 * i));
    };
    put(14, headerSize, 4);
    // The 12-byte header has 16-bit sides, which puts the height at offset 20 instead of 22.
    const int side = headerSize == 12 ? 2 : 4;
    put(18, width, side);
    put(18 + side, height, side);
    return bytes;
}

TEST_F(PlatformFileTest, BmpSidesComeFromEitherHeaderForm) {
    const struct {
        const char* what;
        std::string bytes;
        bool found;
        std::int64_t width, rows;
    } cases[] = {
        {"information header", BmpHeader(40, 32, 48), true, 32, 48},
        {"top row first", BmpHeader(40, 32, -48), true, 32, 48},
        {"a huge claim", BmpHeader(124, 30000, 30000), true, 30000, 30000},
        {"the lowest height", BmpHeader(40, 1, INT32_MIN), true, 1, 2147483648},
        {"core header", BmpHeader(12, 640, 480), true, 640, 480},
        {"header cut short", BmpHeader(40, 32, 48).substr(0, 40), false, 0, 0},
        {"unknown header", BmpHeader(20, 32, 48), false, 0, 0},
        {"not a BMP", "GIF89a" + BmpHeader(40, 32, 48), false, 0, 0},
        {"nothing", "", false, 0, 0},
    };
    // A height of -48 must come back as 48, and INT32_MIN as 2147483648, which needs the 64-bit
    // result. The cut header keeps 40 of 54 bytes, enough to include both sides, and must still be
    // refused.
    for (const auto& c : cases) {
        std::int64_t width = 0, rows = 0;
        EXPECT_EQ(PlatformFile::BmpSides(c.bytes, width, rows), c.found) << c.what;
        if (!c.found) continue;
        EXPECT_EQ(width, c.width) << c.what;
        EXPECT_EQ(rows, c.rows) << c.what;
    }
}

} // namespace
