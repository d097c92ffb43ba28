// The Accept-Language header: its ranges in order of weight, and the catalogue each header chooses
// among the seven the service ships, English for whatever names none of them or is malformed.
#include "AcceptLanguage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(AcceptLanguage, ChoosesTheFirstCatalogueTheReaderAccepts) {
    const std::vector<std::string> available = {"de", "es", "fr", "it", "nl", "pl", "pt_BR"};
    const struct {
        std::string header;
        std::string chosen; // empty: English
    } cases[] = {
        {"", ""},
        {"de", "de"},
        {"de-DE", "de"},
        {"DE-de", "de"},
        {"de-AT-1996", "de"},
        {"pt-BR", "pt_BR"},
        {"pt-br", "pt_BR"},
        {"pt", "pt_BR"},
        {"pt-PT", "pt_BR"},
        {"es-419", "es"},
        {"zh-Hant-TW, nl", "nl"},
        {"da, de;q=0.5", "de"},
        {"fr;q=0.5, de;q=0.8", "de"},
        {"fr-CA;q=0.9,en;q=0.8", "fr"},
        {"it;q=0.5, pl;q=0.5", "it"},
        {"en-US,de;q=0.9", ""},
        {"en-GB", ""},
        {"ja", ""},
        {"*", ""},
        {"ja, *;q=0.5, de;q=0.1", ""},
        {"de;q=0, fr", "fr"},
        {"de;q=0", ""},
        {"en;q=0, pl", "pl"},
        {"  nl , , fr ", "nl"},
        {"de;Q=0.7", "de"},
        {"de;q=1.000", "de"},
        {"de;q=0.001", "de"},
        // Malformed: English, whatever else the header names.
        {"de;q=1.5", ""},
        {"de;q=0.1234", ""},
        {"de;q=", ""},
        {"de;q=.5", ""},
        {"de;;q=0.5", ""},
        {"de;level=1", ""},
        {"de-", ""},
        {"-de", ""},
        {"d3", ""},
        {"deutschsprachig", ""},
        {"de_DE", ""},
        {"de, fr\x01", ""},
        {"de, " + std::string(1100, 'a'), ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AcceptLanguage::Choose(c.header, available), c.chosen) << c.header;

    // More ranges than any browser sends: malformed.
    std::string many;
    for (std::size_t i = 0; i <= AcceptLanguage::maxRanges; ++i)
        many += "fr, ";
    EXPECT_EQ(AcceptLanguage::Choose(many, available), "");
    // Without catalogues every header gets English.
    EXPECT_EQ(AcceptLanguage::Choose("de", {}), "");
    // A regional catalogue serves its own region before the plain language.
    EXPECT_EQ(AcceptLanguage::Choose("pt-BR", {"pt", "pt_BR"}), "pt_BR");
    EXPECT_EQ(AcceptLanguage::Choose("pt-PT", {"pt", "pt_BR"}), "pt");
}

TEST(AcceptLanguage, RangesComeMostWantedFirstAndEqualWeightsKeepTheirOrder) {
    EXPECT_EQ(AcceptLanguage::Ranges("fr;q=0.5, de, it;q=0.5, en;q=0, *;q=0.1"),
              (std::vector<std::string>{"de", "fr", "it", "*"}));
    EXPECT_EQ(AcceptLanguage::Ranges("pt-BR, zh-Hant-TW"),
              (std::vector<std::string>{"pt_BR", "zh_TW"}));
    EXPECT_TRUE(AcceptLanguage::Ranges("de;q=2").empty());
}
