// Block chaining of the sealed files: the cipher text of a plain text with its count byte and
// extra block, and the way back. Pure computation apart from the board's random source, which
// supplies the filler of an extra block.
#pragma once

#include "FileKey.h"

#include <cstddef>
#include <cstdint>

// Seals `count` plain bytes into 8 * (count / 8) + 8 cipher bytes, which it returns. The last
// block carries the number of plain bytes it holds (0..7) in its byte 7; a text whose length is a
// multiple of 8 gets a whole extra block of seven filler bytes from Random15 and a 0. When
// `capacity` is smaller than the result nothing is written; count + 8 always suffices.
std::size_t CbcEncrypt(const std::uint8_t* plain, std::size_t count, std::uint8_t* out,
                       std::size_t capacity, const FileKey& key);

// Opens the whole blocks among `count` sealed bytes (trailing bytes beyond the last whole block
// are ignored). Returns 0 when there is no whole block, the block bytes n when `capacity` is
// below n (nothing written), and otherwise n - 8 + the count byte of the last block, which the
// caller must check: only 0..7 make a valid seal.
std::size_t CbcDecrypt(const std::uint8_t* sealed, std::size_t count, std::uint8_t* out,
                       std::size_t capacity, const FileKey& key);
