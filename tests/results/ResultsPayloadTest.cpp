// The published result: its text and how the service cuts it into fields, the check bytes, the
// chained XOR and the digit form, checked against hand-worked values and against a decoder written
// from the format.
#include "ResultsCode.h"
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
        GameType type;
        const char* name;
        const char* text;
    };
    const Case cases[] = {
        {1250, GameType::Collector, "Anonymous", "1250\t1\tAnonymous\tmvn\texe"},
        // An empty name leaves two TABs side by side.
        {1250, GameType::Collector, "", "1250\t1\t\tmvn\texe"},
        {0, GameType::TurnPlay, "Jo Ann", "0\t3\tJo Ann\tmvn\texe"},
        {-40, GameType::Remover, "x", "-40\t2\tx\tmvn\texe"},
        {2147483647, GameType::Remover, "max", "2147483647\t2\tmax\tmvn\texe"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ResultsPayload::Text(c.score, c.type, c.name), c.text) << c.name;

    GameLine line;
    line.gameType = GameType::Remover;
    line.board = 2814406;
    line.hints = 2;
    line.moves = {0, 224, 16};
    EXPECT_EQ(ResultsPayload::Text(26000, GameType::Remover, "Zo\xeb", line),
              "26000\t2\tZo\xeb\tmvn\texe\t2814406\t2\taaoobb");
}

// What the game sends is what the service reads back, field by field, and the line of play
// reads back as it was sent.
TEST(ResultsPayload, SplitGivesBackTheFieldsTextWrote) {
    GameLine line;
    line.board = 77;
    line.hints = 0;
    line.moves = {14, 210};
    for (const GameType type : allGameTypes) {
        line.gameType = type;
        SCOPED_TRACE(GameTypeName(type));
        const std::string payload = ResultsPayload::Text(731, type, "Ann Lee", line);
        ResultsPayload::Fields fields;
        ASSERT_TRUE(ResultsPayload::Split(payload, fields));
        EXPECT_EQ(fields.score, "731");
        EXPECT_EQ(GameTypeOfText(fields.type), type);
        EXPECT_EQ(fields.name, "Ann Lee");
        ASSERT_TRUE(fields.hasLine);
        EXPECT_EQ(fields.line, "77\t0\toaao");
        GameLine read;
        ASSERT_TRUE(ResultsPayload::ReadLine(fields.line, read));
        EXPECT_EQ(read.board, line.board);
        EXPECT_EQ(read.hints, line.hints);
        EXPECT_EQ(read.moves, line.moves);

        const std::string bare = ResultsPayload::Text(5, type, "");
        ASSERT_TRUE(ResultsPayload::Split(bare, fields));
        EXPECT_EQ(fields.name, "");
        EXPECT_FALSE(fields.hasLine);
    }
}

TEST(ResultsPayload, SplitRefusesWhatDoesNotHaveTheFields) {
    const char* refused[] = {
        "",
        "\tmvn\texe",            // no TAB before the name
        "12\t1\tmvn\texe",       // only one TAB before the tail
        "12\t1\tAnn\tmvn\texe ", // something after the tail
        "12\t1\tAnn\tmvn",       // the tail cut short
        "12\t1\tAnn\tmvn\texe\n",
    };
    for (const char* payload : refused) {
        ResultsPayload::Fields fields;
        EXPECT_FALSE(ResultsPayload::Split(payload, fields)) << payload;
    }
    // The fields themselves are the reader's to check: here a score of letters and a type of two.
    ResultsPayload::Fields fields;
    ASSERT_TRUE(ResultsPayload::Split("abc\t12\tA\tB\tmvn\texe", fields));
    EXPECT_EQ(fields.score, "abc");
    EXPECT_EQ(fields.type, "12");
    EXPECT_EQ(fields.name, "A\tB");
    // A tail followed by a TAB starts the line, however short.
    ASSERT_TRUE(ResultsPayload::Split("1\t1\tA\tmvn\texe\t", fields));
    EXPECT_TRUE(fields.hasLine);
    EXPECT_EQ(fields.line, "");
    GameLine line;
    for (const char* text : {"", "5", "5\t0", "5\t0\taa\tbb", "x\t0\taa"})
        EXPECT_FALSE(ResultsPayload::ReadLine(text, line)) << text;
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
        EXPECT_EQ(ResultsCode::Encode(c.payload, c.mask, c.start), c.digits)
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
        const std::string digits = ResultsCode::Encode(payload, mask, start);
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
    const std::string payload = ResultsPayload::Text(980, GameType::Remover, "");
    const std::string address = ResultsPayload::Address(payload);
    const std::string base(ResultsPayload::BaseAddress());
    ASSERT_GE(base.size(), 2u);
    EXPECT_EQ(base.substr(base.size() - 2), "e=");
    ASSERT_EQ(address.substr(0, base.size()), base);
    const std::string digits = address.substr(base.size());
    EXPECT_EQ(digits.size(), 3 * (payload.size() + 2));
    EXPECT_EQ(digits, ResultsCode::Encode(payload, ResultsCode::Mask(), ResultsCode::Start()));
    EXPECT_EQ(Decode(digits, ResultsCode::Start()).payload, payload);
    const ResultsCode::Decoded decoded = ResultsCode::Decode(digits);
    EXPECT_EQ(decoded.status, ResultsCode::DecodeStatus::ok);
    EXPECT_EQ(decoded.payload, payload);
}

// Only the first longestName bytes of a name are published, however long the name in table.dat.
TEST(ResultsPayload, ANameIsCutToTheLongestThatIsPublished) {
    const std::string kept(ResultsPayload::longestName, 'W');
    EXPECT_EQ(ResultsPayload::Text(-2147483647 - 1, GameType::TurnPlay, std::string(100000, 'W')),
              "-2147483648\t3\t" + kept + "\tmvn\texe");
    EXPECT_EQ(ResultsPayload::Text(5, GameType::Collector, kept),
              ResultsPayload::Text(5, GameType::Collector, kept + "more"));
}

} // namespace
