// The solver's compact position: copying a board in and out, finding blocks, taking one out.
#include "Position.h"

// Holds a board as one bit set per colour and plays take-outs on it. FromBoard packs the squares
// down and to the left, the block finders grow seeds inside a colour's mask, and TakeOutBlock
// closes the gaps again. The masks, heights, counts, columns and squares describe the same
// position and must change together. Hashing reads the masks alone, since the other fields follow
// from them.
Position Position::FromBoard(const Board& board) {
    Position position;
    for (int column = 0; column < boardColumns; ++column) {
        int height = 0;
        // Row 14 becomes height 0; a skipped cell does not raise height, so squares above it drop
        // down.
        for (int row = boardRows - 1; row >= 0; --row) {
            const int colour = board[row * boardColumns + column];
            if (colour < 1 || colour > colourCount) continue;
            position.masks[colour - 1].Set(SquareMask::BitOf(position.columns, height));
            ++position.counts[colour];
            ++height;
        }
        // An empty column does not advance position.columns, so the next filled one takes its
        // place.
        if (height == 0) continue;
        position.heights[position.columns] = static_cast<std::uint8_t>(height);
        position.squares = static_cast<std::uint8_t>(position.squares + height);
        ++position.columns;
    }
    return position;
}

Board Position::ToBoard() const {
    Board board{};
    for (int column = 0; column < columns; ++column)
        for (int height = 0; height < heights[column]; ++height)
            board[(boardRows - 1 - height) * boardColumns + column] =
                static_cast<std::int8_t>(Colour(Square(column, height)));
    return board;
}

// Square indices start at border, bits at 0: column 2, height 3 is square 51 and bit 35. Indices
// outside the bit range give 0, like an empty square.
int Position::Colour(int square) const {
    const int bit = square - border;
    if (bit < 0 || bit >= boardColumns * stride) return 0;
    for (int colour = 1; colour <= colourCount; ++colour)
        if (masks[colour - 1].Has(bit)) return colour;
    return 0;
}

namespace {

// Adds the blocks of `colour` among `left` to `out`.
void AddBlocks(const SquareMask& squares, SquareMask left, int colour, PositionBlocks& out) {
    // Each pass grows the lowest remaining square to its whole block and removes that block, so no
    // block is listed twice and the loop ends. Callers reset out.count first; as blocks share no
    // squares, the array of boardCells entries is enough.
    while (!left.Empty()) {
        const int bit = left.Lowest();
        SquareMask seed;
        seed.Set(bit);
        const SquareMask block = seed.GrownIn(squares);
        left = Without(left, block);
        out.blocks[out.count++] = {static_cast<std::uint8_t>(colour),
                                   static_cast<std::uint8_t>(block.Count()),
                                   static_cast<std::uint16_t>(bit + Position::border)};
    }
}

} // namespace

void Position::FindBlocks(PositionBlocks& out) const {
    out.count = 0;
    for (int colour = 1; colour <= colourCount; ++colour) {
        const SquareMask& mask = masks[colour - 1];
        if (mask.Empty()) continue;
        const SquareMask joined = Joined(colour);
        // Squares without a neighbour of their colour are blocks already, so they are listed
        // without the cost of growing them.
        SquareMask single = Without(mask, joined);
        while (!single.Empty()) {
            const int bit = single.Lowest();
            SquareMask one;
            one.Set(bit);
            single = Without(single, one);
            out.blocks[out.count++] = {static_cast<std::uint8_t>(colour), 1,
                                       static_cast<std::uint16_t>(bit + border)};
        }
        AddBlocks(mask, joined, colour, out);
    }
}

void Position::FindMoves(PositionBlocks& out) const {
    out.count = 0;
    for (int colour = 1; colour <= colourCount; ++colour)
        if (counts[colour] >= 2) AddBlocks(masks[colour - 1], Joined(colour), colour, out);
}

int Position::TakeOut(int square) {
    const int colour = Colour(square);
    if (colour == 0) return 0;
    SquareMask seed;
    seed.Set(square - border);
    return TakeOutBlock(colour, seed.GrownIn(masks[colour - 1]));
}

static_assert(colourCount == 5, "a take-out settles four colours in one word and the fifth apart");

// `block` must be a whole, non-empty block and not a reference to this position's own mask: the
// mask is changed first, while `block` is still read for the columns to settle.
int Position::TakeOutBlock(int colour, const SquareMask& block) {
    const int size = block.Count();
    masks[colour - 1] = Without(masks[colour - 1], block);
    counts[colour] = static_cast<std::uint8_t>(counts[colour] - size);
    squares = static_cast<std::uint8_t>(squares - size);
    bool emptied = false;
    const int last = block.Highest() / stride;
    for (int column = block.Lowest() / stride; column <= last; ++column) {
        std::uint32_t gone = block.Lane(column);
        if (gone == 0) continue;
        heights[column] = static_cast<std::uint8_t>(heights[column] - SquareMask::LaneCount(gone));
        emptied = emptied || heights[column] == 0;
        // The column of the first four colours side by side in one word, the fifth apart, so
        // that each run of squares taken out closes up in a few operations for all of them.
        std::uint64_t four = 0;
        for (int index = 0; index < 4; ++index)
            four |= std::uint64_t{masks[index].Lane(column)} << (16 * index);
        std::uint32_t fifth = masks[4].Lane(column);
        // Runs are closed from the top down, so a run still waiting below keeps its heights. With
        // gone = 10110 in binary, the first pass closes height 4 alone, and the second closes
        // heights 1 and 2 together.
        while (gone != 0) {
            const int top = 31 - std::countl_zero(gone);
            // The empty places below top; the highest of them lies just under the run. For gone =
            // 110, top is 2, under is 1, bottom is 1 and run is 2, so a square at height 3 moves
            // to height 1.
            const std::uint32_t under = ~gone & ((2u << top) - 1);
            const int bottom = under == 0 ? 0 : 32 - std::countl_zero(under);
            const int run = top - bottom + 1;
            const std::uint32_t below = (1u << bottom) - 1;
            const std::uint64_t belowFour = below * 0x0001000100010001ull;
            // Shifting the whole word pushes the low bits of one colour into the top of the colour
            // before it; this mask clears those top `run` bits in each lane. The fifth colour has
            // no lane above it and needs no such mask.
            const std::uint64_t keepFour = (0xffffu >> run) * 0x0001000100010001ull;
            four = (four & belowFour) | ((four >> run) & ~belowFour & keepFour);
            fifth = (fifth & below) | ((fifth >> run) & ~below);
            gone &= below;
        }
        for (int index = 0; index < 4; ++index)
            masks[index].SetLane(column,
                                 static_cast<std::uint32_t>(four >> (16 * index)) & 0xffffu);
        masks[4].SetLane(column, fifth);
    }
    // Columns close up only after every column has settled, because removing one earlier would
    // shift the lanes that `block` still refers to.
    if (emptied) {
        // From the right, so that the columns still to look at keep their places.
        for (int column = columns - 1; column >= 0; --column) {
            if (heights[column] != 0) continue;
            for (SquareMask& mask : masks)
                mask.RemoveColumn(column);
            // Heights move left in step with the masks; the freed last entry is zeroed before
            // columns shrinks.
            for (int after = column; after + 1 < columns; ++after)
                heights[after] = heights[after + 1];
            heights[columns - 1] = 0;
            --columns;
        }
    }
    return size;
}

std::uint64_t Position::HashWith(std::uint64_t hash, std::uint64_t multiplier, int shift) const {
    for (const SquareMask& mask : masks)
        for (int index = 0; index < SquareMask::words; ++index) {
            // The multiplication carries changes only towards higher bits, so the shift below
            // brings them back down before the next word is mixed in.
            hash = (hash ^ mask.Word(index)) * multiplier;
            hash ^= hash >> shift;
        }
    return hash;
}

std::uint64_t Position::Hash() const {
    return HashWith(0x243f6a8885a308d3ull, 0x9e3779b97f4a7c15ull, 29);
}

// The exhaustive search pairs this with Hash() as its key, so two positions count as the same
// there only when both values agree.
std::uint64_t Position::HashAgain() const {
    return HashWith(0x13198a2e03707344ull, 0xc2b2ae3d27d4eb4full, 31);
}
