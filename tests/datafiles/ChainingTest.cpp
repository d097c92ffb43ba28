// Block chaining: sealed lengths, the count byte and extra block, the random filler, the chaining
// itself checked block by block, and the capacity and short-input rules of both directions.
#include "Chaining.h"

#include "BlockCipher.h"
#include "Cubes.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <vector>

namespace {

// Both the default of Seal and the fixed key of OpenByHand, so OpenByHand can open only what was
// sealed without naming another key.
const FileKey testKey = {'q', 'u', 'i', 'l', 't', 'e', 'r', 0};

// Steps by 37 and wraps at 256, giving 1, 38, 75 and so on, with 260 becoming 4 at index 7. Since
// 37 is odd, no value repeats within 256 bytes, so misplaced or exchanged blocks show up.
std::vector<std::uint8_t> Bytes(std::size_t count, std::uint8_t first = 1) {
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + 37 * i);
    return bytes;
}

std::vector<std::uint8_t> Seal(const std::vector<std::uint8_t>& plain,
                               const FileKey& key = testKey) {
    // The sealed length is the whole blocks of the text plus one more block, which never exceeds
    // size + 8. For 13 bytes the buffer has 21, and the returned 16 trims it.
    std::vector<std::uint8_t> sealed(plain.size() + 8);
    sealed.resize(CbcEncrypt(plain.data(), plain.size(), sealed.data(), sealed.size(), key));
    return sealed;
}

// Deciphers every block by hand: P[i] = D(C[i]) XOR C[i-1], with a zero block before the first.
std::vector<std::uint8_t> OpenByHand(const std::vector<std::uint8_t>& sealed) {
    BlockCipher cipher;
    cipher.CipherInit();
    cipher.CipherSetKey(testKey);
    std::vector<std::uint8_t> plain(sealed.size());
    std::array<std::uint8_t, 8> previous{};
    // Needs a length that is a multiple of 8, as Seal returns; a remainder would make the copy
    // below read past the end.
    for (std::size_t offset = 0; offset < sealed.size(); offset += 8) {
        std::array<std::uint8_t, 8> block;
        std::copy(sealed.begin() + offset, sealed.begin() + offset + 8, block.begin());
        // Deciphering overwrites block, but the next round needs this block's cipher text for its
        // XOR, so it is saved first.
        const std::array<std::uint8_t, 8> current = block;
        cipher.CipherDecryptBlock(block);
        for (std::size_t i = 0; i < 8; ++i)
            plain[offset + i] = block[i] ^ previous[i];
        previous = current;
    }
    return plain;
}

TEST(ChainingTest, SealsWholeBlocksWithTheCountInTheLastByte) {
    const std::pair<std::size_t, std::size_t> cases[] = {{0, 8},  {1, 8},   {7, 8},   {8, 16},
                                                         {9, 16}, {15, 16}, {16, 24}, {23, 24}};
    for (const auto& [length, sealedLength] : cases) {
        SCOPED_TRACE("length " + std::to_string(length));
        const auto plain = Bytes(length);
        const auto sealed = Seal(plain);
        ASSERT_EQ(sealed.size(), sealedLength);
        const auto opened = OpenByHand(sealed);
        // Compares only plain.size() bytes, because what lies between the text and the count byte
        // is not text.
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), opened.begin()));
        // For 15 bytes the last block carries 7 of them and the count 7. For 16 an extra block
        // follows with the count 0, which is why 16 seals to 24 and not 16.
        EXPECT_EQ(opened.back(), length % 8);
    }
}

TEST(ChainingTest, FillsTheExtraBlockWithSevenRandomDraws) {
    for (std::size_t length : {0u, 8u, 16u}) {
        SeedRandom(4242);
        // Replays the draws the sealing should make: seven for the filler, then an eighth kept in
        // next to show where the source must stand afterwards.
        std::array<std::uint8_t, 7> expected;
        for (std::uint8_t& byte : expected)
            byte = static_cast<std::uint8_t>(Random15() & 0xff);
        const int next = Random15();

        SeedRandom(4242);
        const auto opened = OpenByHand(Seal(Bytes(length)));
        // The extra block is the last eight bytes: seven of filler, then the count. At length 0 it
        // is the only block.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), opened.end() - 8)) << length;
        EXPECT_EQ(opened.back(), 0);
        // Exactly seven draws were taken from the shared source.
        EXPECT_EQ(Random15(), next);
    }
}

TEST(ChainingTest, APartialLastBlockDrawsNoRandomNumbers) {
    SeedRandom(99);
    const int first = Random15();
    SeedRandom(99);
    // 13 bytes leave five in the last block, so no extra block is added. The next draw must
    // therefore still be the first one of the seed.
    Seal(Bytes(13));
    EXPECT_EQ(Random15(), first);
}

TEST(ChainingTest, TwoSealingsOfAWholeBlockTextDifferOnlyInTheExtraBlock) {
    SeedRandom(7);
    const auto plain = Bytes(16);
    const auto first = Seal(plain);
    const auto second = Seal(plain);
    // Chaining starts from a zero block and not a random one, so equal texts under one key give
    // equal cipher blocks until the filler comes in.
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 16, second.begin()));
    // The second sealing draws its filler further along the random source, so the third blocks
    // differ.
    EXPECT_FALSE(std::equal(first.begin() + 16, first.end(), second.begin() + 16));

    for (const auto& sealed : {first, second}) {
        // Room for all 24 block bytes is needed although only 16 are text, because decryption
        // checks the capacity against the block bytes.
        std::vector<std::uint8_t> out(sealed.size());
        ASSERT_EQ(CbcDecrypt(sealed.data(), sealed.size(), out.data(), out.size(), testKey), 16u);
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
    }
}

TEST(ChainingTest, EncryptWritesNothingWhenTheCapacityIsShort) {
    const auto plain = Bytes(9);
    std::vector<std::uint8_t> out(15, 0xAA);
    // The return value is the size needed, 16 for 9 bytes, so a result above the capacity tells
    // the caller that nothing was written.
    EXPECT_EQ(CbcEncrypt(plain.data(), plain.size(), out.data(), out.size(), testKey), 16u);
    EXPECT_EQ(out, std::vector<std::uint8_t>(15, 0xAA));
}

TEST(ChainingTest, DecryptHandlesShortInputsCapacityAndTrailingBytes) {
    const auto plain = Bytes(11);
    auto sealed = Seal(plain);
    ASSERT_EQ(sealed.size(), 16u);

    std::vector<std::uint8_t> out(32, 0xAA);
    // Fewer than 8 bytes hold no whole block.
    EXPECT_EQ(CbcDecrypt(sealed.data(), 7, out.data(), out.size(), testKey), 0u);
    EXPECT_EQ(out, std::vector<std::uint8_t>(32, 0xAA));
    // A capacity below the block bytes returns them and writes nothing.
    EXPECT_EQ(CbcDecrypt(sealed.data(), 16, out.data(), 15, testKey), 16u);
    EXPECT_EQ(out, std::vector<std::uint8_t>(32, 0xAA));
    // Bytes beyond the last whole block are ignored.
    sealed.insert(sealed.end(), {1, 2, 3, 4, 5});
    // 21 bytes hold two whole blocks, and the count byte is 3, so the length is 8 * 1 + 3 = 11.
    EXPECT_EQ(CbcDecrypt(sealed.data(), sealed.size(), out.data(), out.size(), testKey), 11u);
    EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
    // Writing stops at the 16 block bytes. Bytes 11 to 15 are not checked, since they belong to
    // the last block and may be overwritten.
    EXPECT_EQ(out[16], 0xAA);
}

TEST(ChainingTest, DecryptReportsTheCountByteUnchecked) {
    // A wrong key makes the count byte whatever the block deciphers to: the result is
    // 8 * (blocks - 1) + that byte, which the caller has to check.
    const auto sealed = Seal(Bytes(20));
    const FileKey otherKey = {'o', 't', 'h', 'e', 'r', 'k', 'y', 0};
    std::vector<std::uint8_t> out(sealed.size());
    const std::size_t length =
        CbcDecrypt(sealed.data(), sealed.size(), out.data(), out.size(), otherKey);
    // Three blocks give 8 * 2 = 16 plus a byte from 0 to 255, so the length can reach 271 while
    // out holds 24 bytes.
    EXPECT_EQ(length, 16u + out.back());
}

TEST(ChainingTest, RandomTextsRoundTrip) {
    std::mt19937_64 random(TestSeed("ChainingRandomTextsRoundTrip"));
    for (int round = 0; round < 300; ++round) {
        FileKey key;
        for (std::uint8_t& byte : key)
            byte = static_cast<std::uint8_t>(random());
        // Lengths run from 0 to 69, which covers the empty text, whole blocks and partial last
        // blocks.
        std::vector<std::uint8_t> plain(random() % 70);
        for (std::uint8_t& byte : plain)
            byte = static_cast<std::uint8_t>(random());
        const auto sealed = Seal(plain, key);
        ASSERT_EQ(sealed.size(), plain.size() / 8 * 8 + 8);
        std::vector<std::uint8_t> out(sealed.size());
        const std::size_t length =
            CbcDecrypt(sealed.data(), sealed.size(), out.data(), out.size(), key);
        ASSERT_EQ(length, plain.size());
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), out.begin()));
    }
}

} // namespace
