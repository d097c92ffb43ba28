// The pages' catalogue reader: the build's catalogues read as glibc's libintl reads them, a small
// catalogue with each kind of damage refused whole, random damage never read past, and the plural
// formulas of the catalogues' headers.
#include "CatalogueFixture.h"
#include "MessageCatalogue.h"
#include "PluralRule.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include <libintl.h>

namespace {

// Feeds gettext .mo bytes to MessageCatalogue::Read and checks what the lookups then return. The
// bytes come from the build's locale folder or are assembled in memory by the fixture, and the
// damage tests alter a copy before reading it. The comparison with libintl depends on process-wide
// state, the locale and LANGUAGE, which has to be set before the first dgettext call. The
// PluralRule tests at the end parse formulas directly, with no catalogue around them. A file that
// cannot be opened reads as an empty string, so callers notice it only by its content.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The languages the build compiled, with their page catalogues.
std::vector<std::string> BuiltLanguages() {
    std::vector<std::string> languages;
    const std::string folder = BuildLocaleFolder();
    std::error_code error;
    // The error_code overload keeps a missing folder from throwing; the empty list then lets each
    // test choose between skipping and the fixture.
    if (folder.empty() || !std::filesystem::is_directory(folder, error)) return languages;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (std::filesystem::exists(entry.path() / "LC_MESSAGES" / "morvane-results.mo"))
            languages.push_back(entry.path().filename().string());
    // directory_iterator gives its entries in no fixed order.
    std::sort(languages.begin(), languages.end());
    return languages;
}

// Writes in the machine's own byte order, so the word means the same to the reader only in a file
// of that order. The four bytes from at must already exist, since the string does not grow; memcpy
// allows any alignment.
void PutWord(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::memcpy(bytes.data() + at, &value, 4);
}

std::uint32_t GetWord(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    std::memcpy(&value, bytes.data() + at, 4);
    return value;
}

// Whether a looked-up text is a whole UTF-8 text that the reader could only have taken from
// checked bytes: it must at least end where its length says.
bool Plain(const char* text) {
    // strlen touches each byte up to the NUL, so a text running out of its buffer is really read,
    // not just pointed at.
    return text != nullptr && std::strlen(text) < MessageCatalogue::maxBytes;
}

} // namespace

// libintl is the reference: every text the pages look up, every plural form for the counts 0 to
// 1,000 and every context, in each language the build compiled, as dgettext and dngettext give it.
TEST(MessageCatalogue, ReadsTheBuiltCataloguesAsLibintlDoes) {
    const std::vector<std::string> languages = BuiltLanguages();
    if (languages.empty()) GTEST_SKIP() << "this build compiled no catalogues";
    // No catalogue at all is a skip, but a build that compiled only some of them fails.
    ASSERT_GE(languages.size(), 7u);
    const char* domain = "morvane-results";
    bindtextdomain(domain, BuildLocaleFolder().c_str());
    bind_textdomain_codeset(domain, "UTF-8");
    // glibc ignores LANGUAGE while the locale is plain "C", so another one must be in force before
    // the loop sets it.
    ASSERT_NE(std::setlocale(LC_MESSAGES, "C.UTF-8"), nullptr);
    const char* texts[] = {"Rank",
                           "Your rank in %s: %s of %s",
                           "Board of the day",
                           "Remover",
                           "There is no page at this address.",
                           "Board %s",
                           "a text no catalogue holds"};
    const std::pair<const char*, const char*> plurals[] = {
        {"%d result", "%d results"}, {"(%d hint)", "(%d hints)"}, {"%d point", "%d points"}};
    const std::pair<const char*, const char*> contexts[] = {
        {"results page", "Board"}, {"replay", "Start"}, {"replay", "End"}};
    for (const std::string& language : languages) {
        SCOPED_TRACE(language);
        MessageCatalogue catalogue;
        ASSERT_TRUE(
            MessageCatalogue::Read(ReadFile(std::filesystem::path(BuildLocaleFolder()) / language /
                                            "LC_MESSAGES" / "morvane-results.mo"),
                                   catalogue));
        EXPECT_EQ(catalogue.Language(), language);
        EXPECT_GT(catalogue.Size(), 150u);
        setenv("LANGUAGE", language.c_str(), 1);
        // Sets the domain to the name it already has. In glibc this marks cached lookups as stale;
        // setenv alone does not, and dgettext could go on answering in the previous language.
        textdomain(textdomain(nullptr));
        for (const char* text : texts)
            EXPECT_STREQ(catalogue.Text(text), dgettext(domain, text)) << text;
        // Without this, two readers that both fell back to English would agree on everything
        // above.
        EXPECT_STRNE(catalogue.Text("Rank"), "Rank") << "the language has its own word";
        // Counts up to 1,000 take the plural rules, which look at n%10 and n%100, through each
        // remainder at least ten times.
        for (const auto& [one, many] : plurals)
            for (unsigned long n = 0; n <= 1000; ++n)
                ASSERT_STREQ(catalogue.Plural(one, many, n), dngettext(domain, one, many, n))
                    << one << " for " << n;
        for (const auto& [context, text] : contexts) {
            // A .mo file stores a context as part of the key, joined by the byte 4, as in
            // "replay\004Start". On a miss dgettext returns the key it was given, context
            // included, while InContext returns the bare text, so a miss is translated before
            // comparing. The returned pointer may point into key, which must outlive it.
            const std::string key = std::string(context) + '\004' + text;
            const char* expected = dgettext(domain, key.c_str());
            EXPECT_STREQ(catalogue.InContext(context, text),
                         std::strcmp(expected, key.c_str()) == 0 ? text : expected)
                << context << " " << text;
        }
    }
    // Both settings belong to the whole process and would reach the tests that run after this one.
    unsetenv("LANGUAGE");
    std::setlocale(LC_MESSAGES, "C");
}

TEST(MessageCatalogue, ReadsBothByteOrdersAndFallsBackToEnglish) {
    for (const bool bigEndian : {false, true}) {
        SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
        MessageCatalogue catalogue;
        ASSERT_TRUE(MessageCatalogue::Read(GermanFixture(bigEndian), catalogue));
        EXPECT_EQ(catalogue.Language(), "de");
        // The file has four entries; the header, stored under the empty text, is not counted.
        EXPECT_EQ(catalogue.Size(), 3u);
        EXPECT_STREQ(catalogue.Text("Rank"), "Rang");
        EXPECT_STREQ(catalogue.Text("Name"), "Name") << "an untranslated text stays English";
        EXPECT_STREQ(catalogue.Plural("%d result", "%d results", 1), "%d Ergebnis");
        EXPECT_STREQ(catalogue.Plural("%d result", "%d results", 0), "%d Ergebnisse");
        // This plural is not in the fixture, so the English rule picks: the first text for 1, the
        // second for any other count.
        EXPECT_STREQ(catalogue.Plural("%d hint", "%d hints", 1), "%d hint");
        EXPECT_STREQ(catalogue.Plural("%d hint", "%d hints", 2), "%d hints");
        EXPECT_STREQ(catalogue.InContext("results page", "Board"), "Spielfeld");
        EXPECT_STREQ(catalogue.InContext("replay", "Board"), "Board");
        EXPECT_STREQ(catalogue.Text("Board"), "Board") << "a context is part of the key";
    }
}

// Each damage is refused, and the catalogue read before stays as it was.
TEST(MessageCatalogue, RefusesEachKindOfDamageWhole) {
    const std::string good = GermanFixture();
    // The fixture's layout: the header's 28 bytes, 4 originals, 4 translations, then the texts.
    const std::size_t originals = 28, translations = 28 + 4 * 8;
    // Builds a whole new file and ignores the bytes passed in. The list is captured by value
    // because the function runs long after the row's temporary is gone.
    const auto withTexts = [](const std::vector<std::pair<std::string, std::string>>& texts) {
        return [texts](std::string&) { return MoFile(texts); };
    };
    const struct {
        const char* what;
        std::function<std::string(std::string&)> damage;
    } cases[] = {
        {"no bytes", [](std::string&) { return std::string(); }},
        {"a header cut short", [](std::string& b) { return b.substr(0, 27); }},
        {"the last NUL cut off", [](std::string& b) { return b.substr(0, b.size() - 1); }},
        {"another magic",
         [](std::string& b) {
             b[0] = 'x';
             return b;
         }},
        {"revision 2",
         [](std::string& b) {
             // The upper half of the revision word is the major number, so this is major 2, minor
             // 0.
             PutWord(b, 4, 2u << 16);
             return b;
         }},
        {"more texts than the tables hold",
         [](std::string& b) {
             // At 8 bytes an entry, 0x20000000 entries take 2^32 bytes, which is 0 in 32-bit
             // arithmetic: a size check done in 32 bits would let it pass.
             PutWord(b, 8, 0x20000000);
             return b;
         }},
        {"a table beyond the file",
         [&](std::string& b) {
             // Word 16 is the offset of the translations table. The table now starts inside the
             // file with room for one entry of 8 bytes, but four need 32.
             PutWord(b, 16, static_cast<std::uint32_t>(b.size()) - 8);
             return b;
         }},
        {"a text beyond the file",
         [&](std::string& b) {
             // Each table entry is a length, then an offset; this is the offset of the second
             // original, at byte 28 + 8 + 4 = 40.
             PutWord(b, originals + 8 + 4, 0xfffffff0u);
             return b;
         }},
        {"a length that wraps the offset",
         [&](std::string& b) {
             // In 32 bits, offset + 0xffffffff is offset - 1, so an end computed that way would
             // seem to lie within the file.
             PutWord(b, translations + 8, 0xffffffffu);
             return b;
         }},
        {"a text without its NUL",
         [&](std::string& b) {
             // The shortened text still lies inside the file; only the byte after it, now its last
             // letter instead of a NUL, gives it away.
             PutWord(b, translations + 8, GetWord(b, translations + 8) - 1);
             return b;
         }},
        {"a translation in Latin-1",
         withTexts({{"", "Content-Type: text/plain; charset=UTF-8\n"}, {"Rank", "R\xe4ng"}})},
        {"an overlong UTF-8 slash", withTexts({{"Rank", "\xc0\xaf"}})},
        {"a UTF-8 surrogate", withTexts({{"Rank", "\xed\xa0\x80"}})},
        {"a header in ISO-8859-1",
         withTexts({{"", "Content-Type: text/plain; charset=ISO-8859-1\n"}, {"Rank", "Rang"}})},
        {"a plural rule that does not parse",
         withTexts({{"", "Plural-Forms: nplurals=2; plural=n+;\n"}, {"Rank", "Rang"}})},
        {"seven plural forms",
         withTexts({{"", "Plural-Forms: nplurals=7; plural=n;\n"}, {"Rank", "Rang"}})},
        {"a language that is no folder name",
         withTexts({{"", "Language: ../../etc\n"}, {"Rank", "Rang"}})},
        {"one text twice", withTexts({{"Rank", "Rang"}, {"Rank", "Platz"}})},
        {"two headers", withTexts({{"", "Language: de\n"}, {"", "Language: fr\n"}})},
        {"an empty singular of a plural text",
         withTexts({{std::string("\0many", 5), std::string("a\0b", 3)}})},
    };
    for (const auto& c : cases) {
        MessageCatalogue catalogue;
        ASSERT_TRUE(MessageCatalogue::Read(good, catalogue));
        // A fresh copy for each row, as the damage functions edit their argument in place.
        std::string bytes = good;
        EXPECT_FALSE(MessageCatalogue::Read(c.damage(bytes), catalogue)) << c.what;
        EXPECT_STREQ(catalogue.Text("Rank"), "Rang") << c.what << ": the earlier catalogue stays";
        EXPECT_EQ(catalogue.Language(), "de") << c.what;
    }
}

// Truncations and random damage of a real catalogue: whatever is accepted answers every lookup
// from inside what was checked (AddressSanitizer watches the reads).
TEST(MessageCatalogue, NoDamageIsReadPast) {
    const std::vector<std::string> languages = BuiltLanguages();
    std::string real = languages.empty() ? GermanFixture()
                                         : ReadFile(std::filesystem::path(BuildLocaleFolder()) /
                                                    "pl" / "LC_MESSAGES" / "morvane-results.mo");
    // Also catches a build without "pl", whose file reads as empty; an empty string would make
    // region 0 below, and a remainder by 0 is undefined.
    ASSERT_FALSE(real.empty());
    const auto lookups = [](const MessageCatalogue& catalogue) {
        // Under the first three-form rule tested below, 1 gives form 0, 2 and 22 give form 1, and
        // 0, 5 and 112 give form 2.
        for (unsigned long n : {0ul, 1ul, 2ul, 5ul, 22ul, 112ul})
            EXPECT_TRUE(Plain(catalogue.Plural("%d result", "%d results", n)));
        EXPECT_TRUE(Plain(catalogue.Text("Rank")));
        EXPECT_TRUE(Plain(catalogue.InContext("results page", "Board")));
    };
    // Tries each length up to 8, then steps that grow with it, such as 800 to 901, so the header
    // is cut at nearly every byte and a large file stays quick. The full length is never tried.
    for (std::size_t length = 0; length < real.size(); length += 1 + length / 8) {
        MessageCatalogue catalogue;
        EXPECT_FALSE(MessageCatalogue::Read(std::string_view(real).substr(0, length), catalogue))
            << "cut at " << length;
    }
    std::mt19937_64 random(TestSeed());
    int accepted = 0;
    for (int round = 0; round < 400; ++round) {
        std::string bytes = real;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int i = 0; i < flips; ++i) {
            // Damage the tables more often than the texts: they decide what is read where.
            const std::size_t region = random() % 2 == 0
                                           ? std::min<std::size_t>(bytes.size(), 28 + 16 * 200)
                                           : bytes.size();
            // The smaller region is the 28-byte header plus 16 bytes for each of 200 texts, one
            // entry in either table: 3,228 bytes at most.
            bytes[random() % region] = static_cast<char>(random());
        }
        MessageCatalogue catalogue;
        // Either answer is allowed: a write may change only a letter, or put back the byte that
        // was there.
        if (MessageCatalogue::Read(bytes, catalogue)) {
            ++accepted;
            lookups(catalogue);
        }
    }
    RecordProperty("accepted", accepted);
}

TEST(PluralRule, ComputesTheFormsOfTheCataloguesRules) {
    // In the rule with n % 0, the remainder by zero has to count as 0 and not trap: n = 1 gives 1
    // + 0 + 0 = 1, n = 4 gives 0 + 2 + 0 = 2 because 4 / 3 is 1, and n = 6 gives 0. In the first
    // three-form rule 112 takes form 2, as 112 % 100 is 12, but 122 takes form 1.
    const struct {
        const char* rule;
        std::size_t count;
        std::vector<std::pair<unsigned long, std::size_t>> forms; // n, form
    } cases[] = {
        {"nplurals=2; plural=(n != 1);", 2, {{0, 1}, {1, 0}, {2, 1}, {101, 1}}},
        {"nplurals=2; plural=(n > 1);", 2, {{0, 0}, {1, 0}, {2, 1}}},
        {"nplurals=1; plural=0;", 1, {{0, 0}, {1, 0}, {7, 0}}},
        {"nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);",
         3,
         {{1, 0},
          {2, 1},
          {4, 1},
          {5, 2},
          {11, 2},
          {12, 2},
          {14, 2},
          {21, 2},
          {22, 1},
          {112, 2},
          {122, 1},
          {0, 2}}},
        // Czech, with <= and >= that must not be read as < and >.
        {"nplurals=3; plural=(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2;",
         3,
         {{1, 0}, {2, 1}, {4, 1}, {5, 2}}},
        // Russian: a nested conditional without parentheses, and != beside !.
        {"nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
         "n%100>=20) ? 1 : 2;",
         3,
         {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {25, 2}}},
        // Precedence and the unary not: 2 + 3 * n, then the value taken as a form.
        {"nplurals=6; plural=!(n - 1) + 2 * (n / 3 == 1) + (n % 0);",
         6,
         {{1, 1}, {3, 2}, {4, 2}, {6, 0}}},
        {"  nplurals = 2 ;plural= n>=2 ;", 2, {{1, 0}, {2, 1}}},
        // A rule naming a form beyond its count gives the first one.
        {"nplurals=2; plural=n;", 2, {{1, 1}, {2, 0}, {9, 0}}},
    };
    for (const auto& c : cases) {
        PluralRule rule;
        ASSERT_TRUE(PluralRule::Parse(c.rule, rule)) << c.rule;
        EXPECT_EQ(rule.Count(), c.count) << c.rule;
        for (const auto& [n, form] : c.forms)
            EXPECT_EQ(rule.Index(n), form) << c.rule << " for " << n;
    }
}

TEST(PluralRule, RefusesWhatIsNoRule) {
    // Well formed apart from its depth: 40 nested brackets must be refused by a limit, not by the
    // grammar.
    std::string deep = "nplurals=2; plural=";
    for (int i = 0; i < 40; ++i)
        deep += '(';
    deep += 'n';
    for (int i = 0; i < 40; ++i)
        deep += ')';
    // The same for length without depth: 301 operands in a flat sum.
    std::string long_chain = "nplurals=2; plural=n";
    for (int i = 0; i < 300; ++i)
        long_chain += "+n";
    const std::string cases[] = {
        "",
        "plural=n != 1;",
        "nplurals=2;",
        "nplurals=0; plural=0;",
        "nplurals=7; plural=0;",
        "nplurals=two; plural=n;",
        "nplurals=2; plural=n !;",
        "nplurals=2; plural=n ? 1;",
        "nplurals=2; plural=(n != 1;",
        "nplurals=2; plural=n != 1);",
        "nplurals=2; plural=x;",
        "nplurals=2; plural=n = 1;",
        "nplurals=2; plural=1234567890;",
        "nplurals=2; plural=n ! 1;",
        deep,
        long_chain,
    };
    for (const std::string& text : cases) {
        PluralRule rule;
        EXPECT_FALSE(PluralRule::Parse(text, rule)) << text;
        // A new rule starts as the English one, two forms with form 0 for 1 and form 1 for 2, and
        // a failed Parse must not leave half of the refused rule in it.
        EXPECT_EQ(rule.Count(), 2u) << text << ": the rule is left as it was";
        EXPECT_EQ(rule.Index(1), 0u);
        EXPECT_EQ(rule.Index(2), 1u);
    }
}
