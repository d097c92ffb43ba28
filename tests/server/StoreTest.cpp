// Both stores against a plain sorted list: ranks of new and repeated results and pages at any
// offset, kept by counts rather than by counting rows, over random results that share scores and
// cross score buckets; additions from many threads at once, each game stored once and a failing
// one refused alone; and the schema version with the migration of a store of the first schema.
#include "ResultStore.h"
#include "ScratchFolder.h"
#include "ServerProcess.h"
#include "StoreSql.h"
#include "TestSeed.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <thread>
#include <tuple>

namespace {

PostgresServer* Postgres() {
    static std::unique_ptr<PostgresServer> server;
    if (!server) server = std::make_unique<PostgresServer>();
    return server.get();
}

struct Expected {
    std::int64_t score;
    std::int64_t id;
    std::string name;
};

class StoreTest : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        std::string setting;
        if (GetParam() == "sqlite") {
            setting = "sqlite:" + folder.File("results.db");
        } else {
            if (!Postgres()->Running())
                GTEST_SKIP() << "PostgreSQL cannot run here: " << Postgres()->Failure();
            address = Postgres()->NewDatabase();
            setting = address;
        }
        std::string error;
        store = ResultStore::Open(setting, 2, error);
        ASSERT_TRUE(store) << error;
    }

    // The expected order of a type: higher score first, then the earlier (lower) id.
    static void Sort(std::vector<Expected>& list) {
        std::sort(list.begin(), list.end(), [](const Expected& a, const Expected& b) {
            return a.score != b.score ? a.score > b.score : a.id < b.id;
        });
    }

    ScratchFolder folder;
    std::string address; // of the PostgreSQL database
    std::unique_ptr<ResultStore> store;
};

// A game with its line, one of `kinds` distinct ones: the same number gives the same game.
NewResult Game(int number, std::int64_t arrivedMs) {
    NewResult result;
    result.gameType = 1 + number % 3;
    // Few scores, so that games share them and their ranks depend on their order of arrival.
    result.score = 100 * (number % 7);
    result.name = "g" + std::to_string(number);
    result.arrivedMs = arrivedMs;
    result.board = number % 11;
    result.moves = "ab" + std::to_string(number);
    return result;
}

// What the threads of one run got back, by game number.
struct Outcomes {
    std::mutex mutex;
    std::map<int, std::set<std::int64_t>> ids; // every id answered for the game
    std::map<int, int> added;                  // the answers that were not duplicates
    std::vector<int> refused;
};

// `threads` threads add `each` games drawn from `kinds` at once; games for which `refuse` is true
// must fail, every other must succeed.
void AddTogether(ResultStore& store, int threads, int each, int kinds, bool (*refuse)(int),
                 Outcomes& out) {
    const std::uint64_t seed = TestSeed();
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            std::mt19937_64 random(seed + static_cast<std::uint64_t>(t));
            for (int i = 0; i < each; ++i) {
                const int number = static_cast<int>(random() % static_cast<std::uint64_t>(kinds));
                AddOutcome added;
                const bool ok = store.Add(Game(number, 1767225600000 + i), 60000, added);
                const std::string failure = ResultStore::LastFailure();
                const std::lock_guard<std::mutex> guard(out.mutex);
                if (refuse != nullptr && refuse(number)) {
                    EXPECT_FALSE(ok) << "game " << number << " was stored";
                    EXPECT_NE(failure.find("refused"), std::string::npos) << failure;
                    out.refused.push_back(number);
                    continue;
                }
                EXPECT_TRUE(ok) << "game " << number << ": " << failure;
                if (!ok) continue;
                out.ids[number].insert(added.id);
                if (!added.duplicate) ++out.added[number];
            }
        });
    for (std::thread& thread : running)
        thread.join();
}

// Every game answered is stored once, under one id, and the counts agree with the rows: each
// type's total, and the rank of each game, asked again, is its place in the type's page.
void ExpectEachStoredOnce(ResultStore& store, Outcomes& out) {
    std::map<int, std::vector<StoredResult>> pages;
    for (int type = 1; type <= 3; ++type) {
        std::int64_t total = 0;
        ASSERT_TRUE(store.Page(type, 0, 100, pages[type], total)) << ResultStore::LastFailure();
        EXPECT_EQ(total, static_cast<std::int64_t>(pages[type].size()));
    }
    std::size_t stored = 0;
    for (const auto& [number, ids] : out.ids) {
        EXPECT_EQ(ids.size(), 1u) << "game " << number << " has " << ids.size() << " ids";
        EXPECT_EQ(out.added[number], 1) << "game " << number << " was added more than once";
        const NewResult game = Game(number, 0);
        AddOutcome again;
        ASSERT_TRUE(store.Add(game, 60000, again)) << ResultStore::LastFailure();
        EXPECT_TRUE(again.duplicate);
        EXPECT_EQ(again.id, *ids.begin());
        const std::vector<StoredResult>& page = pages[game.gameType];
        const auto at = std::find_if(page.begin(), page.end(),
                                     [&again](const StoredResult& r) { return r.id == again.id; });
        ASSERT_NE(at, page.end()) << "game " << number << " is not on its page";
        EXPECT_EQ(again.rank, at - page.begin() + 1) << "game " << number;
        ++stored;
    }
    EXPECT_EQ(pages[1].size() + pages[2].size() + pages[3].size(), stored);
}

} // namespace

TEST_P(StoreTest, RanksAndPagesMatchASortedListAtEveryDepth) {
    std::mt19937_64 random(TestSeed());
    std::vector<Expected> lists[4];
    std::int64_t now = 1767225600000;
    // Scores drawn from few values (many equal scores) and from the whole range (many buckets).
    for (int i = 0; i < 1500; ++i) {
        const int type = 1 + static_cast<int>(random() % 3);
        const std::int64_t highest = type == 1 ? 3796875 : type == 2 ? 72000 : 38228;
        const std::int64_t score =
            random() % 2 == 0
                ? static_cast<std::int64_t>(random() % 5) * StoreSql::BucketWidth(type)
                : static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(highest + 1));
        NewResult result;
        result.gameType = type;
        result.score = score;
        result.name = "p" + std::to_string(i);
        result.arrivedMs = now += 7;
        AddOutcome added;
        ASSERT_TRUE(store->Add(result, 60000, added)) << ResultStore::LastFailure();
        ASSERT_FALSE(added.duplicate);
        std::vector<Expected>& list = lists[type];
        list.push_back({score, added.id, result.name});
        Sort(list);
        const auto at = std::find_if(list.begin(), list.end(),
                                     [&added](const Expected& e) { return e.id == added.id; });
        ASSERT_EQ(added.rank, at - list.begin() + 1) << "type " << type << " score " << score;
        // Now and then the page around it, found by its key.
        if (i % 13 == 0) {
            std::vector<StoredResult> rows;
            std::int64_t total = 0;
            ASSERT_TRUE(store->Around(type, added, 5, 5, rows, total));
            EXPECT_EQ(total, static_cast<std::int64_t>(list.size()));
            const auto mine = at - list.begin();
            const auto from = std::max<std::ptrdiff_t>(0, mine - 5);
            const auto to =
                std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(list.size()), mine + 6);
            ASSERT_EQ(static_cast<std::ptrdiff_t>(rows.size()), to - from);
            for (std::ptrdiff_t k = from; k < to; ++k) {
                EXPECT_EQ(rows[static_cast<std::size_t>(k - from)].id,
                          list[static_cast<std::size_t>(k)].id);
                EXPECT_EQ(rows[static_cast<std::size_t>(k - from)].rank, k + 1);
            }
        }
        // Now and then the same result again: found, with its rank among what came since.
        if (i % 97 == 0) {
            AddOutcome again;
            ASSERT_TRUE(store->Add(result, 60000, again));
            EXPECT_TRUE(again.duplicate);
            EXPECT_EQ(again.id, added.id);
            EXPECT_EQ(again.rank, added.rank);
        }
    }
    for (int type = 1; type <= 3; ++type) {
        const std::vector<Expected>& list = lists[type];
        const auto size = static_cast<std::int64_t>(list.size());
        std::vector<std::int64_t> offsets = {0,        1,         255,      256,  257,
                                             size / 2, size - 20, size - 1, size, size + 5};
        for (int k = 0; k < 20; ++k)
            offsets.push_back(
                static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(size)));
        for (const std::int64_t offset : offsets) {
            if (offset < 0) continue;
            std::vector<StoredResult> rows;
            std::int64_t total = -1;
            ASSERT_TRUE(store->Page(type, offset, 20, rows, total)) << ResultStore::LastFailure();
            EXPECT_EQ(total, size);
            const std::int64_t expected = std::clamp<std::int64_t>(size - offset, 0, 20);
            ASSERT_EQ(static_cast<std::int64_t>(rows.size()), expected) << "offset " << offset;
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const Expected& want = list[static_cast<std::size_t>(offset) + i];
                EXPECT_EQ(rows[i].id, want.id) << "type " << type << " offset " << offset;
                EXPECT_EQ(rows[i].score, want.score);
                EXPECT_EQ(rows[i].rank, offset + static_cast<std::int64_t>(i) + 1);
            }
        }
    }
}

TEST_P(StoreTest, GamesAddedFromManyThreadsAtOnceAreEachStoredOnceAndRankedByTheirCounts) {
    // 8 threads, 60 games each, drawn from 90 distinct ones: most are published by several
    // threads at nearly the same moment.
    Outcomes out;
    AddTogether(*store, 8, 60, 90, nullptr, out);
    ExpectEachStoredOnce(*store, out);
}

TEST_P(StoreTest, AnAdditionTheDatabaseRefusesFailsAloneWhileOthersAreWrittenBesideIt) {
    // The database itself refuses to count the score 300 (a trigger on its counts, which
    // PostgreSQL's additions send with their commit), as a full disk or a broken row would fail
    // one addition while others beside it succeed: those games are refused and store nothing.
    const std::string refuse =
        GetParam() == "sqlite"
            ? "CREATE TRIGGER refuse_new BEFORE INSERT ON score_counts WHEN NEW.score = 300 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
              "CREATE TRIGGER refuse_more BEFORE UPDATE ON score_counts WHEN NEW.score = 300 "
              "BEGIN SELECT RAISE(ABORT, 'refused'); END;"
            : "CREATE FUNCTION refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF "
              "NEW.score = 300 THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$;"
              "CREATE TRIGGER refuse BEFORE INSERT OR UPDATE ON score_counts FOR EACH ROW "
              "EXECUTE FUNCTION refuse();";
    if (GetParam() == "sqlite") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(folder.File("results.db").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, refuse.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else {
        PGconn* link = PQconnectdb(address.c_str());
        PGresult* made = PQexec(link, refuse.c_str());
        ASSERT_EQ(PQresultStatus(made), PGRES_COMMAND_OK) << PQerrorMessage(link);
        PQclear(made);
        PQfinish(link);
    }
    Outcomes out;
    AddTogether(
        *store, 8, 60, 90, [](int number) { return Game(number, 0).score == 300; }, out);
    EXPECT_FALSE(out.refused.empty());
    ExpectEachStoredOnce(*store, out);
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreTest, ::testing::Values("sqlite", "postgresql"),
                         [](const ::testing::TestParamInfo<std::string>& store) {
                             return store.param;
                         });

TEST(StoreSchema, AFileOfTheFirstSchemaIsMigratedWithItsResultsCounted) {
    ScratchFolder folder;
    const std::string path = folder.File("old.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE results (id INTEGER PRIMARY KEY, game_type INTEGER NOT "
                           "NULL, score INTEGER NOT NULL, name TEXT NOT NULL, arrived INTEGER NOT "
                           "NULL);"
                           "INSERT INTO results (game_type, score, name, arrived) VALUES "
                           "(2, 500, 'a', 1), (2, 900, 'b', 2), (2, 500, 'c', 3), (1, 10, 'd', 4);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    const std::unique_ptr<ResultStore> store = ResultStore::Open("sqlite:" + path, 1, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredResult> rows;
    std::int64_t total = 0;
    ASSERT_TRUE(store->Page(2, 0, 10, rows, total));
    EXPECT_EQ(total, 3);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].name, "b");
    EXPECT_EQ(rows[1].name, "a");
    EXPECT_EQ(rows[2].name, "c");
    NewResult next;
    next.gameType = 2;
    next.score = 500;
    next.name = "e";
    next.arrivedMs = 5;
    AddOutcome added;
    ASSERT_TRUE(store->Add(next, 0, added));
    EXPECT_EQ(added.rank, 4); // after b and both earlier 500s
    ASSERT_TRUE(store->Page(1, 0, 10, rows, total));
    EXPECT_EQ(total, 1);
}

TEST(StoreSchema, AStoreOfANewerServiceIsRefusedAndLeftAsItIs) {
    ScratchFolder folder;
    const std::string path = folder.File("newer.db");
    {
        std::string error;
        ASSERT_TRUE(ResultStore::Open("sqlite:" + path, 1, error)) << error;
    }
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE schema_version SET version = 99", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    std::string error;
    EXPECT_FALSE(ResultStore::Open("sqlite:" + path, 1, error));
    EXPECT_NE(error.find("newer service"), std::string::npos) << error;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* read = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT version FROM schema_version", -1, &read, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(read), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(read, 0), 99);
    sqlite3_finalize(read);
    sqlite3_close(db);
}
