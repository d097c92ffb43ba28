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
    "CREATE INDEX IF NOT EXISTS results_rank ON results (game_type, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS results_same ON results (game_type, score, name, arrived);";

// The advisory lock that serialises creating the table when several processes start together.
constexpr long long schemaLock = 0x6d766e72;

// A stable 64-bit key of a result (FNV-1a), the same in every process.
long long KeyOf(int gameType, std::int64_t score, const std::string& name) {
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](unsigned char b) {
        hash ^= b;
        hash *= 1099511628211ull;
    };
    mix(static_cast<unsigned char>(gameType));
    for (int i = 0; i < 8; ++i)
        mix(static_cast<unsigned char>(static_cast<std::uint64_t>(score) >> (8 * i)));
    for (const char c : name)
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
        link.prepare("insert", "INSERT INTO results (game_type, score, name, arrived) "
                               "VALUES ($1, $2, $3, $4) RETURNING id");
        link.prepare("rank", "SELECT (SELECT COUNT(*) FROM results WHERE game_type = $1 AND "
                             "score > $2) + (SELECT COUNT(*) FROM results WHERE game_type = $1 "
                             "AND score = $2 AND id < $3)");
        link.prepare("page", "SELECT id, score, name, arrived FROM results WHERE game_type = $1 "
                             "ORDER BY score DESC, id LIMIT $2 OFFSET $3");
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

bool PostgresStore::Add(int gameType, std::int64_t score, const std::string& name,
                        std::int64_t arrivedMs, std::int64_t windowMs, AddOutcome& outcome) {
    auto c = pool.Borrow();
    try {
        pqxx::work work(c->link);
        work.exec_prepared("lock", KeyOf(gameType, score, name));
        const pqxx::result same =
            work.exec_prepared("findSame", gameType, static_cast<long long>(score), name,
                               static_cast<long long>(arrivedMs - windowMs));
        std::int64_t id;
        const bool duplicate = !same.empty();
        if (duplicate) {
            id = same[0][0].as<long long>();
        } else {
            const pqxx::result inserted =
                work.exec_prepared("insert", gameType, static_cast<long long>(score), name,
                                   static_cast<long long>(arrivedMs));
            id = inserted[0][0].as<long long>();
        }
        work.commit();
        pqxx::read_transaction read(c->link);
        const pqxx::result rank = read.exec_prepared(
            "rank", gameType, static_cast<long long>(score), static_cast<long long>(id));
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
            StoredResult stored;
            stored.id = row[0].as<long long>();
            stored.rank = offset + static_cast<std::int64_t>(rows.size()) + 1;
            stored.score = row[1].as<long long>();
            stored.name = row[2].as<std::string>();
            stored.arrivedMs = row[3].as<long long>();
            rows.push_back(std::move(stored));
        }
        return true;
    } catch (const std::exception&) {
        ReplaceIfBroken(c, address);
        return false;
    }
}
