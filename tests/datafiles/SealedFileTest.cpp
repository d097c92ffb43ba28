// The sealed file on disk: its sizes and checksum bytes, reading back, and every kind of damaged
// or short file with the outcome and the "CRC error! " line it must give.
#include "TScoresTable.h"

#include "Crc32.h"
#include "FileBytes.h"
#include "ScratchFolder.h"
#include "TestSeed.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>

namespace {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Checks the sealed file format by writing texts through a TScoresTable, altering the bytes on
// disk and reading them back. A sealed file is a run of 8-byte cipher blocks followed by a 4-byte
// checksum; the last byte of the final block counts how many text bytes that block holds. The
// fixture's table seals and opens with one key, and its files live in the scratch folder. Tests
// damage the result of Sealed at fixed offsets, put it back with WriteBytes and judge it through
// Read, so a change of layout moves those offsets.
class SealedFileTest : public testing::Test {
  protected:
    // Reads a file and returns the result, the text and what went to standard output.
    struct ReadOutcome {
        bool ok;
        std::string text;
        std::string output;
    };
    // The text starts empty, so a read that leaves it alone comes back as "". Nothing between the
    // capture and its release may return early, or standard output stays captured for the next
    // call.
    ReadOutcome Read(const std::string& fileName) const {
        std::string text;
        CaptureStdout();
        const bool ok = table.ReadSealedFile(fileName, text);
        return {ok, text, GetCapturedStdout()};
    }
    std::string Sealed(const std::string& text) {
        const std::string file = folder.File("sealed.dat");
        EXPECT_TRUE(table.WriteSealedFile(file, text));
        return ReadBytes(file);
    }

    ScratchFolder folder;
    TScoresTable table;
};

TEST_F(SealedFileTest, WritesTheSpecifiedSizesAndReadsThemBack) {
    // A text of n bytes takes n / 8 + 1 blocks, since the count byte needs room even after a full
    // block: 7 bytes give 8 + 4 = 12, while 8 bytes give 16 + 4 = 20.
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 12}, {7, 12},  {8, 20},
                                                         {9, 20}, {16, 28}, {30000, 30012}};
    for (const auto& [length, fileSize] : cases) {
        SCOPED_TRACE("length " + std::to_string(length));
        std::string text(length, '\0');
        // The pattern holds a zero byte, so code that stops at a terminator would lose text here.
        for (std::size_t i = 0; i < length; ++i)
            text[i] = static_cast<char>("\t\n\r\0ab"[i % 6]);
        const std::string file = folder.File("state.dat");
        ASSERT_TRUE(table.WriteSealedFile(file, text));
        EXPECT_EQ(ReadBytes(file).size(), fileSize);
        const ReadOutcome read = Read(file);
        EXPECT_TRUE(read.ok);
        EXPECT_EQ(read.text, text);
        EXPECT_EQ(read.output, "");
    }
}

TEST_F(SealedFileTest, StoresTheChecksumOfThePlainTextLeastSignificantByteFirst) {
    // Both texts fit in one block, so the checksum starts at offset 8. For "abc" it is 0x648cbb73,
    // stored as 73 bb 8c 64; for the empty text it is 0.
    EXPECT_EQ(Sealed("abc").substr(8), std::string("\x73\xbb\x8c\x64", 4));
    EXPECT_EQ(Sealed("").substr(8), std::string(4, '\0'));
}

TEST_F(SealedFileTest, RandomTextsRoundTrip) {
    std::mt19937_64 random(TestSeed("SealedFileRandomTextsRoundTrip"));
    for (int round = 0; round < 50; ++round) {
        std::string text(random() % 200, '\0');
        for (char& c : text)
            c = static_cast<char>(random());
        std::string opened;
        EXPECT_TRUE(table.OpenSeal(table.SealText(text), opened));
        EXPECT_EQ(opened, text);
    }
}

TEST_F(SealedFileTest, ADamagedChecksumOrCipherBlockPrintsTheCrcLine) {
    const std::string text =
        "2001-5-4\tAnonymous\t1\t1250\n"; // 26 bytes: three full blocks and two
    std::string sealed = Sealed(text);
    ASSERT_EQ(sealed.size(), 36u);
    const std::uint32_t good = Crc32(text.data(), text.size());

    struct Damage {
        std::size_t offset;
        const char* what;
    };
    // Offsets 32 to 35 are the checksum after four blocks. Damage to a block also flips the same
    // bit in the next one, so offset 17 alters byte 1 of the last block but not its count byte,
    // and the length stays 26.
    for (const Damage damage : {Damage{32, "checksum"}, Damage{35, "checksum"},
                                Damage{2, "first block"}, Damage{17, "third block"}}) {
        SCOPED_TRACE(damage.what);
        std::string bytes = sealed;
        bytes[damage.offset] = static_cast<char>(bytes[damage.offset] ^ 0x10);
        const std::string file = folder.File("table.dat");
        WriteBytes(file, bytes);
        const ReadOutcome read = Read(file);
        EXPECT_FALSE(read.ok);
        // Each byte is made unsigned before it is widened, as a negative char would otherwise fill
        // the higher bits.
        const std::uint32_t stored = static_cast<std::uint8_t>(bytes[32]) |
                                     static_cast<std::uint8_t>(bytes[33]) << 8 |
                                     static_cast<std::uint8_t>(bytes[34]) << 16 |
                                     std::uint32_t{static_cast<std::uint8_t>(bytes[35])} << 24;
        const std::uint32_t computed = Crc32(read.text.data(), read.text.size());
        EXPECT_EQ(read.output, "CRC error! " + std::to_string(stored) +
                                   " != " + std::to_string(computed) + "\n");
        // The deciphered bytes are handed back: all of them when the checksum was hit.
        ASSERT_EQ(read.text.size(), text.size());
        if (damage.offset >= 32) {
            EXPECT_EQ(read.text, text);
            EXPECT_EQ(computed, good);
        } else {
            EXPECT_NE(read.text, text);
        }
    }
}

TEST_F(SealedFileTest, ABadCountByteGivesTheRawFileBytesWithoutAMessage) {
    // Flipping the top bit of byte 7 of the first cipher block flips the count byte of the
    // second (last) block from 1 to 129.
    std::string bytes = Sealed("123456789");
    ASSERT_EQ(bytes.size(), 20u);
    bytes[7] = static_cast<char>(bytes[7] ^ 0x80);
    const std::string file = folder.File("table.dat");
    WriteBytes(file, bytes);
    const ReadOutcome read = Read(file);
    EXPECT_FALSE(read.ok);
    // A count of 129 cannot fit a block, so all 20 bytes come back, checksum included, and no
    // checksums are compared.
    EXPECT_EQ(read.text, bytes);
    EXPECT_EQ(read.output, "");
}

TEST_F(SealedFileTest, ShortFilesReadAsTheEmptyText) {
    struct Case {
        std::string bytes;
        bool ok;
        const char* output;
    };
    // Under four bytes there is no checksum to read, which fails silently. From 4 to 11 bytes
    // there is no whole block, so the last four bytes are compared with 0, the checksum of the
    // empty text; 00 00 00 01 reads as 16777216. The explicit lengths keep the zero bytes in the
    // strings.
    const Case cases[] = {
        {"", false, ""},
        {std::string("\0\0\0", 3), false, ""},
        {std::string(4, '\0'), true, ""},
        {std::string("garbage\0\0\0\0", 11), true, ""},
        {std::string("\x01\0\0\0", 4), false, "CRC error! 1 != 0\n"},
        {std::string("abcd\0\0\0\x01", 8), false, "CRC error! 16777216 != 0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("size " + std::to_string(c.bytes.size()));
        const std::string file = folder.File("state.dat");
        WriteBytes(file, c.bytes);
        const ReadOutcome read = Read(file);
        EXPECT_EQ(read.ok, c.ok);
        EXPECT_EQ(read.text, "");
        EXPECT_EQ(read.output, c.output);
    }
}

TEST_F(SealedFileTest, BytesBetweenTheLastBlockAndTheChecksumAreIgnored) {
    std::string bytes = Sealed("abc");
    // The file is now 15 bytes: 11 before the checksum, which hold one whole block and three spare
    // bytes.
    bytes.insert(8, "xyz");
    const std::string file = folder.File("table.dat");
    WriteBytes(file, bytes);
    const ReadOutcome read = Read(file);
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.text, "abc");
}

TEST_F(SealedFileTest, MissingOrUnreadableFilesFailQuietlyWithTheTextUntouched) {
    // The second name is the scratch folder itself, which exists but cannot be read as a file.
    for (const std::string& file : {folder.File("missing.dat"), folder.path.string()}) {
        SCOPED_TRACE(file);
        const ReadOutcome read = Read(file);
        EXPECT_FALSE(read.ok);
        EXPECT_EQ(read.text, "");
        EXPECT_EQ(read.output, "");
    }
}

TEST_F(SealedFileTest, OnlyTheKeyThatSealedAFileOpensIt) {
    const std::string text = "1\t0\t1\t";
    const std::string file = folder.File("state.dat");
    ASSERT_TRUE(
        TScoresTable(FileKey{'a', 'b', 'c', 'd', 'e', 'f', 'g', 0}).WriteSealedFile(file, text));
    const ReadOutcome read = Read(file);
    EXPECT_FALSE(read.ok);
    EXPECT_NE(read.text, text);
}

} // namespace

namespace {

TEST(FileKeyTest, IsSevenLowerCaseLettersAndAZeroByte) {
    const FileKey key = BuiltInFileKey();
    // Only the form of the key is checked, so another key of the same form passes here, although
    // files sealed with the former one would no longer open.
    for (std::size_t i = 0; i < 7; ++i)
        EXPECT_TRUE(key[i] >= 'a' && key[i] <= 'z') << "byte " << i;
    EXPECT_EQ(key[7], 0);
}

} // namespace
