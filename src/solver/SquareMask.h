// A set of squares of the solver's position as bits: 16 to a column, bottom up, four columns to a
// 64-bit word, with the shifts that find the neighbours of squares and grow a block from one.
#pragma once

#include <bit>
#include <cstdint>

class SquareMask {
  public:
    static constexpr int words = 4;
    static constexpr int laneBits = 16;

    static constexpr int BitOf(int column, int height) { return column * laneBits + height; }

    bool Has(int bit) const { return (word[bit >> 6] >> (bit & 63)) & 1u; }
    void Set(int bit) { word[bit >> 6] |= std::uint64_t{1} << (bit & 63); }
    bool Empty() const { return (word[0] | word[1] | word[2] | word[3]) == 0; }
    // Counted in parallel across the words (a build for every x86-64 processor has no popcount
    // instruction, and a call per word costs more than this).
    int Count() const {
        const std::uint64_t bytes =
            ByteCounts(word[0]) + ByteCounts(word[1]) + ByteCounts(word[2]) + ByteCounts(word[3]);
        return static_cast<int>((bytes * 0x0101010101010101ull) >> 56);
    }
    static int LaneCount(std::uint32_t lane) {
        return static_cast<int>((ByteCounts(lane) * 0x0101010101010101ull) >> 56);
    }
    // The highest bit of a set that is not empty.
    int Highest() const {
        for (int index = words - 1; index >= 0; --index)
            if (word[index] != 0) return index * 64 + 63 - std::countl_zero(word[index]);
        return -1;
    }
    // The lowest bit of a set that is not empty.
    int Lowest() const {
        for (int index = 0; index < words; ++index)
            if (word[index] != 0) return index * 64 + std::countr_zero(word[index]);
        return -1;
    }
    // The 16 bits of one column, height 0 lowest.
    std::uint32_t Lane(int column) const {
        return static_cast<std::uint32_t>(word[column >> 2] >> ((column & 3) * laneBits)) & 0xffffu;
    }
    void SetLane(int column, std::uint32_t lane) {
        const int shift = (column & 3) * laneBits;
        std::uint64_t& target = word[column >> 2];
        target = (target & ~(std::uint64_t{0xffff} << shift)) | (std::uint64_t{lane} << shift);
    }

    // Every square beside one of the set: above, below, left and right. Height 15 of every column
    // is empty in a position, so the bits that a shift carries out of one column into the next
    // land on squares no colour holds; callers keep the result within a colour.
    SquareMask Beside() const {
        SquareMask out;
        for (int index = 0; index < words; ++index) {
            const std::uint64_t x = word[index];
            const std::uint64_t right = (x << laneBits) | (index > 0 ? word[index - 1] >> 48 : 0);
            const std::uint64_t left =
                (x >> laneBits) | (index + 1 < words ? word[index + 1] << 48 : 0);
            out.word[index] = (x << 1) | (x >> 1) | left | right;
        }
        return out;
    }

    // The squares of `within` joined to this set through squares of `within`: the block of a
    // colour that holds the seed squares of this set.
    SquareMask GrownIn(const SquareMask& within) const {
        // Four words in four variables: the loop stays in registers.
        const std::uint64_t in0 = within.word[0], in1 = within.word[1], in2 = within.word[2],
                            in3 = within.word[3];
        std::uint64_t b0 = word[0] & in0, b1 = word[1] & in1, b2 = word[2] & in2,
                      b3 = word[3] & in3;
        while (true) {
            const std::uint64_t n0 =
                (b0 | (b0 << 1) | (b0 >> 1) | (b0 << 16) | (b0 >> 16) | (b1 << 48)) & in0;
            const std::uint64_t n1 =
                (b1 | (b1 << 1) | (b1 >> 1) | (b1 << 16) | (b1 >> 16) | (b0 >> 48) | (b2 << 48)) &
                in1;
            const std::uint64_t n2 =
                (b2 | (b2 << 1) | (b2 >> 1) | (b2 << 16) | (b2 >> 16) | (b1 >> 48) | (b3 << 48)) &
                in2;
            const std::uint64_t n3 =
                (b3 | (b3 << 1) | (b3 >> 1) | (b3 << 16) | (b3 >> 16) | (b2 >> 48)) & in3;
            if (((n0 ^ b0) | (n1 ^ b1) | (n2 ^ b2) | (n3 ^ b3)) == 0) break;
            b0 = n0;
            b1 = n1;
            b2 = n2;
            b3 = n3;
        }
        SquareMask block;
        block.word[0] = b0;
        block.word[1] = b1;
        block.word[2] = b2;
        block.word[3] = b3;
        return block;
    }

    // Takes out column `column`; the columns to its right close up to the left.
    void RemoveColumn(int column) {
        const int first = column * laneBits;
        for (int index = 0; index < words; ++index) {
            const int low = index * 64;
            if (low + 64 <= first) continue;
            const std::uint64_t shifted =
                (word[index] >> laneBits) | (index + 1 < words ? word[index + 1] << 48 : 0);
            const std::uint64_t keep = first <= low ? 0 : (std::uint64_t{1} << (first - low)) - 1;
            word[index] = (word[index] & keep) | (shifted & ~keep);
        }
    }

    std::uint64_t Word(int index) const { return word[index]; }

    friend SquareMask operator&(const SquareMask& a, const SquareMask& b) {
        SquareMask out;
        for (int index = 0; index < words; ++index)
            out.word[index] = a.word[index] & b.word[index];
        return out;
    }
    friend SquareMask operator|(const SquareMask& a, const SquareMask& b) {
        SquareMask out;
        for (int index = 0; index < words; ++index)
            out.word[index] = a.word[index] | b.word[index];
        return out;
    }
    // The squares of a that are not in b.
    friend SquareMask Without(const SquareMask& a, const SquareMask& b) {
        SquareMask out;
        for (int index = 0; index < words; ++index)
            out.word[index] = a.word[index] & ~b.word[index];
        return out;
    }
    friend bool operator==(const SquareMask&, const SquareMask&) = default;

  private:
    // The number of bits of each byte, in that byte.
    static std::uint64_t ByteCounts(std::uint64_t x) {
        x = x - ((x >> 1) & 0x5555555555555555ull);
        x = (x & 0x3333333333333333ull) + ((x >> 2) & 0x3333333333333333ull);
        return (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0full;
    }

    std::uint64_t word[words]{};
};
