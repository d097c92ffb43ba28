// The DES tables and the table-driven block function with little-endian halves.
// Bits are numbered as in the DES standard: bit 1 is the most significant bit of the first byte.
#include "BlockCipher.h"

namespace {

// Enciphers and deciphers 8-byte blocks with DES, using lookup tables worked out from the
// standard's bit lists. BuildTables merges each S-box with the round permutation and splits the
// initial and final permutations by input nibble; all cipher objects share the result. CipherInit
// attaches those tables and CipherSetKey derives the round keys, in either order, but both must
// come before a block is processed. Crypt then serves both directions, which differ only in the
// order of the round keys.
constexpr std::uint8_t initialPermutation[64] = {
    58, 50, 42, 34, 26, 18, 10, 2,  60, 52, 44, 36, 28, 20, 12, 4,  62, 54, 46, 38, 30, 22,
    14, 6,  64, 56, 48, 40, 32, 24, 16, 8,  57, 49, 41, 33, 25, 17, 9,  1,  59, 51, 43, 35,
    27, 19, 11, 3,  61, 53, 45, 37, 29, 21, 13, 5,  63, 55, 47, 39, 31, 23, 15, 7};

// The inverse of initialPermutation: entry 1 there is 58, and entry 58 here is 1.
constexpr std::uint8_t finalPermutation[64] = {
    40, 8,  48, 16, 56, 24, 64, 32, 39, 7,  47, 15, 55, 23, 63, 31, 38, 6,  46, 14, 54, 22,
    62, 30, 37, 5,  45, 13, 53, 21, 61, 29, 36, 4,  44, 12, 52, 20, 60, 28, 35, 3,  43, 11,
    51, 19, 59, 27, 34, 2,  42, 10, 50, 18, 58, 26, 33, 1,  41, 9,  49, 17, 57, 25};

// The first 28 entries fill the c half of the key schedule, the last 28 the d half.
constexpr std::uint8_t permutedChoice1[56] = {
    57, 49, 41, 33, 25, 17, 9,  1,  58, 50, 42, 34, 26, 18, 10, 2,  59, 51, 43,
    35, 27, 19, 11, 3,  60, 52, 44, 36, 63, 55, 47, 39, 31, 23, 15, 7,  62, 54,
    46, 38, 30, 22, 14, 6,  61, 53, 45, 37, 29, 21, 13, 5,  28, 20, 12, 4};

// Picks 48 of the 56 joined bits. The first 24 entries lie in 1 to 28 and so read only c; the last
// 24 lie in 29 to 56 and read only d.
constexpr std::uint8_t permutedChoice2[48] = {
    14, 17, 11, 24, 1,  5,  3,  28, 15, 6,  21, 10, 23, 19, 12, 4,  26, 8,  16, 7,  27, 20, 13, 2,
    41, 52, 31, 37, 47, 55, 30, 40, 51, 45, 33, 48, 44, 49, 39, 56, 34, 53, 46, 42, 50, 36, 29, 32};

// The shifts add up to 28, so after round 16 both key halves are back where they started.
constexpr std::uint8_t keyShifts[16] = {1, 1, 2, 2, 2, 2, 2, 2, 1, 2, 2, 2, 2, 2, 2, 1};

constexpr std::uint8_t roundPermutation[32] = {16, 7, 20, 21, 29, 12, 28, 17, 1,  15, 23,
                                               26, 5, 18, 31, 10, 2,  8,  24, 14, 32, 27,
                                               3,  9, 19, 13, 30, 6,  22, 11, 4,  25};

// Indexed by box, row and column, as BuildTables splits the six input bits; each entry is a 4-bit
// value.
constexpr std::uint8_t substitution[8][4][16] = {
    {{14, 4, 13, 1, 2, 15, 11, 8, 3, 10, 6, 12, 5, 9, 0, 7},
     {0, 15, 7, 4, 14, 2, 13, 1, 10, 6, 12, 11, 9, 5, 3, 8},
     {4, 1, 14, 8, 13, 6, 2, 11, 15, 12, 9, 7, 3, 10, 5, 0},
     {15, 12, 8, 2, 4, 9, 1, 7, 5, 11, 3, 14, 10, 0, 6, 13}},
    {{15, 1, 8, 14, 6, 11, 3, 4, 9, 7, 2, 13, 12, 0, 5, 10},
     {3, 13, 4, 7, 15, 2, 8, 14, 12, 0, 1, 10, 6, 9, 11, 5},
     {0, 14, 7, 11, 10, 4, 13, 1, 5, 8, 12, 6, 9, 3, 2, 15},
     {13, 8, 10, 1, 3, 15, 4, 2, 11, 6, 7, 12, 0, 5, 14, 9}},
    {{10, 0, 9, 14, 6, 3, 15, 5, 1, 13, 12, 7, 11, 4, 2, 8},
     {13, 7, 0, 9, 3, 4, 6, 10, 2, 8, 5, 14, 12, 11, 15, 1},
     {13, 6, 4, 9, 8, 15, 3, 0, 11, 1, 2, 12, 5, 10, 14, 7},
     {1, 10, 13, 0, 6, 9, 8, 7, 4, 15, 14, 3, 11, 5, 2, 12}},
    {{7, 13, 14, 3, 0, 6, 9, 10, 1, 2, 8, 5, 11, 12, 4, 15},
     {13, 8, 11, 5, 6, 15, 0, 3, 4, 7, 2, 12, 1, 10, 14, 9},
     {10, 6, 9, 0, 12, 11, 7, 13, 15, 1, 3, 14, 5, 2, 8, 4},
     {3, 15, 0, 6, 10, 1, 13, 8, 9, 4, 5, 11, 12, 7, 2, 14}},
    {{2, 12, 4, 1, 7, 10, 11, 6, 8, 5, 3, 15, 13, 0, 14, 9},
     {14, 11, 2, 12, 4, 7, 13, 1, 5, 0, 15, 10, 3, 9, 8, 6},
     {4, 2, 1, 11, 10, 13, 7, 8, 15, 9, 12, 5, 6, 3, 0, 14},
     {11, 8, 12, 7, 1, 14, 2, 13, 6, 15, 0, 9, 10, 4, 5, 3}},
    {{12, 1, 10, 15, 9, 2, 6, 8, 0, 13, 3, 4, 14, 7, 5, 11},
     {10, 15, 4, 2, 7, 12, 9, 5, 6, 1, 13, 14, 0, 11, 3, 8},
     {9, 14, 15, 5, 2, 8, 12, 3, 7, 0, 4, 10, 1, 13, 11, 6},
     {4, 3, 2, 12, 9, 5, 15, 10, 11, 14, 1, 7, 6, 0, 8, 13}},
    {{4, 11, 2, 14, 15, 0, 8, 13, 3, 12, 9, 7, 5, 10, 6, 1},
     {13, 0, 11, 7, 4, 9, 1, 10, 14, 3, 5, 12, 2, 15, 8, 6},
     {1, 4, 11, 13, 12, 3, 7, 14, 10, 15, 6, 8, 0, 5, 9, 2},
     {6, 11, 13, 8, 1, 4, 10, 7, 9, 5, 0, 15, 14, 2, 3, 12}},
    {{13, 2, 8, 4, 6, 15, 11, 1, 10, 9, 3, 14, 5, 0, 12, 7},
     {1, 15, 13, 8, 10, 3, 7, 4, 12, 5, 6, 11, 0, 14, 9, 2},
     {7, 11, 4, 1, 9, 12, 14, 2, 0, 6, 10, 13, 15, 3, 5, 8},
     {2, 1, 14, 7, 4, 10, 8, 13, 15, 12, 9, 0, 3, 5, 6, 11}}};

// Bit `position` (1 = most significant) of a value `width` bits wide.
constexpr std::uint64_t BitAt(std::uint64_t value, int width, int position) {
    // The position must lie in 1 to width. Position 0 of a 64-bit value would shift by 64, which
    // is undefined.
    return (value >> (width - position)) & 1u;
}

// Applies a permutation table: output bit i is input bit table[i - 1].
template <std::size_t outputWidth>
constexpr std::uint64_t Permute(std::uint64_t value, int inputWidth,
                                const std::uint8_t (&table)[outputWidth]) {
    std::uint64_t result = 0;
    // Earlier results move up at each step, so table[0] ends as the most significant of the
    // outputWidth bits and the result sits in the low end of the 64-bit value.
    for (std::size_t i = 0; i < outputWidth; ++i)
        result = (result << 1) | BitAt(value, inputWidth, table[i]);
    return result;
}

// The value must fit in 28 bits, or the right shift would bring in stray bits. Example: 0x8000001
// rotated by 1 gives 0x10000003 before the mask and 0x0000003 after it.
constexpr std::uint32_t RotateLeft28(std::uint32_t value, int count) {
    return ((value << count) | (value >> (28 - count))) & 0x0fffffffu;
}

constexpr std::uint32_t RotateLeft32(std::uint32_t value, int count) {
    // The mask turns the -1 that Crypt passes for group 0 into 31, a rotation right by one. Count
    // 0 needs its own case because a 32-bit shift by 32 is undefined.
    count &= 31;
    return count == 0 ? value : (value << count) | (value >> (32 - count));
}

std::uint64_t LoadBigEndian(std::span<const std::uint8_t, 8> block) {
    std::uint64_t value = 0;
    for (std::uint8_t byte : block)
        value = (value << 8) | byte;
    return value;
}

void StoreBigEndian(std::uint64_t value, std::span<std::uint8_t, 8> block) {
    for (int i = 7; i >= 0; --i) {
        // The cast keeps the lowest byte, so the block is filled from its last byte to its first.
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
}

} // namespace

// With these tables a round takes eight lookups, and each outer permutation takes sixteen, instead
// of moving single bits.
struct BlockCipher::Tables {
    // S-box j combined with P, indexed by the raw 6-bit S-box input.
    std::uint32_t substitutionPermutation[8][64];
    // Output mask of IP and IP^-1 for each of the 16 input nibbles (nibble 0 is the high nibble
    // of byte 0) and each of its 16 values.
    std::uint64_t initial[16][16];
    std::uint64_t final[16][16];
};

// Example: 0x1B, the groups 00 01 10 11, becomes 0xE4, the groups 11 10 01 00. Applying it twice
// restores the byte.
std::uint8_t BitPairSwap(std::uint8_t byte) {
    return static_cast<std::uint8_t>(((byte & 0x03u) << 6) | ((byte & 0x0cu) << 2) |
                                     ((byte & 0x30u) >> 2) | ((byte & 0xc0u) >> 6));
}

void BitPairSwap(std::span<std::uint8_t, 8> block) {
    for (std::uint8_t& byte : block)
        byte = BitPairSwap(byte);
}

BlockCipher::BlockCipher() = default;

namespace {

// Runs the slow bit-by-bit Permute once for every possible table index, so that Crypt never needs
// it.
BlockCipher::Tables BuildTables() {
    BlockCipher::Tables built{};
    for (int box = 0; box < 8; ++box) {
        for (unsigned input = 0; input < 64; ++input) {
            // The outer two bits choose the row, the inner four the column.
            const unsigned row = ((input >> 4) & 2u) | (input & 1u);
            // Example: for box 0, input 27 (011011) gives row 1 and column 13, so the nibble is 5.
            const unsigned column = (input >> 1) & 15u;
            const std::uint64_t nibble = substitution[box][row][column];
            // Box 0 fills the top four bits and box 7 the lowest four. The 5 from box 0 becomes
            // 0x50000000, which the round permutation turns into 0x00008002.
            const std::uint64_t placed = nibble << (28 - 4 * box);
            built.substitutionPermutation[box][input] =
                static_cast<std::uint32_t>(Permute(placed, 32, roundPermutation));
        }
    }
    for (int nibble = 0; nibble < 16; ++nibble) {
        for (std::uint64_t value = 0; value < 16; ++value) {
            // A permutation moves each bit independently, so permuting one nibble with all others
            // zero gives a mask, and the OR of sixteen masks is the permuted block. Example:
            // nibble 0 with value 8 is input bit 1, which the initial permutation moves to bit 40,
            // giving the mask 0x01000000.
            const std::uint64_t input = value << (60 - 4 * nibble);
            built.initial[nibble][value] = Permute(input, 64, initialPermutation);
            built.final[nibble][value] = Permute(input, 64, finalPermutation);
        }
    }
    return built;
}

} // namespace

void BlockCipher::CipherInit() {
    // The tables depend on nothing but the standard, so one read-only copy, built once under the
    // guarantee of a function-local static, serves every cipher object and every thread.
    static const Tables shared = BuildTables();
    if (!tables) tables = &shared;
}

void BlockCipher::CipherSetKey(const FileKey& key) {
    const std::uint64_t choice = Permute(LoadBigEndian(key), 64, permutedChoice1);
    // The 56 chosen bits split into two 28-bit halves, the upper one in c.
    std::uint32_t c = static_cast<std::uint32_t>(choice >> 28) & 0x0fffffffu;
    std::uint32_t d = static_cast<std::uint32_t>(choice) & 0x0fffffffu;
    for (int round = 0; round < 16; ++round) {
        // The rotations accumulate: each round continues from the halves the previous round left.
        c = RotateLeft28(c, keyShifts[round]);
        d = RotateLeft28(d, keyShifts[round]);
        const std::uint64_t joined = (std::uint64_t{c} << 28) | d;
        const std::uint64_t roundKey = Permute(joined, 56, permutedChoice2);
        // Group 0 takes the top six of the 48 bits (shift 42) and group 7 the lowest six (shift
        // 0), matching the S-box order in Crypt.
        for (int group = 0; group < 8; ++group)
            roundKeys[round][group] =
                static_cast<std::uint8_t>((roundKey >> (42 - 6 * group)) & 0x3fu);
    }
    keyed = true;
}

void BlockCipher::CipherEncryptBlock(std::span<std::uint8_t, 8> block) const {
    Crypt(block, false);
}

void BlockCipher::CipherDecryptBlock(std::span<std::uint8_t, 8> block) const {
    Crypt(block, true);
}

// Only this object's pointer is dropped; the shared tables stay built, so a later CipherInit just
// attaches them again. The key must also be set again before blocks are processed.
void BlockCipher::CipherDone() {
    tables = nullptr;
    roundKeys = {};
    keyed = false;
}

// A Feistel network: each round changes one half by a value computed from the other, so running
// the same rounds with the keys reversed undoes them.
void BlockCipher::Crypt(std::span<std::uint8_t, 8> block, bool decipher) const {
    // The tables are dereferenced below, so this test has to come first.
    if (!tables || !keyed) return;

    std::uint64_t permuted = 0;
    const std::uint64_t input = LoadBigEndian(block);
    for (int nibble = 0; nibble < 16; ++nibble)
        permuted |= tables->initial[nibble][(input >> (60 - 4 * nibble)) & 15u];

    // The halves are read little-endian from the permuted bytes b0..b3 and b4..b7.
    std::uint8_t bytes[8];
    StoreBigEndian(permuted, bytes);
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    // Counting down makes the first byte the least significant: b0 to b3 of 01 02 03 04 give left
    // = 0x04030201.
    for (int i = 3; i >= 0; --i) {
        left = (left << 8) | bytes[i];
        right = (right << 8) | bytes[4 + i];
    }

    for (int round = 0; round < 16; ++round) {
        const auto& roundKey = roundKeys[decipher ? 15 - round : round];
        std::uint32_t mixed = 0;
        // E expansion: group g is bits 4g .. 4g+5 of the half, counted from 1 with wrap-around,
        // which a rotation brings to the top six bits.
        for (int group = 0; group < 8; ++group) {
            // Group 0 rotates by 31, which brings bits 32, 1, 2, 3, 4, 5 to the top; group 7
            // rotates by 27 for bits 28 to 32 and 1. The shift by 26 leaves just those six bits as
            // the index.
            const unsigned expanded = RotateLeft32(right, 4 * group - 1) >> 26;
            // The eight boxes set disjoint output bits, so OR combines them without loss.
            mixed |= tables->substitutionPermutation[group][expanded ^ roundKey[group]];
        }
        // The new right half needs the old left one, so it is computed before left is overwritten.
        const std::uint32_t next = left ^ mixed;
        left = right;
        right = next;
    }

    // The halves are exchanged after the last round, then stored little-endian again.
    for (int i = 0; i < 4; ++i) {
        // Storing right first makes the exchange. It cancels the swap of the last round, which
        // lets the same routine decipher.
        bytes[i] = static_cast<std::uint8_t>(right >> (8 * i));
        bytes[4 + i] = static_cast<std::uint8_t>(left >> (8 * i));
    }
    const std::uint64_t joined = LoadBigEndian(bytes);
    std::uint64_t output = 0;
    for (int nibble = 0; nibble < 16; ++nibble)
        output |= tables->final[nibble][(joined >> (60 - 4 * nibble)) & 15u];
    // The block is written only here, after all input has been read, so working in place is
    // possible.
    StoreBigEndian(output, block);
}
