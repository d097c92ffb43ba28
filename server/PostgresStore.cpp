// PostgresStore: a pool of libpqxx connections with prepared statements. Processes that share the
// database serialise identical additions with a transaction-scoped advisory lock keyed by the
// result, so the check for a recent twin and the insertion stay one step across processes.
#include "PostgresStore.h"

#include <pqxx/pqxx>

namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS results ("
    " id BIGSERIAL PRIMARY KEY,"
    " game_type INTEGER NOT NULL,"
    " score BIGINT NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived BIGINT NOT NULL);"
    // A database of a build that kept no lines of play gains their columns; its results keep
    // board -1.
    "ALTER TABLE results ADD COLUMN IF NOT EXISTS board BIGINT NOT NULL DEFAULT -1;"
    "ALTER TABLE results ADD COLUMN IF NOT EXISTS hints INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE results ADD COLUMN IF NOT EXISTS moves TEXT NOT NULL DEFAULT '';"
    "CREATE INDEX IF NOT EXISTS results_rank ON results (game_type, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS results_same ON results (game_type, score, name, arrived);"
    // One game is stored once, and a board's results are read in rank order.
    "CREATE UNIQUE INDEX IF NOT EXISTS results_game ON results (game_type, board, moves, name) "
    "WHERE board >= 0;"
    "CREATE INDEX IF NOT EXISTS results_board ON results (board, game_type, score DESC, id) "
    "WHERE board >= 0;";

constexpr const char* resultColumns = "id, score, name, arrived, game_type, board, hints, moves";

StoredResult ReadResult(const pqxx::row& row) {
    StoredResult stored;
    stored.id = row[0].as<long long>();
    stored.score = row[1].as<long long>();
    stored.name = row[2].as<std::string>();
    stored.arrivedMs = row[3].as<long long>();
    stored.gameType = row[4].as<int>();
    stored.board = row[5].as<long long>();
    stored.hints = row[6].as<int>();
    stored.moves = row[7].as<std::string>();
    return stored;
}

// The advisory lock that serialises creating the table when several processes start together.
constexpr long long schemaLock = 0x6d766e72;

// A stable 64-bit key of a result (FNV-1a), the same in every process: its type, score, name and
// line of play.
long long KeyOf(const NewResult& result) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](unsigned char b) {
        hash ^= b;
        hash *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(result.gameType));
    for (int i = 0; i < 8; ++i)
        mix(static_cast<unsigned char>(static_cast<std::uint64_t>(result.score) >> (8 * i)));
    for (const char c : result.name)
        mix(static_cast<unsigned char>(c));
    for (int i = 0; i < 8; ++i)
        mix(static_cast<unsigned char>(static_cast<std::uint64_t>(result.board) >> (8 * i)));
    for (const char c : result.moves)
        mix(static_cast<unsigned char>(c));
    return static_cast<long long>(hash);
}

} // namespace

struct PostgresStore::Connection {
    pqxx::connection link;

    explicit Connection(const std::string& address) : link(address) {
        link.prepare("lock", "SELECT pg_advisory_xact_lock($1)");
        link.prepare("findSame", "SELECT id FROM results WHERE game_type = $1 AND score = $2 AND "
                                 "name = $3 AND arrived >= $4 ORDER BY id LIMIT 1");
        link.prepare("findGame", "SELECT id FROM results WHERE game_type = $1 AND board = $2 AND "
                                 "moves = $3 AND name = $4 AND board >= 0 LIMIT 1");
        link.prepare("insert",
                     "INSERT INTO results (game_type, score, name, arrived, board, hints, moves) "
                     "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id");
        link.prepare("onBoard", std::string("SELECT ") + resultColumns +
                                    " FROM results WHERE board = $1 AND game_type = $2 AND "
                                    "board >= 0 ORDER BY score DESC, id LIMIT $3");
        link.prepare("find",
                     std::string("SELECT ") + resultColumns + " FROM results WHERE id = $1");
        link.prepare("rank", "SELECT (SELECT COUNT(*) FROM results WHERE game_type = $1 AND "
                             "score > $2) + (SELECT COUNT(*) FROM results WHERE game_type = $1 "
                             "AND score = $2 AND id < $3)");
        link.prepare("page", std::string("SELECT ") + resultColumns +
                                 " FROM results WHERE game_type = $1 ORDER BY score DESC, id "
                                 "LIMIT $2 OFFSET $3");
        link.prepare("count", "SELECT COUNT(*) FROM results WHERE game_type = $1");
    }
};

namespace {

// A broken link is replaced after a failed request, so that the next request finds a working one;
// while the database cannot be reached the broken one stays, and the next request tries again.
void ReplaceIfBroken(ConnectionPool<PostgresStore::Connection>::Lease& lease,
                     const std::string& address) {
    if (lease->link.is_open()) return;
    try {
        lease.Replace(std::make_unique<PostgresStore::Connection>(address));
    } catch (const std::exception&) {
    }
}

} // namespace

PostgresStore::~PostgresStore() = default;

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& address, int connections,
                                                   std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    store->address = address;
    try {
        {
            pqxx::connection setup(address);
            pqxx::work work(setup);
            work.exec_params("SELECT pg_advisory_xact_lock($1)", schemaLock);
            work.exec(schema);
            work.commit();
        }
        for (int i = 0; i < connections; ++i)
            store->pool.Add(std::make_unique<Connection>(address));
    } catch (const std::exception& failure) {
        error = std::string("cannot use the PostgreSQL database: ") + failure.what();
        return nullptr;
    }
    return store;
}

bool PostgresStore::Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) {
    const int gameType = result.gameType;
    const long long score = result.score;
    auto c = pool.Borrow();
    try {
        pqxx::work work(c->link);
        work.exec_prepared("lock", KeyOf(result));
        // A game with its line is stored once ever; a result without one once in the window.
        const pqxx::result same =
            result.board >= 0
                ? work.exec_prepared("findGame", gameType, static_cast<long long>(result.board),
                                     result.moves, result.name)
                : work.exec_prepared("findSame", gameType, score, result.name,
                                     static_cast<long long>(result.arrivedMs - windowMs));
        std::int64_t id;
        const bool duplicate = !same.empty();
        if (duplicate) {
            id = same[0][0].as<long long>();
        } else {
            const pqxx::result inserted = work.exec_prepared(
                "insert", gameType, score, result.name, static_cast<long long>(result.arrivedMs),
                static_cast<long long>(result.board), result.hints, result.moves);
            id = inserted[0][0].as<long long>();
        }
        work.commit();
        pqxx::read_transaction read(c->link);
        const pqxx::result rank =
            read.exec_prepared("rank", gameType, score, static_cast<long long>(id));
        outcome.id = id;
        outcome.rank = rank[0][0].as<long long>() + 1;
        outcome.duplicate = duplicate;
        return true;
    } catch (const std::exception&) {
        ReplaceIfBroken(c, address);
        return false;
    }
}

bool PostgresStore::Page(int gameType, std::int64_t offset, std::int64_t limit,
                         std::vector<StoredResult>& rows, std::int64_t& total) {
    auto c = pool.Borrow();
    rows.clear();
    try {
        // Repeatable read, so that the count and the rows come from the same moment.
        pqxx::transaction<pqxx::repeatable_read, pqxx::read_only> read(c->link);
        total = read.exec_prepared("count", gameType)[0][0].as<long long>();
        const pqxx::result page = read.exec_prepared(
            "page", gameType, static_cast<long long>(limit), static_cast<long long>(offset));
        for (const auto& row : page) {
            StoredResult stored = ReadResult(row);
            stored.rank = offset + static_cast<std::int64_t>(rows.size()) + 1;
            rows.push_back(std::move(stored));
        }
        return true;
    } catch (const std::exception&) {
        ReplaceIfBroken(c, address);
        return false;
    }
}

bool PostgresStore::OnBoard(std::int64_t board, std::int64_t limit,
                            std::vector<StoredResult>& rows) {
    auto c = pool.Borrow();
    rows.clear();
    try {
        pqxx::read_transaction read(c->link);
        for (int type = 1; type <= 3; ++type) {
            const pqxx::result found = read.exec_prepared("onBoard", static_cast<long long>(board),
                                                          type, static_cast<long long>(limit));
            std::int64_t rank = 0;
            for (const auto& row : found) {
                StoredResult stored = ReadResult(row);
                stored.rank = ++rank;
                rows.push_back(std::move(stored));
            }
        }
        return true;
    } catch (const std::exception&) {
        ReplaceIfBroken(c, address);
        return false;
    }
}

bool PostgresStore::Find(std::int64_t id, bool& found, StoredResult& row) {
    auto c = pool.Borrow();
    try {
        pqxx::read_transaction read(c->link);
        const pqxx::result rows = read.exec_prepared("find", static_cast<long long>(id));
        found = !rows.empty();
        if (found) row = ReadResult(rows[0]);
        return true;
    } catch (const std::exception&) {
        ReplaceIfBroken(c, address);
        return false;
    }
}
