// The block function of the sealed files: DES with its halves read little-endian, on 8-byte blocks.
// Pure computation; one object holds the tables and round keys of one caller.
#pragma once

#include "FileKey.h"

#include <array>
#include <cstdint>
#include <span>

// Reverses the order of the four 2-bit groups inside a byte (bits 7-6 trade places with 1-0, 5-4
// with 3-2). Around a textbook DES call it turns that call into this file format's block function.
std::uint8_t BitPairSwap(std::uint8_t byte);
void BitPairSwap(std::span<std::uint8_t, 8> block);

// Each object owns its round keys and the tables are read-only, so callers on different threads
// never share mutable cipher state. Usage: CipherInit, CipherSetKey, any number of blocks,
// CipherDone.
class BlockCipher {
  public:
    BlockCipher();
    ~BlockCipher() = default;
    BlockCipher(const BlockCipher&) = delete;
    BlockCipher& operator=(const BlockCipher&) = delete;

    // Makes the combined S-box/P table and the nibble tables of IP and its inverse available;
    // does nothing when they already are.
    void CipherInit();
    // Fills the 16 round keys from an 8-byte key; the lowest bit of each byte is not used.
    void CipherSetKey(const FileKey& key);
    // Encipher or decipher one block in place. Without CipherInit and CipherSetKey they leave the
    // block as it is.
    void CipherEncryptBlock(std::span<std::uint8_t, 8> block) const;
    void CipherDecryptBlock(std::span<std::uint8_t, 8> block) const;
    // Lets go of the tables and forgets the key.
    void CipherDone();

    // The combined S-box/P table and the nibble tables of IP and IP^-1.
    struct Tables;

  private:
    void Crypt(std::span<std::uint8_t, 8> block, bool decipher) const;

    const Tables* tables = nullptr;
    // One 6-bit group per byte, eight bytes per round.
    std::array<std::array<std::uint8_t, 8>, 16> roundKeys{};
    bool keyed = false;
};
