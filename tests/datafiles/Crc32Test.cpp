// The checksum's published check values and a bit-at-a-time computation of the same parameters.
#include "Crc32.h"

#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// CRC-32/BZIP2 one bit at a time, straight from its parameters.
std::uint32_t BitwiseCrc(const std::string& data) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : data) {
        crc ^= std::uint32_t{static_cast<std::uint8_t>(c)} << 24;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
    }
    return ~crc;
}

TEST(Crc32Test, GivesThePublishedCheckValues) {
    const std::pair<std::string, std::uint32_t> cases[] = {
        {"123456789", 0xFC891918u}, {"abc", 0x648CBB73u}, {"", 0u}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(Crc32(text.data(), text.size()), expected) << '"' << text << '"';
}

TEST(Crc32Test, MatchesTheBitwiseDefinitionOnRandomData) {
    std::mt19937_64 random(TestSeed("Crc32MatchesBitwise"));
    for (int round = 0; round < 100; ++round) {
        std::string data(random() % 300, '\0');
        for (char& c : data)
            c = static_cast<char>(random());
        EXPECT_EQ(Crc32(data.data(), data.size()), BitwiseCrc(data)) << "length " << data.size();
    }
}

} // namespace
