// The block function against textbook DES (vectors from a standard DES implementation): bit-pair
// swapped around DES, inverted by deciphering, and the bit-pair swap itself.
#include "BlockCipher.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>

namespace {

using Block = std::array<std::uint8_t, 8>;

// Reads two hex digits per byte, the leftmost pair into block[0], so "0123..." starts 0x01, 0x23.
// The string needs at least 16 digits, because std::stoul throws on the empty piece a shorter one
// yields; digits after the sixteenth are ignored.
Block FromHex(const std::string& hex) {
    Block block{};
    for (std::size_t i = 0; i < 8; ++i)
        block[i] = static_cast<std::uint8_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
    return block;
}

// The parameter is a copy, so the swap in place leaves the caller's block as it was and the call
// can stand inside an expectation.
Block Swapped(Block block) {
    BitPairSwap(block);
    return block;
}

struct DesVector {
    const char* key;
    const char* plain;
    const char* cipher; // textbook DES (FIPS 46-3) of plain under key
};

// Tests below pick entries by index: 1 as an ordinary key, and 3 to 5 because their plain texts
// hold nothing but 00 or ff bytes. Add new vectors at the end, or those tests change meaning.
constexpr DesVector desVectors[] = {
    {"0123456789abcdef", "4e6f772069732074", "3fa40e8a984d4815"},
    {"133457799bbcdff1", "0123456789abcdef", "85e813540f0ab405"},
    {"fedcba9876543210", "0123456789abcdef", "ed39d950fa74bcc4"},
    {"0101010101010101", "0000000000000000", "8ca64de9c1b123a7"},
    {"6d6f7276616e6500", "0000000000000000", "cd5e20ba91d51ddf"},
    {"6d6f7276616e6500", "ffffffffffffffff", "3f1ede2916e39182"},
    {"6da4b904da6a6bad", "314b181948eead2c", "9780ad9699ca221b"},
    {"5744f6df8d4d7bd1", "e17a8ed93c876854", "0162f60255b4b084"},
    {"760a4561c5c66604", "b52c659b0c5080d3", "b2ff9f2ad0bc4cee"},
    {"17a2e45ad1d54c21", "9ab3b6b4663ca8be", "05689ec0b8433de7"},
    {"b2758e40cef6a9e7", "ce29f5cc9ef3fc3e", "5cc7c102d64378d4"},
    {"dae035138117c7ef", "40d3c3a871141fa2", "dd3c9b533464702c"},
    {"6b7ce7372bd8c0b6", "b912bec55b2d7fc2", "db00f4f3ad16fa24"},
    {"78436298458a3f08", "940a67dd70782ba9", "c9e4cb44d0306f35"},
    {"dfc22ed61bc59803", "972184dcaabb84fb", "7e5da4f82dae88cd"},
    {"631d86c62222df02", "71c16755be2d5ae0", "d9ff9870b5315535"},
    {"0146bfbcc2e2ac71", "5a7e68470c44087d", "28bd8d988451c71c"},
    {"b019ee73d4dd7593", "5804a8ab5be00956", "49ae66d23f7bd8db"},
    {"7241109329830231", "3e57e65596450f36", "9d58c96b76aecc22"},
    {"61c75eb074a06885", "c502cf25784a47ea", "c3da0cf8a3d5961c"},
    {"fc210212d46ed339", "4d95fe777d5fff60", "eff7462d90563dbd"},
    {"fcdf64a6b272a307", "62782f340aee1006", "4fb84f64de293cd5"},
    {"d2e30796311be01d", "afc822cac545ff95", "e9207e4e35ef79d4"},
    {"b6571b0e637a00cb", "4854ce5af84b9faf", "920e173509501cee"},
    {"35bd34d7c5b355c1", "52f179b25f0a1655", "b8cca8f670e7fa68"},
    {"4c0f67fc611cacb6", "7646990d0ac7a364", "61341718b7556d1d"},
};

// Runs CipherInit and then CipherSetKey on construction, so a test can't forget a step. That
// matters because a BlockCipher that is fresh or only initialised hands blocks back unchanged
// instead of failing.
class KeyedCipher {
  public:
    explicit KeyedCipher(const FileKey& key) {
        cipher.CipherInit();
        cipher.CipherSetKey(key);
    }
    // The cipher works in place on the by-value copy, so callers can encipher the same plain block
    // repeatedly.
    Block Encrypt(Block block) const {
        cipher.CipherEncryptBlock(block);
        return block;
    }
    Block Decrypt(Block block) const {
        cipher.CipherDecryptBlock(block);
        return block;
    }
    BlockCipher cipher;
};

TEST(BitPairSwapTest, ReversesTheFourBitPairsOfEveryByte) {
    // The pairs are read as base-4 digits and reversed: 0x1b is 00 01 10 11 and becomes 11 10 01
    // 00, which is 0xe4. 0x41 is 01 00 00 01 and reads the same both ways.
    const std::pair<std::uint8_t, std::uint8_t> cases[] = {{0x00, 0x00}, {0xff, 0xff}, {0x1b, 0xe4},
                                                           {0xc0, 0x03}, {0x30, 0x0c}, {0x12, 0x84},
                                                           {0x41, 0x41}, {0x80, 0x02}};
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(BitPairSwap(input), expected) << "input " << int{input};
    // Four values for the outer pair times four for the inner pair give the 16 fixed bytes
    // expected below.
    int unchanged = 0;
    for (int byte = 0; byte < 256; ++byte) {
        const auto value = static_cast<std::uint8_t>(byte);
        EXPECT_EQ(BitPairSwap(BitPairSwap(value)), value);
        unchanged += BitPairSwap(value) == value;
    }
    // A byte stays as it is exactly when its outer and its inner pairs agree.
    EXPECT_EQ(unchanged, 16);

    // The block overload swaps within each byte and keeps the byte order: 1b stays first as e4,
    // and 12 stays last as 84.
    Block block = FromHex("1bc0000000ff3012");
    BitPairSwap(block);
    EXPECT_EQ(block, FromHex("e403000000ff0c84"));
}

TEST(BlockCipherTest, IsDesWithBitPairsSwappedOnBothSides) {
    for (const DesVector& vector : desVectors) {
        SCOPED_TRACE(std::string("key ") + vector.key + " plain " + vector.plain);
        // The key goes in as the vector gives it; the swap applies to the data blocks alone.
        const Block key = FromHex(vector.key);
        const KeyedCipher cipher(key);
        const Block plain = FromHex(vector.plain);
        const Block des = FromHex(vector.cipher);
        // The cipher's own first swap undoes the one made here, so DES sees exactly the textbook
        // plain text, and its result leaves through the second swap.
        EXPECT_EQ(cipher.Encrypt(Swapped(plain)), Swapped(des));
        EXPECT_EQ(cipher.Decrypt(Swapped(des)), Swapped(plain));
    }
}

TEST(BlockCipherTest, BlocksOfSwapInvariantBytesEnterDesUnchangedButLeaveSwapped) {
    // Bytes 00 and ff are their own bit-pair swap, so these blocks reach DES as they are; the
    // output is still swapped, so the result differs from plain DES of the block.
    for (const DesVector& vector : {desVectors[3], desVectors[4], desVectors[5]}) {
        const KeyedCipher cipher(FromHex(vector.key));
        const Block plain = FromHex(vector.plain);
        const Block des = FromHex(vector.cipher);
        EXPECT_EQ(cipher.Encrypt(plain), Swapped(des));
        // This holds because the cipher texts of these vectors are not swap invariant: the first
        // begins with 8c, which swaps to 32.
        EXPECT_NE(cipher.Encrypt(plain), des);
    }
}

TEST(BlockCipherTest, IgnoresTheLowestBitOfEveryKeyByte) {
    const Block key = FromHex("6d6f7276616e6500");
    // Flips bit 0 in all eight bytes, so 6d becomes 6c and 00 becomes 01. DES treats these bits as
    // parity and leaves them out of its key schedule.
    Block flipped = key;
    for (std::uint8_t& byte : flipped)
        byte ^= 1;
    const Block plain = FromHex("0123456789abcdef");
    EXPECT_EQ(KeyedCipher(key).Encrypt(plain), KeyedCipher(flipped).Encrypt(plain));
    Block other = key;
    // The control case: bit 1 is a real key bit, so 76 becoming 74 must change the result. Without
    // it, a cipher that ignored its key would pass the comparison above.
    other[3] ^= 2;
    EXPECT_NE(KeyedCipher(key).Encrypt(plain), KeyedCipher(other).Encrypt(plain));
}

TEST(BlockCipherTest, DecipheringInvertsEncipheringForRandomKeysAndBlocks) {
    std::mt19937_64 random(TestSeed("DecipheringInvertsEnciphering"));
    for (int round = 0; round < 200; ++round) {
        Block key;
        Block plain;
        for (std::size_t i = 0; i < 8; ++i) {
            key[i] = static_cast<std::uint8_t>(random());
            plain[i] = static_cast<std::uint8_t>(random());
        }
        const KeyedCipher cipher(key);
        const Block sealed = cipher.Encrypt(plain);
        // A block cipher may map a block to itself, but with 64-bit blocks the chance is about one
        // in 2^64 per round. In practice this catches a cipher that passes blocks through.
        EXPECT_NE(sealed, plain);
        EXPECT_EQ(cipher.Decrypt(sealed), plain);
    }
}

TEST(BlockCipherTest, LeavesBlocksAloneUntilInitialisedAndKeyedAndAfterDone) {
    const Block plain = FromHex("0123456789abcdef");
    BlockCipher cipher;
    // The same block goes through both calls that must do nothing, so it still equals plain when
    // the keyed call further down enciphers it.
    Block block = plain;
    cipher.CipherEncryptBlock(block);
    EXPECT_EQ(block, plain);
    cipher.CipherInit();
    cipher.CipherEncryptBlock(block);
    EXPECT_EQ(block, plain);

    cipher.CipherSetKey(FromHex(desVectors[1].key));
    cipher.CipherInit(); // a second call keeps the tables as they are
    cipher.CipherEncryptBlock(block);
    // KeyedCipher initialises once, before the key is set, so equality shows that the repeated
    // CipherInit dropped neither the tables nor the key.
    EXPECT_EQ(block, KeyedCipher(FromHex(desVectors[1].key)).Encrypt(plain));

    cipher.CipherDone();
    // A new copy is needed because block now holds cipher text.
    Block after = plain;
    cipher.CipherEncryptBlock(after);
    EXPECT_EQ(after, plain);
}

} // namespace
