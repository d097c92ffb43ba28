// Cipher-block chaining from a zero initial vector, with the count byte in the last block.
// Each call keeps its own cipher state.
#include "Chaining.h"

#include "BlockCipher.h"
#include "Cubes.h"

#include <algorithm>
#include <array>

namespace {

using Block = std::array<std::uint8_t, 8>;

void XorInto(Block& target, const Block& other) {
    for (std::size_t i = 0; i < target.size(); ++i)
        target[i] ^= other[i];
}

} // namespace

std::size_t CbcEncrypt(const std::uint8_t* plain, std::size_t count, std::uint8_t* out,
                       std::size_t capacity, const FileKey& key) {
    const std::size_t whole = count / 8;
    const std::size_t remainder = count % 8;
    const std::size_t sealedLength = 8 * whole + 8;
    if (capacity < sealedLength) return sealedLength;

    BlockCipher cipher;
    cipher.CipherInit();
    cipher.CipherSetKey(key);

    Block chain{};
    // The block buffer: a partial last block keeps in its unused positions what the buffer held,
    // the previous cipher block.
    Block buffer{};
    auto sealBlock = [&](std::uint8_t* destination) {
        XorInto(buffer, chain);
        cipher.CipherEncryptBlock(buffer);
        chain = buffer;
        std::copy(buffer.begin(), buffer.end(), destination);
    };

    for (std::size_t i = 0; i < whole; ++i) {
        std::copy(plain + 8 * i, plain + 8 * i + 8, buffer.begin());
        sealBlock(out + 8 * i);
    }
    if (remainder > 0) {
        std::copy(plain + 8 * whole, plain + count, buffer.begin());
    } else {
        // The extra block advances the shared random source by seven draws.
        for (std::size_t i = 0; i < 7; ++i)
            buffer[i] = static_cast<std::uint8_t>(Random15() & 0xff);
    }
    buffer[7] = static_cast<std::uint8_t>(remainder);
    sealBlock(out + 8 * whole);

    cipher.CipherDone();
    return sealedLength;
}

std::size_t CbcDecrypt(const std::uint8_t* sealed, std::size_t count, std::uint8_t* out,
                       std::size_t capacity, const FileKey& key) {
    const std::size_t blockBytes = count - count % 8;
    if (blockBytes < 8) return 0;
    if (capacity < blockBytes) return blockBytes;

    BlockCipher cipher;
    cipher.CipherInit();
    cipher.CipherSetKey(key);

    Block chain{};
    for (std::size_t offset = 0; offset < blockBytes; offset += 8) {
        Block cipherBlock;
        std::copy(sealed + offset, sealed + offset + 8, cipherBlock.begin());
        Block plainBlock = cipherBlock;
        cipher.CipherDecryptBlock(plainBlock);
        XorInto(plainBlock, chain);
        chain = cipherBlock;
        std::copy(plainBlock.begin(), plainBlock.end(), out + offset);
    }

    cipher.CipherDone();
    return blockBytes - 8 + out[blockBytes - 1];
}
