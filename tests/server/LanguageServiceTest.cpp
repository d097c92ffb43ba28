// The pages in the reader's language, over a SQLite store with the build's catalogues: the
// headings, columns and sentences of every page follow Accept-Language, while the stored names,
// scores and dates and the JSON stay as they are; the read cache keeps one page per language, and
// a catalogue's text is escaped like any other.
#include "CatalogueFixture.h"
#include "HonestGames.h"
#include "ServiceFixture.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

namespace {

class LanguageServiceTest : public ServiceFixture {
  protected:
    void SetUp() override {
        ServiceFixture::SetUp();
        if (HasFatalFailure()) return;
        if (BuildLocaleFolder().empty() || languages.Load({BuildLocaleFolder()}, nullptr) < 7)
            GTEST_SKIP() << "this build compiled no catalogues";
        service->UseLanguages(languages);
    }

    ResultService::Reply In(const std::string& acceptLanguage, const std::string& path,
                            std::multimap<std::string, std::string> params = {}) {
        return Get(path, std::move(params), acceptLanguage);
    }

    ResultService::Reply PublishIn(const std::string& acceptLanguage, const HonestResult& game,
                                   const std::string& name) {
        return Publish(game, name, acceptLanguage);
    }

    static bool Has(const ResultService::Reply& reply, const std::string& part) {
        return reply.body.find(part) != std::string::npos;
    }

    PageLanguages languages;
};

// German headings for a German reader, English for one whose languages the service lacks, and
// the same stored row in both.
TEST_F(LanguageServiceTest, AGermanReaderGetsGermanHeadingsAndAnyOtherEnglish) {
    ASSERT_EQ(Publish(PlayHonest(GameType::Remover, 7), "Zo\xeb <i>").status, 200);
    const ResultService::Reply german = In("de-DE,de;q=0.9,en;q=0.8", "/");
    ASSERT_EQ(german.status, 200);
    EXPECT_EQ(german.language, "de");
    for (const char* heading :
         {"<html lang=\"de\">", "<title>Morvane: Bestenlisten</title>", "<h2>Abräumer</h2>",
          "<h2>Sammler</h2>", "<h2>Duell</h2>", "<h2>Spielfeld des Tages</h2>",
          "<span>1 Ergebnis</span>", "<span>0 Ergebnisse</span>"})
        EXPECT_TRUE(Has(german, heading)) << heading;
    const std::string columns = "<th class=\"rank\">Rang</th><th>Name</th><th class=\"score\">"
                                "Punkte</th><th class=\"date\">Datum</th><th>Spielfeld</th>";
    EXPECT_TRUE(Has(german, columns));
    EXPECT_FALSE(Has(german, "Collector"));
    EXPECT_FALSE(Has(german, "Rank"));

    for (const std::string& header : {std::string(), std::string("ja, ko;q=0.5"),
                                      std::string("en-GB"), std::string("de;q=1.5")}) {
        const ResultService::Reply english = In(header, "/");
        EXPECT_EQ(english.language, "en") << header;
        for (const char* heading : {"<html lang=\"en\">", "<h2>Remover</h2>",
                                    "<h2>Board of the day</h2>", "<th class=\"rank\">Rank</th>"})
            EXPECT_TRUE(Has(english, heading)) << header << ": " << heading;
        EXPECT_FALSE(Has(english, "Abräumer")) << header;
    }

    // The row is the stored one in both languages: the name as stored (in UTF-8, escaped), the
    // score and the date.
    const std::string row = "<td class=\"rank\">1</td><td class=\"name\">Zoë &lt;i&gt;</td>";
    EXPECT_TRUE(Has(german, row));
    EXPECT_TRUE(Has(In("", "/"), row));
    EXPECT_TRUE(Has(german, "<td class=\"date\">2026-01-01</td>"));
}

TEST_F(LanguageServiceTest, EveryPageAndRefusalSpeaksTheChosenLanguage) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    const GameState game = PlayedGame(GameType::TurnPlay, 777, random);
    const HonestResult played{game.playerScore, LineOf(game, 2)};
    const ResultService::Reply published = PublishIn("pl", played, "Ola");
    ASSERT_EQ(published.status, 200);
    EXPECT_EQ(published.language, "pl");
    EXPECT_TRUE(
        Has(published, "Twoje miejsce w trybie Na zmianę: <strong id=\"rank\">1</strong> z 1"));
    EXPECT_TRUE(Has(published, "(2 rady)")) << "Polish has a form for 2 to 4";
    EXPECT_TRUE(Has(published, "<a href=\"/\">Wszystkie rankingi</a>"));

    const ResultService::Reply again = PublishIn("fr-CA, en;q=0.5", played, "Ola");
    EXPECT_EQ(again.language, "fr");
    EXPECT_TRUE(Has(again, "Ce résultat était déjà publié\u00a0; il n’apparaît qu’une fois."));

    std::vector<StoredResult> stored;
    ASSERT_TRUE(store->OnBoard(777, 10, stored));
    ASSERT_EQ(stored.size(), 1u);
    const ResultService::Reply board = In(
        "pt-BR", "/board", {{"n", "777"}, {"line", std::to_string(stored[0].id)}, {"step", "1"}});
    ASSERT_EQ(board.status, 200);
    EXPECT_EQ(board.language, "pt-BR");
    EXPECT_TRUE(Has(board, "<html lang=\"pt-BR\">"));
    EXPECT_TRUE(Has(board, "<h1>Tabuleiro 777</h1>"));
    EXPECT_TRUE(Has(board, "Por turnos, Ola, " + std::to_string(game.playerScore) +
                               " pontos: jogada <strong id=\"step\">1</strong> de "));
    EXPECT_TRUE(Has(board, ">Próxima</a>"));
    EXPECT_TRUE(Has(board, "<h2>As melhores partidas neste tabuleiro</h2>"));

    const struct {
        std::string header;
        std::string path;
        std::multimap<std::string, std::string> params;
        int status;
        std::string sentence;
    } refusals[] = {
        {"it", "/nowhere", {}, 404, "A questo indirizzo non c’è nessuna pagina."},
        {"nl",
         "/board",
         {{"n", "x"}},
         400,
         "Het bordnummer is ongeldig: het heeft één tot negen cijfers."},
        {"es", "/", {{"p1", "-1"}}, 400, "Un número de página no es válido."},
        {"de",
         "/cgi-bin/gameres.pl",
         {},
         400,
         "Die Adresse enthält kein Ergebnis (e=...) oder mehr als eines."},
        {"", "/nowhere", {}, 404, "There is no page at this address."},
    };
    for (const auto& refusal : refusals) {
        const ResultService::Reply reply = In(refusal.header, refusal.path, refusal.params);
        EXPECT_EQ(reply.status, refusal.status) << refusal.header << " " << refusal.path;
        EXPECT_TRUE(Has(reply, "<p>" + refusal.sentence + "</p>")) << reply.body;
    }
    // The HTTP layer's own refusals too.
    const ResultService::Reply tooLong = service->Refusal(414, "/", "de");
    EXPECT_TRUE(Has(tooLong, "Die Anfrage ist zu lang."));
    EXPECT_EQ(tooLong.language, "de");

    // The JSON is the same in every language: stored names, the English game type, no language.
    const ResultService::Reply json = In("de", "/api/v1/leaderboard", {{"type", "3"}});
    EXPECT_EQ(json.body, In("", "/api/v1/leaderboard", {{"type", "3"}}).body);
    EXPECT_TRUE(Has(json, "\"name\":\"Turn Play\""));
    EXPECT_EQ(json.language, "");
}

// The read cache keeps the games page once per language: a German answer is never handed to an
// English reader, nor the other way round, and every spelling of German shares one entry.
TEST_F(LanguageServiceTest, TheReadCacheKeepsOnePagePerLanguage) {
    service->CacheReads(60000);
    const auto heading = [this](const std::string& header) {
        const std::string body = In(header, "/").body;
        if (body.find("<h2>Sammler</h2>") != std::string::npos) return std::string("de");
        if (body.find("<h2>Collector</h2>") != std::string::npos) return std::string("en");
        if (body.find("<h2>Zbieracz</h2>") != std::string::npos) return std::string("pl");
        return std::string("?");
    };
    EXPECT_EQ(heading("de"), "de");
    EXPECT_EQ(heading(""), "en");
    EXPECT_EQ(heading("de-CH, fr;q=0.2"), "de");
    EXPECT_EQ(heading("pl"), "pl");
    EXPECT_EQ(heading("ja"), "en");
    // Still cached: a result stored elsewhere shows in no language yet, then in all of them.
    Seed(900, GameType::Collector, "elsewhere");
    EXPECT_FALSE(Has(In("de-AT", "/"), "elsewhere"));
    EXPECT_FALSE(Has(In("", "/"), "elsewhere"));
    now += 60000;
    EXPECT_TRUE(Has(In("de-AT", "/"), "elsewhere"));
    EXPECT_TRUE(Has(In("", "/"), "elsewhere"));
}

// A catalogue's text reaches the page escaped, like a stored name: a translation cannot add markup.
TEST_F(LanguageServiceTest, ACataloguesTextIsEscapedOnThePage) {
    MessageCatalogue hostile;
    ASSERT_TRUE(MessageCatalogue::Read(
        MoFile({{"", "Language: xx\n"},
                {"Rank", "<script>alert(1)</script>"},
                {"Your rank in %s: %s of %s", "%3$s \"%2$s\" & %1$s %4$s %9$s %%s %q"}}),
        hostile));
    PageLanguages only;
    only.Add("xx", std::move(hostile));
    service->UseLanguages(only);
    const ResultService::Reply page = PublishIn("xx", PlayHonest(GameType::Collector, 5), "Kim");
    ASSERT_EQ(page.status, 200);
    EXPECT_EQ(page.language, "xx");
    EXPECT_FALSE(Has(page, "<script"));
    EXPECT_TRUE(Has(page, "<th class=\"rank\">&lt;script&gt;alert(1)&lt;/script&gt;</th>"));
    // Reordered values, quotes and ampersands escaped, places without a value left empty.
    EXPECT_TRUE(Has(page, "<p class=\"rank\">1 &quot;<strong id=\"rank\">1</strong>&quot; &amp; "
                          "Collector   %s %q</p>"))
        << page.body;
}

} // namespace

namespace {

// Why a published result is refused reads in the reader's language too: the decoder's reasons and
// the replay's, with the scores filled in, and nothing stored.
TEST_F(LanguageServiceTest, ARefusedResultSaysWhyInTheReadersLanguage) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    const GameState game = PlayedGame(GameType::Collector, 4242, random);
    GameLine truncated = LineOf(game);
    truncated.moves.pop_back();
    const struct {
        std::string header;
        HonestResult result;
        std::string sentence;
    } cases[] = {
        {"de",
         {game.playerScore + 1, LineOf(game)},
         "Dieses Ergebnis ließ sich nicht prüfen: Sein Spielverlauf ergibt " +
             std::to_string(game.playerScore) + " Punkte, nicht " +
             std::to_string(game.playerScore + 1) + "."},
        {"pl",
         {game.playerScore, truncated},
         "Nie udało się sprawdzić tego wyniku: Przebieg kończy się przed końcem gry."},
        {"",
         {game.playerScore, truncated},
         "This result could not be checked: The line stops before the game ends."},
    };
    for (const auto& c : cases) {
        const ResultService::Reply reply = PublishIn(c.header, c.result, "Eve");
        EXPECT_EQ(reply.status, 400) << c.header;
        EXPECT_TRUE(Has(reply, "<p>" + c.sentence + "</p>")) << c.header << ": " << reply.body;
    }
    const ResultService::Reply damaged = In("fr", "/cgi-bin/gameres.pl", {{"e", "123"}});
    EXPECT_EQ(damaged.status, 400);
    EXPECT_EQ(damaged.language, "fr");
    EXPECT_FALSE(Has(damaged, "The result")) << damaged.body;
    EXPECT_TRUE(Has(damaged, "<a href=\"/\">Classements</a>"));
    EXPECT_EQ(Total(GameType::Collector), 0);
}

} // namespace
