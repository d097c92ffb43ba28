// The game types' numbers, texts and names: which stored numbers and texts name a type, and that
// every type reads back from what is written for it.
#include "GameType.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(GameType, OnlyOneToThreeNameAGameType) {
    const struct {
        std::string_view text;
        bool type;
    } cases[] = {{"1", true},  {"2", true},   {"3", true},   {"0", false},
                 {"4", false}, {"", false},   {"12", false}, {"3 ", false},
                 {"/", false}, {"01", false}, {"+1", false}, {std::string_view("1\0", 2), false}};
    for (const auto& c : cases)
        EXPECT_EQ(GameTypeOfText(c.text).has_value(), c.type) << "'" << c.text << "'";
    for (std::int64_t number = -1; number <= 5; ++number)
        EXPECT_EQ(GameTypeOfNumber(number).has_value(), number >= 1 && number <= 3) << number;
    // A number that only its low bits would make one of the three.
    EXPECT_FALSE(GameTypeOfNumber((std::int64_t{1} << 32) + 1).has_value());
}

TEST(GameType, EachTypeReadsBackFromItsNumberAndText) {
    const struct {
        GameType type;
        std::int32_t number;
        const char* text;
        const char* name;
        GameType next;
    } cases[] = {
        {GameType::Collector, 1, "1", "Collector", GameType::Remover},
        {GameType::Remover, 2, "2", "Remover", GameType::TurnPlay},
        {GameType::TurnPlay, 3, "3", "Turn Play", GameType::Collector},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(GameTypeNumber(c.type), c.number);
        EXPECT_EQ(GameTypeText(c.type), c.text);
        EXPECT_STREQ(GameTypeName(c.type), c.name);
        EXPECT_EQ(GameTypeOfNumber(c.number), c.type);
        EXPECT_EQ(GameTypeOfText(c.text), c.type);
        EXPECT_EQ(NextGameType(c.type), c.next);
        EXPECT_EQ(allGameTypes[static_cast<std::size_t>(c.number - 1)], c.type);
    }
}

} // namespace
