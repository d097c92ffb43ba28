// The checksum of the sealed files: CRC-32 with the BZIP2 parameters (polynomial 0x04C11DB7,
// most significant bit first, initial value and final XOR 0xFFFFFFFF). Pure computation.
#pragma once

#include <cstddef>
#include <cstdint>

std::uint32_t Crc32(const void* data, std::size_t length);
