// The real morvane-results program on loopback, once over SQLite and once over a PostgreSQL server
// the test starts itself: publishing through the game's encoder, the pages and the JSON, refusals,
// concurrent identical publishes, every answered publish stored once through SIGKILL, the rate
// limit and a stop that finishes a request in flight.
#include "HonestGames.h"
#include "ResultsPayload.h"
#include "ScratchFolder.h"
#include "ServerProcess.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <thread>

#ifndef MORVANE_RESULTS_PROGRAM
#error "MORVANE_RESULTS_PROGRAM names the built morvane-results"
#endif

namespace {

// The path and query the game publishes for a whole game with its line.
std::string PublishPath(const HonestResult& game, const std::string& name) {
    const std::string address = ResultsPayload::Address(
        ResultsPayload::Text(game.score, game.line.gameType, name, game.line));
    return "/cgi-bin/gameres.pl?e=" + address.substr(address.find("e=") + 2);
}

// One PostgreSQL server for the whole suite: starting one takes a few seconds.
PostgresServer* Postgres() {
    static std::unique_ptr<PostgresServer> server;
    if (!server) server = std::make_unique<PostgresServer>();
    return server.get();
}

class HttpTest : public ::testing::TestWithParam<std::string> {
  protected:
    // The --db setting of a new, empty store of the kind under test; empty after a skip.
    std::string NewStore() {
        if (GetParam() == "sqlite")
            return "sqlite:" + folder.File("results" + std::to_string(++stores) + ".db");
        PostgresServer* postgres = Postgres();
        if (!postgres->Running()) return "";
        return postgres->NewDatabase();
    }

    void SetUp() override {
        if (GetParam() == "postgresql" && !Postgres()->Running())
            GTEST_SKIP() << "PostgreSQL cannot run here: " << Postgres()->Failure();
        db = NewStore();
        ASSERT_FALSE(db.empty());
        server = std::make_unique<ServerProcess>(
            MORVANE_RESULTS_PROGRAM, std::vector<std::string>{"--db", db, "--rate-limit", "0"});
        ASSERT_NE(server->Port(), 0) << server->Log();
    }

    httplib::Client Client() {
        httplib::Client client("127.0.0.1", server->Port());
        client.set_connection_timeout(5);
        client.set_read_timeout(10);
        return client;
    }

    std::int64_t Total(int type) {
        auto reply = Client().Get(("/api/v1/leaderboard?type=" + std::to_string(type)).c_str());
        if (!reply || reply->status != 200) return -1;
        const std::size_t at = reply->body.find("\"total\":");
        if (at == std::string::npos) return -1;
        return std::stoll(reply->body.substr(at + 8));
    }

    ScratchFolder folder;
    int stores = 0;
    std::string db;
    std::unique_ptr<ServerProcess> server;
};

// A raw connection to the service from the loopback address 127.0.0.(1 + source); -1 on failure.
int Connect(int port, int source = 0) {
    const int link = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + static_cast<std::uint32_t>(source));
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(link, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(link, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(link);
        return -1;
    }
    return link;
}

// Whether the peer has closed the connection (what it sent is dropped); waits up to `ms`.
bool Closed(int link, int ms = 0) {
    pollfd ready{link, POLLIN, 0};
    char buffer[4096];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    do {
        if (poll(&ready, 1, 10) > 0) {
            const ssize_t got = recv(link, buffer, sizeof buffer, MSG_DONTWAIT);
            if (got == 0 || (got < 0 && errno != EAGAIN)) return true;
        }
    } while (std::chrono::steady_clock::now() < end);
    return false;
}

// Links that send the start of a request and then one more header byte whenever Drip is called,
// never finishing it: the slow clients of an attack that tries to hold every connection.
struct SlowClients {
    SlowClients(int port, int count, int sources) {
        for (int i = 0; i < count; ++i) {
            const int link = Connect(port, 1 + i % sources);
            if (link < 0) continue;
            const std::string head = "GET / HTTP/1.1\r\nHost: x\r\nX-Wait: ";
            send(link, head.data(), head.size(), MSG_NOSIGNAL);
            links.push_back(link);
        }
    }
    ~SlowClients() {
        for (const int link : links)
            close(link);
    }
    void Drip() {
        for (const int link : links)
            send(link, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    int Open() {
        int open = 0;
        for (const int link : links)
            open += Closed(link) ? 0 : 1;
        return open;
    }
    std::vector<int> links;
};

} // namespace

TEST_P(HttpTest, PublishedResultsShowTheirRankOnEveryPage) {
    const auto ranked = RankedHonest(GameType::Collector, 2);
    const HonestResult& better = ranked[0].second;
    const HonestResult& worse = ranked[1].second;
    auto client = Client();
    auto first = client.Get(PublishPath(worse, "Ann").c_str());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, 200);
    EXPECT_EQ(first->get_header_value("Content-Type"), "text/html; charset=utf-8");
    EXPECT_NE(first->body.find("<strong id=\"rank\">1</strong> of 1"), std::string::npos);
    auto second = client.Get(PublishPath(better, "Zo\xeb").c_str());
    ASSERT_TRUE(second);
    EXPECT_NE(second->body.find("<tr class=\"new\" id=\"new\"><td class=\"rank\">1</td>"
                                "<td class=\"name\">Zo\xc3\xab</td>"),
              std::string::npos);

    auto games = client.Get("/");
    ASSERT_TRUE(games);
    EXPECT_EQ(games->status, 200);
    const std::size_t zoe = games->body.find("Zo\xc3\xab");
    const std::size_t ann = games->body.find(">Ann<");
    EXPECT_TRUE(zoe != std::string::npos && ann != std::string::npos && zoe < ann);

    auto json = client.Get("/api/v1/leaderboard?type=1&limit=1&offset=1");
    ASSERT_TRUE(json);
    EXPECT_EQ(json->get_header_value("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(json->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_EQ(first->get_header_value("Access-Control-Allow-Origin"), "");
    EXPECT_NE(first->get_header_value("Content-Security-Policy").find("default-src 'none'"),
              std::string::npos);
    EXPECT_NE(json->body.find("\"total\":2"), std::string::npos);
    EXPECT_NE(json->body.find(
                  "{\"rank\":2,\"name\":\"Ann\",\"score\":" + std::to_string(worse.score) + ","),
              std::string::npos);
    EXPECT_EQ(json->body.find("Zo"), std::string::npos);
}

// The program finds the build's catalogues by itself: a page in the language the browser asks
// for, with the headers that tell caches so; the JSON is the same for everyone.
TEST_P(HttpTest, PagesFollowTheBrowsersLanguageAndSaySo) {
    auto client = Client();
    const struct {
        const char* acceptLanguage;
        const char* language;
        const char* heading;
    } cases[] = {
        {"de-DE,de;q=0.9,en;q=0.8", "de", "<h2>Spielfeld des Tages</h2>"},
        {"pt-BR", "pt-BR", "<h2>Tabuleiro do dia</h2>"},
        {"sv", "en", "<h2>Board of the day</h2>"},
        {nullptr, "en", "<h2>Board of the day</h2>"},
    };
    for (const auto& c : cases) {
        const char* header = c.acceptLanguage != nullptr ? c.acceptLanguage : "(none)";
        httplib::Headers headers;
        if (c.acceptLanguage != nullptr) headers.emplace("Accept-Language", c.acceptLanguage);
        auto page = client.Get("/", headers);
        ASSERT_TRUE(page) << header;
        EXPECT_EQ(page->get_header_value("Content-Language"), c.language) << header;
        EXPECT_EQ(page->get_header_value("Vary"), "Accept-Language") << header;
        EXPECT_NE(page->body.find(c.heading), std::string::npos) << header << page->body;
    }
    // A refusal of the HTTP layer itself, in German.
    auto tooLong = client.Get(("/" + std::string(9000, 'x')).c_str(), {{"Accept-Language", "de"}});
    ASSERT_TRUE(tooLong);
    EXPECT_EQ(tooLong->status, 414);
    EXPECT_NE(tooLong->body.find("Die Anfrage ist zu lang."), std::string::npos);
    auto json = client.Get("/api/v1/leaderboard?type=1", {{"Accept-Language", "de"}});
    ASSERT_TRUE(json);
    EXPECT_EQ(json->get_header_value("Content-Language"), "");
    EXPECT_EQ(json->get_header_value("Vary"), "");
    EXPECT_NE(json->body.find("\"name\":\"Collector\""), std::string::npos);
}

TEST_P(HttpTest, BadRequestsGetShortAnswersAndStoreNothing) {
    const std::string good = PublishPath(PlayHonest(GameType::Remover, 1), "Ann");
    const struct {
        const char* what;
        std::string method;
        std::string path;
        int status;
    } cases[] = {
        {"a truncated result", "GET", good.substr(0, good.size() - 4), 400},
        {"a tampered result", "GET",
         good.substr(0, good.size() - 1) + (good.back() == '1' ? "2" : "1"), 400},
        {"an empty e", "GET", "/cgi-bin/gameres.pl?e=", 400},
        {"an unknown path", "GET", "/index.php", 404},
        {"an e longer than any result", "GET", good + std::string(4000, '0'), 400},
        {"an over-long request", "GET", good + std::string(9000, '0'), 414},
        {"a post", "POST", good, 405},
        {"a put", "PUT", good, 405},
        {"a delete", "DELETE", good, 405},
        {"an options", "OPTIONS", "/", 405},
        {"a body over 1024 bytes", "POST", "/", 413},
    };
    for (const auto& c : cases) {
        auto client = Client();
        httplib::Request request;
        request.method = c.method;
        request.path = c.path;
        if (c.method == "POST" || c.method == "PUT")
            request.body = c.status == 413 ? std::string(3000, 'x') : "x";
        httplib::Result reply = client.send(request);
        ASSERT_TRUE(reply) << c.what;
        EXPECT_EQ(reply->status, c.status) << c.what;
        EXPECT_EQ(reply->get_header_value("Allow"), c.status == 405 ? "GET, HEAD" : "") << c.what;
        EXPECT_FALSE(reply->get_header_value("Date").empty()) << c.what;
        EXPECT_LT(reply->body.size(), 2000u) << c.what;
        EXPECT_NE(reply->body.find("<h1>"), std::string::npos) << c.what;
    }
    for (int type = 1; type <= 3; ++type)
        EXPECT_EQ(Total(type), 0);
}

TEST_P(HttpTest, ConcurrentPublishesAreEachStoredExactlyOnce) {
    constexpr int threads = 8;
    constexpr int each = 20;
    const auto ranked = RankedHonest(GameType::Remover, 2);
    const HonestResult& shared = ranked[0].second;
    const HonestResult& own = ranked[1].second;
    std::atomic<int> ok{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t, &ok, &shared, &own] {
            auto client = Client();
            for (int i = 0; i < each; ++i) {
                // Every thread sends the same first result, then results of its own.
                const std::string path =
                    i == 0 ? PublishPath(shared, "same")
                           : PublishPath(own, "t" + std::to_string(t) + "-" + std::to_string(i));
                auto reply = client.Get(path.c_str());
                if (reply && reply->status == 200) ++ok;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(ok.load(), threads * each);
    EXPECT_EQ(Total(2), 1 + threads * (each - 1));
    // Ranks on the board are 1 ... N without gaps, and the shared result is listed once.
    auto json = Client().Get("/api/v1/leaderboard?type=2&limit=100&offset=0");
    ASSERT_TRUE(json);
    EXPECT_NE(json->body.find(
                  "{\"rank\":1,\"name\":\"same\",\"score\":" + std::to_string(shared.score) + ","),
              std::string::npos);
    EXPECT_EQ(json->body.find("\"same\"", json->body.find("\"same\"") + 1), std::string::npos);
}

TEST_P(HttpTest, EveryPublishAnsweredBeforeAKillIsStoredOnceAfterTheRestart) {
    // Eight connections publish distinct games (every fifth one sent twice, as a reload) while
    // the service is killed with SIGKILL in the middle: every publish it answered with its page
    // must be in the store after a restart, and no game twice, whatever the batch it was in.
    constexpr int threads = 8;
    const auto ranked = RankedHonest(GameType::Remover, 1);
    const HonestResult& game = ranked[0].second;
    std::atomic<bool> stop{false};
    std::vector<std::vector<std::string>> answered(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t) {
        workers.emplace_back([this, t, &stop, &answered, &game] {
            auto client = Client();
            client.set_read_timeout(2);
            for (int i = 0; !stop.load(); ++i) {
                const std::string name = "k" + std::to_string(t) + "-" + std::to_string(i);
                for (int send = 0; send < (i % 5 == 4 ? 2 : 1); ++send) {
                    auto reply = client.Get(PublishPath(game, name).c_str());
                    if (reply && reply->status == 200 && send == 0)
                        answered[static_cast<std::size_t>(t)].push_back(name);
                }
            }
        });
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    kill(server->Pid(), SIGKILL);
    stop.store(true);
    for (auto& worker : workers)
        worker.join();
    server->Stop();
    server = std::make_unique<ServerProcess>(
        MORVANE_RESULTS_PROGRAM, std::vector<std::string>{"--db", db, "--rate-limit", "0"});
    ASSERT_NE(server->Port(), 0) << server->Log();
    std::multiset<std::string> stored;
    const std::int64_t total = Total(2);
    for (std::int64_t offset = 0; offset < total; offset += 100) {
        auto page = Client().Get(
            ("/api/v1/leaderboard?type=2&limit=100&offset=" + std::to_string(offset)).c_str());
        ASSERT_TRUE(page && page->status == 200);
        for (std::size_t at = 0; (at = page->body.find("\"name\":\"", at)) != std::string::npos;) {
            at += 8;
            stored.insert(page->body.substr(at, page->body.find('"', at) - at));
        }
    }
    stored.erase("Remover"); // the board's own name in the JSON
    EXPECT_EQ(static_cast<std::int64_t>(stored.size()), total);
    std::size_t acknowledged = 0;
    for (const auto& names : answered)
        for (const std::string& name : names) {
            EXPECT_EQ(stored.count(name), 1u)
                << name << " was answered but is stored " << stored.count(name) << " times";
            ++acknowledged;
        }
    EXPECT_GT(acknowledged, 0u);
    for (const std::string& name : stored)
        EXPECT_EQ(stored.count(name), 1u) << name << " is stored twice";
}

TEST_P(HttpTest, TwoProcessesOnOnePostgresDatabaseStoreATwinOnce) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "one SQLite file belongs to one process";
    ServerProcess second(MORVANE_RESULTS_PROGRAM, {"--db", db, "--rate-limit", "0"});
    ASSERT_NE(second.Port(), 0) << second.Log();
    const HonestResult game = PlayHonest(GameType::Remover, 2);
    std::atomic<int> ok{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 8; ++t) {
        const int port = t % 2 == 0 ? server->Port() : second.Port();
        workers.emplace_back([port, t, &ok, &game] {
            httplib::Client client("127.0.0.1", port);
            for (int i = 0; i < 10; ++i) {
                const std::string path =
                    i % 2 == 0
                        ? PublishPath(game, "twin")
                        : PublishPath(game, "p" + std::to_string(t) + "-" + std::to_string(i));
                auto reply = client.Get(path.c_str());
                if (reply && reply->status == 200) ++ok;
            }
        });
    }
    for (auto& worker : workers)
        worker.join();
    EXPECT_EQ(ok.load(), 80);
    EXPECT_EQ(Total(2), 1 + 8 * 5);
}

TEST_P(HttpTest, AnAddressOverItsRateGets429) {
    ServerProcess limited(MORVANE_RESULTS_PROGRAM, {"--db", NewStore(), "--rate-limit", "1"});
    ASSERT_NE(limited.Port(), 0) << limited.Log();
    httplib::Client client("127.0.0.1", limited.Port());
    std::vector<int> statuses;
    std::string retry;
    for (int i = 0; i < 4; ++i) {
        auto reply = client.Get(PublishPath(PlayHonest(GameType::Remover, 3 + i), "r").c_str());
        statuses.push_back(reply ? reply->status : -1);
        if (reply && reply->status == 429) retry = reply->get_header_value("Retry-After");
    }
    EXPECT_EQ(statuses, (std::vector<int>{200, 200, 429, 429}));
    EXPECT_EQ(retry, "1");
}

TEST_P(HttpTest, SigtermFinishesTheRequestInFlightThenExits) {
    // Half a request on a raw socket: the service is reading it when the stop comes.
    const int link = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(server->Port()));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(link, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string request =
        "GET " + PublishPath(PlayHonest(GameType::Remover, 4), "late") + " HTTP/1.1\r\nHost: x\r\n";
    ASSERT_EQ(send(link, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    kill(server->Pid(), SIGTERM);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::string rest = "Connection: close\r\n\r\n";
    ASSERT_EQ(send(link, rest.data(), rest.size(), 0), static_cast<ssize_t>(rest.size()));
    std::string answer;
    char buffer[4096];
    timeval wait{10, 0};
    setsockopt(link, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    ssize_t got;
    while ((got = recv(link, buffer, sizeof buffer, 0)) > 0)
        answer.append(buffer, static_cast<std::size_t>(got));
    close(link);
    EXPECT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << answer.substr(0, 200);
    EXPECT_NE(answer.find("late"), std::string::npos);
    EXPECT_EQ(server->Stop(), 0);
    const std::string log = server->Log();
    EXPECT_NE(log.find("GET /cgi-bin/gameres.pl 200"), std::string::npos) << log;
    EXPECT_NE(log.find("morvane-results: stopped"), std::string::npos) << log;
    // The log names the path, never the query with the player's name.
    EXPECT_EQ(log.find("e="), std::string::npos) << log;
}

TEST_P(HttpTest, SlowAndIdleClientsNeitherStarveOthersNorOutliveTheirDeadline) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "the front does not depend on the store";
    ServerProcess front(MORVANE_RESULTS_PROGRAM, {"--db", NewStore(), "--rate-limit", "0",
                                                  "--request-timeout", "1", "--threads", "4"});
    ASSERT_NE(front.Port(), 0) << front.Log();
    // More connections than the service has threads of any kind, from eight addresses.
    std::vector<int> idle;
    for (int i = 0; i < 40; ++i)
        idle.push_back(Connect(front.Port(), 1 + i % 8));
    SlowClients slow(front.Port(), 40, 8);
    ASSERT_EQ(slow.Open(), 40);
    httplib::Client client("127.0.0.1", front.Port());
    client.set_read_timeout(2);
    auto reply = client.Get("/api/v1/leaderboard?type=1");
    ASSERT_TRUE(reply) << "a normal client was starved";
    EXPECT_EQ(reply->status, 200);
    // A byte every 200 ms keeps the slow requests alive byte by byte, but not past the deadline
    // of the whole request.
    for (int i = 0; i < 15 && slow.Open() > 0; ++i) {
        slow.Drip();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_EQ(slow.Open(), 0);
    int idleOpen = 0;
    for (const int link : idle) {
        idleOpen += Closed(link, 100) ? 0 : 1;
        close(link);
    }
    EXPECT_EQ(idleOpen, 0);
}

TEST_P(HttpTest, SigtermEndsWhileSlowClientsKeepSending) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "the front does not depend on the store";
    ServerProcess front(MORVANE_RESULTS_PROGRAM,
                        {"--db", NewStore(), "--rate-limit", "0", "--request-timeout", "2"});
    ASSERT_NE(front.Port(), 0) << front.Log();
    SlowClients slow(front.Port(), 20, 4);
    std::vector<int> idle;
    for (int i = 0; i < 20; ++i)
        idle.push_back(Connect(front.Port(), 5));
    std::atomic<bool> dripping{true};
    std::thread dripper([&] {
        while (dripping.load()) {
            slow.Drip();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    // Stop waits up to 10 s; the slow requests end at their 2-second deadline.
    EXPECT_EQ(front.Stop(), 0) << front.Log();
    dripping.store(false);
    dripper.join();
    for (const int link : idle)
        close(link);
}

TEST_P(HttpTest, OneAddressCannotTakeEveryConnection) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "the front does not depend on the store";
    ServerProcess front(MORVANE_RESULTS_PROGRAM,
                        {"--db", NewStore(), "--rate-limit", "0", "--per-address", "4"});
    ASSERT_NE(front.Port(), 0) << front.Log();
    // Five connections from one address: the network threads take them in any order, and
    // whichever comes fifth is closed at once.
    std::vector<int> held;
    for (int i = 0; i < 5; ++i)
        held.push_back(Connect(front.Port(), 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    int closed = 0;
    for (const int link : held)
        closed += Closed(link, 100) ? 1 : 0;
    EXPECT_EQ(closed, 1);
    httplib::Client client("127.0.0.1", front.Port());
    auto reply = client.Get("/");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    for (const int link : held)
        close(link);
}

TEST_P(HttpTest, ThousandsOfByteRangesGetThePageOnce) {
    if (GetParam() != "sqlite") GTEST_SKIP() << "the front does not depend on the store";
    auto client = Client();
    auto whole = client.Get("/");
    ASSERT_TRUE(whole);
    std::string ranges = "bytes=0-";
    for (int i = 0; i < 2000; ++i)
        ranges += ",0-";
    auto asked = client.Get("/", {{"Range", ranges}});
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 200);
    EXPECT_EQ(asked->body.size(), whole->body.size());
    EXPECT_EQ(asked->get_header_value("Content-Type"), "text/html; charset=utf-8");
}

TEST_P(HttpTest, AFrozenDatabaseGets503InTimeAndTheServiceRecoversByItself) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "a frozen SQLite file is not a case";
    auto client = Client();
    ASSERT_EQ(client.Get(PublishPath(PlayHonest(GameType::Remover, 700), "before"))->status, 200);
    struct Thaw {
        ~Thaw() { Postgres()->Signal(SIGCONT); }
    } thaw;
    Postgres()->Signal(SIGSTOP);
    const auto timed = [&client](const std::string& path, int& status) {
        const auto start = std::chrono::steady_clock::now();
        auto reply = client.Get(path);
        status = reply ? reply->status : -1;
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    int status = 0;
    // A request that needs no database is answered as ever; those that need it fail fast.
    EXPECT_LT(timed("/no-such-page", status), 1.0);
    EXPECT_EQ(status, 404);
    EXPECT_LT(timed("/api/v1/leaderboard?type=2", status), 3.0);
    EXPECT_EQ(status, 503);
    EXPECT_LT(timed(PublishPath(PlayHonest(GameType::Remover, 900), "frozen"), status), 3.0);
    EXPECT_EQ(status, 503);
    EXPECT_LT(timed("/", status), 3.0);
    EXPECT_EQ(status, 503);
    EXPECT_LT(timed("/healthz", status), 3.0);
    EXPECT_EQ(status, 503);
    EXPECT_LT(timed("/metrics", status), 1.0);
    EXPECT_EQ(status, 200);
    Postgres()->Signal(SIGCONT);
    // Back by itself within a few seconds, with nothing lost and nothing stored twice.
    status = 0;
    for (int i = 0; i < 50 && status != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        timed(PublishPath(PlayHonest(GameType::Remover, 900), "thawed"), status);
    }
    EXPECT_EQ(status, 200);
    EXPECT_EQ(Total(2), 2);
    const std::string log = server->Log();
    EXPECT_NE(log.find("503 "), std::string::npos) << log;
    EXPECT_NE(log.find("did not answer"), std::string::npos) << log;
}

TEST_P(HttpTest, ADatabaseThatRestartsIsUsedAgainWithoutARestartOfTheService) {
    if (GetParam() != "postgresql") GTEST_SKIP() << "only PostgreSQL runs apart from the service";
    auto client = Client();
    ASSERT_EQ(client.Get(PublishPath(PlayHonest(GameType::Remover, 700), "before"))->status, 200);
    ASSERT_TRUE(Postgres()->Stop());
    int during = 0;
    if (auto reply = client.Get("/api/v1/leaderboard?type=2")) during = reply->status;
    EXPECT_EQ(during, 503);
    ASSERT_TRUE(Postgres()->Start());
    int after = 0;
    for (int i = 0; i < 50 && after != 200; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        if (auto reply = client.Get(PublishPath(PlayHonest(GameType::Remover, 800), "after")))
            after = reply->status;
    }
    EXPECT_EQ(after, 200);
    EXPECT_EQ(Total(2), 2);
}

TEST(HttpProgram, AMalformedAddressIsNamedNeverQuoted) {
    // From the environment, where a password may stand, and on the command line.
    setenv("MORVANE_RESULTS_DB", "postgresql://player:s3cr3t@[::1/morvane", 1);
    ServerProcess fromEnvironment(MORVANE_RESULTS_PROGRAM, {});
    unsetenv("MORVANE_RESULTS_DB");
    ServerProcess fromLine(MORVANE_RESULTS_PROGRAM, {"--db", "postgresql://[::1/s3cr3t"});
    ServerProcess encoded(MORVANE_RESULTS_PROGRAM,
                          {"--db", "postgresql://db.example/morvane?pass%77ord=s3cr3t"});
    for (ServerProcess* process : {&fromEnvironment, &fromLine, &encoded}) {
        EXPECT_EQ(process->Port(), 0);
        EXPECT_NE(process->Stop(), 0);
        const std::string log = process->Log();
        EXPECT_EQ(log.find("s3cr3t"), std::string::npos) << log;
        EXPECT_EQ(log.find("::1"), std::string::npos) << log;
        EXPECT_EQ(log.find("db.example"), std::string::npos) << log;
    }
    EXPECT_NE(fromEnvironment.Log().find("not a valid PostgreSQL address"), std::string::npos);
    EXPECT_NE(fromLine.Log().find("not a valid PostgreSQL address"), std::string::npos);
    EXPECT_NE(encoded.Log().find("MORVANE_RESULTS_DB"), std::string::npos);
}

TEST(HttpProgram, AsRootItServesOnlyAsTheUserItIsGiven) {
    if (geteuid() != 0) GTEST_SKIP() << "the tests do not run as root here";
    ScratchFolder folder;
    ServerProcess refused(MORVANE_RESULTS_PROGRAM,
                          {"--user", "", "--db", "sqlite:" + folder.File("a.db")});
    EXPECT_EQ(refused.Port(), 0);
    // Without --user (ServerProcess gives one as root unless the test does): refused, nothing made.
    const std::vector<std::string> bare{"--db", "sqlite:" + folder.File("b.db")};
    const int child = fork();
    if (child == 0) {
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, 1);
        dup2(quiet, 2);
        execl(MORVANE_RESULTS_PROGRAM, MORVANE_RESULTS_PROGRAM, "--listen", "127.0.0.1:0", "--db",
              bare[1].c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
    EXPECT_FALSE(std::filesystem::exists(folder.File("b.db")));
    // With a user, it is that user before it opens the store: a folder only nobody may write.
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) GTEST_SKIP() << "no user nobody";
    const std::string theirs = folder.File("nobody");
    ASSERT_EQ(mkdir(theirs.c_str(), 0700), 0);
    ASSERT_EQ(chown(theirs.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    ServerProcess dropped(MORVANE_RESULTS_PROGRAM,
                          {"--user", "nobody", "--db", "sqlite:" + theirs + "/c.db"});
    ASSERT_NE(dropped.Port(), 0) << dropped.Log();
    struct stat made {};
    ASSERT_EQ(stat((theirs + "/c.db").c_str(), &made), 0);
    EXPECT_EQ(made.st_uid, nobody->pw_uid);
    std::ifstream statusFile("/proc/" + std::to_string(dropped.Pid()) + "/status");
    std::string line;
    std::string uids;
    while (std::getline(statusFile, line))
        if (line.rfind("Uid:", 0) == 0) uids = line;
    EXPECT_EQ(uids.find("\t0"), std::string::npos) << uids;
}

TEST(HttpProgram, RefusesAPasswordOnTheCommandLine) {
    ServerProcess refused(MORVANE_RESULTS_PROGRAM,
                          {"--db", "postgresql://player:secret@127.0.0.1:1/morvane"});
    EXPECT_EQ(refused.Port(), 0);
    const std::string log = refused.Log();
    EXPECT_NE(log.find("MORVANE_RESULTS_DB"), std::string::npos) << log;
    EXPECT_EQ(log.find("secret"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Stores, HttpTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& store) {
                             return store.param;
                         });
