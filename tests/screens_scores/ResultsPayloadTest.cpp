// The results payload: its text, the check bytes, the chained XOR and the digit form, checked
// against hand-worked values and against a decoder written from the format.
#include "PlatformShell.h"
#include "ResultsPayload.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// What the receiving service does: undo the chain, then split off and check the two bytes.
struct Decoded {
    bool wellFormed = false;
    std::uint8_t c1 = 0, c2 = 0;
    std::string payload;
};

Decoded Decode(const std::string& digits, std::uint8_t start) {
    Decoded out;
    if (digits.size() % 3 != 0 || digits.size() < 6) return out;
    std::string plain;
    std::uint8_t key = start;
    for (size_t i = 0; i < digits.size(); i += 3) {
        const int value = std::stoi(digits.substr(i, 3));
        if (value > 255) return out;
        const auto s = static_cast<std::uint8_t>(value ^ key);
        plain += static_cast<char>(s);
        key = s;
    }
    out.wellFormed = true;
    out.c1 = static_cast<std::uint8_t>(plain[0]);
    out.c2 = static_cast<std::uint8_t>(plain[1]);
    out.payload = plain.substr(2);
    return out;
}

std::uint8_t Sum(const std::string& bytes, std::uint8_t mask) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) ^ mask);
    return static_cast<std::uint8_t>(sum);
}

TEST(ResultsPayload, TextHasScoreTypeNameAndFixedTail) {
    struct Case {
        std::int32_t score;
        const char* type;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {1250, "1", "Anonymous", "1250\t1\tAnonymous\tmvn\texe"},
        {1250, "1", "", "1250\t1\t\tmvn\texe"}, // an empty name leaves two TABs side by side
        {0, "3", "Jo Ann", "0\t3\tJo Ann\tmvn\texe"},
        {-40, "2", "x", "-40\t2\tx\tmvn\texe"},
        {2147483647, "2", "max", "2147483647\t2\tmax\tmvn\texe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsPayload::Text(c.score, c.type, c.name), c.text) << c.name;
}

TEST(ResultsPayload, HandWorkedEncodings) {
    struct Case {
        std::string payload;
        std::uint8_t mask, start;
        const char* digits;
    };
    const Case cases[] = {
        // "A" = 65: c1 = 65, c2 = 65 ^ 0x5a = 27; 65 ^ 0x3c = 125, 27 ^ 65 = 90, 65 ^ 27 = 90.
        {"A", 0x5a, 0x3c, "125090090"},
        // The empty payload is the two check bytes alone: 0 ^ 7 = 7, then 0 ^ 0 = 0.
        {"", 0x5a, 7, "007000"},
        // Each byte is keyed by the plain byte before it, not by the emitted value: c1 = 0,
        // c2 = 0 with mask 0; then 0 ^ 255 = 255, 0 ^ 0 = 0, 0 ^ 0 = 0, 0 ^ 0 = 0.
        {std::string(2, '\0'), 0, 255, "255000000000"},
        // Sums wrap modulo 256: 2 x 200 = 400 -> 144; masked 2 x (200 ^ 1 = 201) = 402 -> 146.
        // 144 ^ 0 = 144, 146 ^ 144 = 2, 200 ^ 146 = 90, 200 ^ 200 = 0.
        {"\xc8\xc8", 1, 0, "144002090000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsPayload::Encode(c.payload, c.mask, c.start), c.digits)
            << "payload of " << c.payload.size() << " bytes";
}

TEST(ResultsPayload, RandomPayloadsDecodeBackWithTheirCheckBytes) {
    const auto seed = static_cast<unsigned>(TestSeed());
    std::mt19937 random(seed);
    for (int round = 0; round < 200; ++round) {
        const auto mask = static_cast<std::uint8_t>(random());
        const auto start = static_cast<std::uint8_t>(random());
        std::string payload(random() % 300, '\0');
        for (char& c : payload)
            c = static_cast<char>(random());
        const std::string digits = ResultsPayload::Encode(payload, mask, start);
        ASSERT_EQ(digits.size(), 3 * (payload.size() + 2)) << "seed " << seed;
        ASSERT_EQ(digits.find_first_not_of("0123456789"), std::string::npos) << "seed " << seed;
        const Decoded back = Decode(digits, start);
        ASSERT_TRUE(back.wellFormed) << "seed " << seed;
        EXPECT_EQ(back.payload, payload) << "seed " << seed;
        EXPECT_EQ(back.c1, Sum(payload, 0)) << "seed " << seed;
        EXPECT_EQ(back.c2, Sum(payload, mask)) << "seed " << seed;
    }
}

TEST(ResultsPayload, AddressIsTheBuildAddressFollowedByTheDigits) {
    const std::string payload = ResultsPayload::Text(980, "2", "");
    const std::string address = ResultsPayload::Address(payload);
    const std::string base(ResultsPayload::BaseAddress());
    ASSERT_GE(base.size(), 2u);
    EXPECT_EQ(base.substr(base.size() - 2), "e=");
    ASSERT_EQ(address.substr(0, base.size()), base);
    const std::string digits = address.substr(base.size());
    EXPECT_EQ(digits.size(), 3 * (payload.size() + 2));
    EXPECT_EQ(digits,
              ResultsPayload::Encode(payload, ResultsPayload::Mask(), ResultsPayload::Start()));
    EXPECT_EQ(Decode(digits, ResultsPayload::Start()).payload, payload);
}

// A name of 100 000 bytes made an address of 300 000 digits, which no browser opener takes: only
// the first longestName bytes of a name are published, so the longest result still opens.
TEST(ResultsPayload, TheLongestResultStillGivesAnAddressABrowserTakes) {
    const std::string huge(100000, 'W');
    const std::string kept(ResultsPayload::longestName, 'W');
    const std::string payload = ResultsPayload::Text(-2147483647 - 1, "3", huge);
    EXPECT_EQ(payload, "-2147483648\t3\t" + kept + "\tmvn\texe");
    EXPECT_EQ(ResultsPayload::Text(5, "1", kept), ResultsPayload::Text(5, "1", kept + "more"));
    const std::string address = ResultsPayload::Address(payload);
    EXPECT_TRUE(PlatformShell::IsWebAddress(address)) << address.size() << " characters";
    EXPECT_FALSE(PlatformShell::IsWebAddress(
        ResultsPayload::Address(ResultsPayload::Text(1, "1", "") + huge)));
}

} // namespace
