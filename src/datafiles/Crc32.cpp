// The CRC-32/BZIP2 checksum with its 256-entry table, built at compile time and read-only after.
#include "Crc32.h"

#include <array>

namespace {

constexpr std::uint32_t polynomial = 0x04C11DB7u;

constexpr std::array<std::uint32_t, 256> BuildTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // The index enters in the top byte because the register shifts left. For i = 1 the set bit
        // reaches bit 31 after seven shifts and the eighth step replaces it with the polynomial,
        // so table[1] is 0x04C11DB7.
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 0x80000000u) ? (value << 1) ^ polynomial : value << 1;
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> crcTable = BuildTable();

} // namespace

std::uint32_t Crc32(const void* data, std::size_t length) {
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::uint32_t crc = 0xFFFFFFFFu;
    // The register's top byte combined with the next input byte picks the entry. Zero length skips
    // the loop and gives 0.
    for (std::size_t i = 0; i < length; ++i)
        crc = (crc << 8) ^ crcTable[(crc >> 24) ^ bytes[i]];
    return crc ^ 0xFFFFFFFFu;
}
