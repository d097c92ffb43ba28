// The service's answers in process, over a SQLite store in a scratch folder: ranks and the
// highlighted row, results stored once, refusals that store nothing, paging, escaping. Published
// results are whole games with their lines; the rows around them are stored directly, as results
// of older builds kept in a store are.
#include "ServiceFixture.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class ServiceTest : public ServiceFixture {};

// The text between `open` and the next '<' from `from` on; `from` moves past it. Empty at the end.
std::string CellAfter(const std::string& page, const std::string& open, std::size_t& from) {
    const std::size_t at = page.find(open, from);
    if (at == std::string::npos) {
        from = std::string::npos;
        return "";
    }
    const std::size_t start = at + open.size();
    from = page.find('<', start);
    return page.substr(start, from - start);
}

// The highlighted row's cells, rank|name|score; empty when there is none.
std::string HighlightedRow(const std::string& page) {
    std::size_t at = page.find("<tr class=\"new\" id=\"new\">");
    if (at == std::string::npos) return "";
    const std::string rank = CellAfter(page, "<td class=\"rank\">", at);
    const std::string name = CellAfter(page, "<td class=\"name\">", at);
    const std::string score = CellAfter(page, "<td class=\"score\">", at);
    return rank + "|" + name + "|" + score;
}

// Every rank cell of a page, in order.
std::vector<int> Ranks(const std::string& page) {
    std::vector<int> ranks;
    std::size_t at = 0;
    while (true) {
        const std::string rank = CellAfter(page, "<td class=\"rank\">", at);
        if (at == std::string::npos) break;
        ranks.push_back(std::stoi(rank));
    }
    return ranks;
}

} // namespace

TEST_F(ServiceTest, APublishAnswersWithTheRankAndTheTableAroundIt) {
    const HonestResult game = PlayHonest(GameType::Remover, 11);
    const std::string score = std::to_string(game.score);
    EXPECT_EQ(HighlightedRow(Publish(game, "Ann").body), "1|Ann|" + score);
    Seed(game.score + 400, GameType::Remover, "Bob");
    EXPECT_EQ(HighlightedRow(Publish(game, "Ann").body), "2|Ann|" + score);
    // The same game under another name is another result, and an equal score ranks after the
    // one that came first.
    const ResultService::Reply tie = Publish(game, "Cid");
    EXPECT_EQ(tie.status, 200);
    EXPECT_EQ(HighlightedRow(tie.body), "3|Cid|" + score);
    EXPECT_NE(tie.body.find("<strong id=\"rank\">3</strong> of 3"), std::string::npos);
    EXPECT_NE(tie.body.find("Remover"), std::string::npos);
    // Other types keep their own ranks.
    const HonestResult collector = PlayHonest(GameType::Collector, 12);
    EXPECT_EQ(HighlightedRow(Publish(collector, "Ann").body),
              "1|Ann|" + std::to_string(collector.score));
    EXPECT_EQ(Total(GameType::Remover), 3);
    EXPECT_EQ(Total(GameType::Collector), 1);
}

TEST_F(ServiceTest, TheTableAroundAResultHoldsFiveRowsEitherSide) {
    const HonestResult game = PlayHonest(GameType::Remover, 13);
    for (int i = 1; i <= 15; ++i) {
        Seed(game.score + 100 * i, GameType::Remover, "above" + std::to_string(i));
        Seed(game.score - 100 * i, GameType::Remover, "below" + std::to_string(i));
    }
    const std::string page = Publish(game, "mid").body;
    EXPECT_EQ(HighlightedRow(page), "16|mid|" + std::to_string(game.score));
    EXPECT_EQ(Ranks(page), (std::vector<int>{11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
}

// A result can be checked only with its line of play: the older form without one is refused
// with the reason, and nothing is stored.
TEST_F(ServiceTest, AResultWithoutItsLineIsRefused) {
    const std::string address =
        ResultsPayload::Address(ResultsPayload::Text(700, GameType::Remover, "Ann"));
    const ResultService::Reply reply =
        Get("/cgi-bin/gameres.pl", {{"e", address.substr(address.find("e=") + 2)}});
    EXPECT_EQ(reply.status, 400);
    EXPECT_NE(reply.body.find("This result could not be checked: it carries no line of play."),
              std::string::npos)
        << reply.body;
    EXPECT_EQ(Total(GameType::Remover), 0);
}

TEST_F(ServiceTest, RefusedRequestsGetAShortPageAndStoreNothing) {
    const HonestResult game = PlayHonest(GameType::Remover, 14);
    const auto digits = [&game](std::int32_t score) {
        const std::string a = ResultsPayload::Address(
            ResultsPayload::Text(score, GameType::Remover, "Ann", game.line));
        return a.substr(a.find("e=") + 2);
    };
    const std::string good = digits(game.score);
    const std::string implausible = digits(123);
    const struct {
        const char* what;
        std::string path;
        std::multimap<std::string, std::string> params;
        int status;
    } cases[] = {
        {"no e", "/cgi-bin/gameres.pl", {}, 400},
        {"two values of e", "/cgi-bin/gameres.pl", {{"e", good}, {"e", good}}, 400},
        {"truncated", "/cgi-bin/gameres.pl", {{"e", good.substr(0, good.size() - 3)}}, 400},
        {"tampered", "/cgi-bin/gameres.pl", {{"e", "9" + good.substr(1)}}, 400},
        {"letters", "/cgi-bin/gameres.pl", {{"e", "abc"}}, 400},
        {"over-long", "/cgi-bin/gameres.pl", {{"e", good + std::string(3000, '0')}}, 400},
        {"a score Remover cannot reach", "/cgi-bin/gameres.pl", {{"e", implausible}}, 400},
        {"an unknown path", "/cgi-bin/other.pl", {{"e", good}}, 404},
        {"a path below the script", "/cgi-bin/gameres.pl/x", {{"e", good}}, 404},
    };
    for (const auto& c : cases) {
        const ResultService::Reply reply = Get(c.path, c.params);
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_NE(reply.body.find("<h1>" + std::to_string(c.status) + "</h1>"), std::string::npos)
            << c.what;
        EXPECT_LT(reply.body.size(), 2000u) << c.what;
    }
    for (const GameType type : allGameTypes)
        EXPECT_EQ(Total(type), 0);
}

TEST_F(ServiceTest, HostileNamesAreShownAsText) {
    const std::string hostile = "<script>alert('x')</script>&\"\x80";
    const HonestResult game = PlayHonest(GameType::Remover, 15);
    const std::string page = Publish(game, hostile).body;
    EXPECT_EQ(page.find("<script"), std::string::npos);
    const std::string shown =
        "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;&amp;&quot;\xe2\x82\xac";
    EXPECT_EQ(HighlightedRow(page), "1|" + shown + "|" + std::to_string(game.score));
    EXPECT_NE(Get("/").body.find(shown), std::string::npos);
    const std::string json = Get("/api/v1/leaderboard", {{"type", "2"}}).body;
    EXPECT_NE(json.find("\"name\":\"\\u003cscript\\u003ealert('x')\\u003c/script\\u003e\\u0026\\\""
                        "\xe2\x82\xac\""),
              std::string::npos)
        << json;
}

TEST_F(ServiceTest, TheLeaderboardPagesInJsonAndOnTheGamesPage) {
    for (int i = 1; i <= 25; ++i)
        Seed(i * 2 * 100, GameType::Remover, "n" + std::to_string(i));
    const ResultService::Reply json =
        Get("/api/v1/leaderboard", {{"type", "2"}, {"offset", "20"}, {"limit", "10"}});
    EXPECT_EQ(json.status, 200);
    EXPECT_EQ(json.contentType, "application/json; charset=utf-8");
    EXPECT_NE(json.body.find("\"total\":25,\"offset\":20,\"limit\":10"), std::string::npos);
    EXPECT_NE(json.body.find("{\"rank\":21,\"name\":\"n5\",\"score\":1000,"), std::string::npos);
    EXPECT_NE(json.body.find("{\"rank\":25,\"name\":\"n1\",\"score\":200,"), std::string::npos);
    EXPECT_EQ(json.body.find("\"rank\":26"), std::string::npos);

    const std::string first = Get("/").body;
    EXPECT_NE(first.find("<td class=\"rank\">20</td><td class=\"name\">n6</td>"),
              std::string::npos);
    EXPECT_EQ(first.find("<td class=\"rank\">21</td>"), std::string::npos);
    EXPECT_NE(first.find("href=\"/?p1=0&amp;p2=1&amp;p3=0#type2\">Next</a>"), std::string::npos);
    const std::string second = Get("/", {{"p2", "1"}}).body;
    EXPECT_NE(second.find("<td class=\"rank\">21</td><td class=\"name\">n5</td>"),
              std::string::npos);
    EXPECT_NE(second.find("href=\"/?p1=0&amp;p2=0&amp;p3=0#type2\">Previous</a>"),
              std::string::npos);
    EXPECT_NE(second.find("Collector</h2>\n<p class=\"empty\">"), std::string::npos);
}

TEST_F(ServiceTest, BadLeaderboardAndPageQueriesAreRefused) {
    const struct {
        std::string path;
        std::multimap<std::string, std::string> params;
    } cases[] = {
        {"/api/v1/leaderboard", {}},
        {"/api/v1/leaderboard", {{"type", "0"}}},
        {"/api/v1/leaderboard", {{"type", "4"}}},
        {"/api/v1/leaderboard", {{"type", "x"}}},
        {"/api/v1/leaderboard", {{"type", "1"}, {"type", "2"}}},
        {"/api/v1/leaderboard", {{"type", "1"}, {"offset", "-1"}}},
        {"/api/v1/leaderboard", {{"type", "1"}, {"offset", "99999999999"}}},
        {"/api/v1/leaderboard", {{"type", "1"}, {"limit", "0"}}},
        {"/api/v1/leaderboard", {{"type", "1"}, {"limit", "101"}}},
        {"/", {{"p1", "x"}}},
        {"/", {{"p3", "-2"}}},
    };
    for (const auto& c : cases) {
        const ResultService::Reply reply = Get(c.path, c.params);
        EXPECT_EQ(reply.status, 400) << c.path << " " << c.params.size();
        if (c.path != "/") {
            EXPECT_EQ(reply.body.rfind("{\"error\":\"", 0), 0u) << reply.body;
        }
    }
}

TEST_F(ServiceTest, AnAddressOverItsRateGets429AndStoresNothing) {
    settings.requestsPerSecond = 1; // bursts of two
    service = std::make_unique<ResultService>(*store, settings);
    const HonestResult game = PlayHonest(GameType::Remover, 16);
    EXPECT_EQ(Publish(game, "a").status, 200);
    EXPECT_EQ(Publish(game, "b").status, 200);
    const ResultService::Reply refused = Publish(game, "c");
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.find("<h1>429</h1>"), std::string::npos);
    EXPECT_EQ(Total(GameType::Remover), 2);
    now += 1000;
    EXPECT_EQ(Publish(game, "c").status, 200);
}

TEST_F(ServiceTest, HealthAndMetricsCountWhatHappened) {
    EXPECT_EQ(Get("/healthz").status, 200);
    EXPECT_EQ(Get("/healthz").body, "ok\n");
    const HonestResult game = PlayHonest(GameType::Remover, 11);
    EXPECT_EQ(Publish(game, "Ann").status, 200);
    EXPECT_EQ(Publish(game, "Ann").status, 200); // a repeat, stored once
    EXPECT_EQ(Publish(game, " ").status, 400);
    service->Metrics().Answered("/cgi-bin/gameres.pl", 200, 0.002);
    service->Metrics().Answered("/secret/path", 404, 0.0001);
    const ResultService::Reply metrics = Get("/metrics");
    EXPECT_EQ(metrics.status, 200);
    EXPECT_EQ(metrics.contentType.rfind("text/plain; version=0.0.4", 0), 0u);
    for (const char* line : {
             "morvane_publishes_total{outcome=\"stored\"} 1\n",
             "morvane_publishes_total{outcome=\"repeated\"} 1\n",
             "morvane_publishes_total{outcome=\"refused\"} 1\n",
             "morvane_requests_total{route=\"publish\",status=\"200\"} 1\n",
             "morvane_requests_total{route=\"other\",status=\"404\"} 1\n",
             "morvane_request_seconds_bucket{route=\"publish\",le=\"0.001\"} 0\n",
             "morvane_request_seconds_bucket{route=\"publish\",le=\"0.0025\"} 1\n",
             "morvane_request_seconds_count{route=\"publish\"} 1\n",
             "morvane_store_errors_total 0\n",
         })
        EXPECT_NE(metrics.body.find(line), std::string::npos) << line << metrics.body;
    // A path a client chose never becomes a label of its own.
    EXPECT_EQ(metrics.body.find("secret"), std::string::npos);
}

TEST_F(ServiceTest, ReadsAreCachedForAMomentAndDroppedByAStoredResult) {
    service->CacheReads(1000);
    const auto total = [this] {
        const ResultService::Reply reply = Get("/api/v1/leaderboard", {{"type", "2"}});
        const std::size_t at = reply.body.find("\"total\":");
        return at == std::string::npos ? -1 : std::stoll(reply.body.substr(at + 8));
    };
    EXPECT_EQ(total(), 0);
    // A result stored by someone else (another process) shows once the answer is old enough.
    Seed(500, GameType::Remover, "elsewhere");
    EXPECT_EQ(total(), 0);
    now += 1000;
    EXPECT_EQ(total(), 1);
    // A result stored through this service shows at once.
    EXPECT_EQ(Publish(PlayHonest(GameType::Remover, 11), "here").status, 200);
    EXPECT_EQ(total(), 2);
    // Another query is another answer.
    EXPECT_NE(Get("/api/v1/leaderboard", {{"type", "2"}, {"limit", "1"}}).body,
              Get("/api/v1/leaderboard", {{"type", "2"}}).body);
}

TEST_F(ServiceTest, BehindATrustedProxyEachForwardedClientHasItsOwnRate) {
    settings.requestsPerSecond = 1; // bursts of two
    service = std::make_unique<ResultService>(*store, settings);
    service->TrustProxies({"10.0.0.1"});
    auto fromBehind = [this](const std::string& client) {
        ResultService::Request request;
        request.path = "/nothing";
        request.remoteAddress = "10.0.0.1";
        request.forwardedFor = client;
        request.steadyMs = now;
        return service->Answer(request).status;
    };
    EXPECT_EQ(fromBehind("192.0.2.1"), 404);
    EXPECT_EQ(fromBehind("192.0.2.1"), 404);
    EXPECT_EQ(fromBehind("192.0.2.1"), 429);
    EXPECT_EQ(fromBehind("192.0.2.2"), 404);
}

TEST(ClientAddress, XForwardedForCountsOnlyFromTrustedProxies) {
    const struct {
        const char* remote;
        const char* forwarded;
        const char* client;
    } cases[] = {
        {"10.0.0.1", "203.0.113.5", "203.0.113.5"},
        {"10.0.0.1", "1.1.1.1, 203.0.113.5", "203.0.113.5"}, // the left part is the client's own
        {"10.0.0.1", "203.0.113.5, 10.0.0.2", "203.0.113.5"},
        {"10.0.0.1", "10.0.0.2", "10.0.0.2"},
        {"10.0.0.1", "2001:db8::7", "2001:db8::7"},
        {"10.0.0.1", "", "10.0.0.1"},
        {"10.0.0.1", "<script>", "10.0.0.1"},
        {"10.0.0.1", "203.0.113.5,,", "10.0.0.1"},
        {"198.51.100.7", "1.2.3.4", "198.51.100.7"}, // not a proxy: its header is ignored
    };
    std::string error;
    const std::unique_ptr<ResultStore> store = ResultStore::Open("sqlite::memory:", 1, error);
    ASSERT_TRUE(store) << error;
    ResultService service(*store, {0, 60000});
    service.TrustProxies({"10.0.0.1", "10.0.0.2"});
    for (const auto& c : cases) {
        ResultService::Request request;
        request.remoteAddress = c.remote;
        request.forwardedFor = c.forwarded;
        EXPECT_EQ(service.ClientAddress(request), c.client) << c.remote << " " << c.forwarded;
    }
}

TEST(ResultStoreSetting, APasswordIsFoundWhereverTheAddressCarriesIt) {
    const struct {
        const char* setting;
        bool password;
    } cases[] = {
        {"postgresql://player:secret@db.example/morvane", true},
        {"postgres://player:secret@db.example:5432/morvane?sslmode=require", true},
        {"postgresql://db.example/morvane?sslmode=require&password=secret", true},
        {"postgresql://db.example/morvane?password=", true},
        // libpq decodes the keys of the query as well.
        {"postgresql://db.example/morvane?pass%77ord=secret", true},
        {"postgresql://db.example/morvane?%70assword=secret", true},
        {"postgresql://pl%61yer:secr%65t@db.example/morvane", true},
        {"postgresql://player@db.example/morvane", false},
        {"postgresql://db.example:5432/morvane", false},
        {"postgresql:///morvane?host=/run/postgresql", false},
        // A ':' after the host part is a port or in the path, not a password.
        {"postgresql://db.example/mor:vane", false},
        {"postgresql://db.example/morvane?application_name=a@b:c", false},
        {"sqlite:/var/lib/a:b@c.db", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResultStore::HoldsPassword(c.setting), c.password) << c.setting;
}
