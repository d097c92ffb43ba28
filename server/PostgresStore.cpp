// PostgresStore: a pool of libpq connections with StoreSql's statements prepared on each. Every
// wait for the database has a deadline of its own (connecting, each statement), kept by polling
// the connection's socket, because libpq itself would wait for a server that stopped answering
// without end; after a missed deadline the store refuses at once for a moment instead of letting
// every request wait again, then tries a new connection. Processes that share the database
// serialise identical additions with a transaction-scoped advisory lock keyed by the result.
#include "PostgresStore.h"

#include "StoreSql.h"

#include <libpq-fe.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <vector>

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

// The planner's statistics of the count tables, taken at every start: a migration fills them in
// one statement, and without statistics the walk over the counts (a few rows in key order) is
// planned as a scan of the whole score range and a sort, a thousand times slower.
constexpr const char* countStatistics = "ANALYZE type_totals, score_counts, bucket_counts";

// The advisory lock that serialises creating the table when several processes start together.
constexpr long long schemaLock = 0x6d766e72;

// The deadlines: connecting, one statement, waiting for a free connection, and how long the
// store refuses at once after the database missed one.
constexpr std::int64_t connectMs = 1500;
constexpr std::int64_t statementMs = 1500;
constexpr int poolWaitMs = 1000;
constexpr std::int64_t pauseMs = 1000;
constexpr std::int64_t migrationMs = 30 * 60 * 1000;

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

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

// The name each connection prepares a shared statement under.
std::string StatementName(int statement) {
    std::string name = std::to_string(statement);
    name.insert(name.begin(), 's');
    return name;
}

// Waits until the socket is ready for `events` or the deadline passes; false at the deadline.
bool WaitFor(PGconn* link, short events, std::int64_t deadlineMs) {
    const std::int64_t left = deadlineMs - SteadyMs();
    if (left <= 0) return false;
    pollfd ready{PQsocket(link), events, 0};
    return poll(&ready, 1, static_cast<int>(left)) > 0;
}

// A server's error as the log may show it: its code and main sentence, never its detail, which
// can quote values of a result.
std::string Described(const PGresult* result) {
    const char* code = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    const char* message = PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY);
    return std::string("PostgreSQL error ") + (code != nullptr ? code : "?") + ": " +
           (message != nullptr ? message : "?");
}

} // namespace

struct PostgresStore::Connection : StoreSql::Session {
    PostgresStore& owner;
    PGconn* link = nullptr;
    std::int64_t deadlineMs = statementMs; // how long one statement may take
    // While true, statements whose rows nobody reads and whose parameters are all numbers are
    // not sent at once but collected in `deferred` and sent with the next SQL that is (the
    // commit): an addition's count updates then take one round trip with their commit, and the
    // rows they lock, which every addition of a type updates, are locked for no round trip at
    // all. A failure among them fails that SQL, so the transaction is never committed without
    // them.
    bool deferring = false;
    std::string deferred;

    explicit Connection(PostgresStore& store) : owner(store) {}
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() override { Drop(); }

    void Drop() {
        deferred.clear();
        if (link != nullptr) PQfinish(link);
        link = nullptr;
    }

    // Gives up the connection after the database missed a deadline or broke it.
    bool Broken(const std::string& reason) {
        Drop();
        owner.PauseAfterFailure();
        PostgresStore::Fail(reason);
        return false;
    }

    // A working connection, connecting first when there is none (unless the store pauses); the
    // shared statements are prepared on it unless it only sets the schema up.
    bool Ready(bool statements = true) {
        if (link != nullptr && PQstatus(link) == CONNECTION_OK) return true;
        Drop();
        if (owner.Pausing()) {
            PostgresStore::Fail("PostgreSQL: the database missed a deadline a moment ago; "
                                "trying again shortly");
            return false;
        }
        const char* keywords[] = {"dbname", nullptr};
        const char* values[] = {owner.address.c_str(), nullptr};
        link = PQconnectStartParams(keywords, values, 1);
        if (link == nullptr) return Broken("PostgreSQL: out of memory");
        const std::int64_t deadline = SteadyMs() + connectMs;
        PostgresPollingStatusType state = PGRES_POLLING_WRITING;
        while (PQstatus(link) != CONNECTION_BAD && state != PGRES_POLLING_OK) {
            if (state == PGRES_POLLING_FAILED) break;
            if (!WaitFor(link, state == PGRES_POLLING_READING ? POLLIN : POLLOUT, deadline))
                return Broken("PostgreSQL: the database did not accept a connection within " +
                              std::to_string(connectMs) + " ms");
            state = PQconnectPoll(link);
        }
        if (state != PGRES_POLLING_OK || PQstatus(link) != CONNECTION_OK) {
            // libpq's own message names the host and the user: only the kind of failure goes on.
            const bool password = PQconnectionNeedsPassword(link) != 0;
            return Broken(password ? "PostgreSQL: the database asks for a password that the "
                                     "setting does not give"
                                   : "PostgreSQL: the database refused the connection or cannot "
                                     "be reached");
        }
        // The server's notices (such as "already exists, skipping") are not for the log.
        PQsetNoticeProcessor(
            link, [](void*, const char*) {}, nullptr);
        // The statements, and a limit on the server's side as well, for a statement that runs
        // on after this side has stopped waiting.
        if (!Exec("SET statement_timeout = " + std::to_string(2 * deadlineMs), nullptr))
            return false;
        for (int i = 0; statements && i < StoreSql::statementCount; ++i) {
            const std::string name = StatementName(i);
            if (PQsendPrepare(link, name.c_str(),
                              StoreSql::Text(static_cast<StoreSql::Statement>(i)), 0,
                              nullptr) == 0 ||
                !Finish(nullptr))
                return link != nullptr &&
                       Broken("PostgreSQL: cannot prepare the statements: " + LastFailure());
        }
        return true;
    }

    // Reads every result of the query sent last, within the statement's deadline.
    bool Finish(std::vector<StoreSql::Row>* rows) {
        const std::int64_t deadline = SteadyMs() + deadlineMs;
        if (rows != nullptr) rows->clear();
        bool ok = true;
        std::string failure;
        for (;;) {
            while (PQisBusy(link) != 0) {
                if (!WaitFor(link, POLLIN, deadline))
                    return Broken("PostgreSQL: the database did not answer within " +
                                  std::to_string(deadlineMs) + " ms");
                if (PQconsumeInput(link) == 0)
                    return Broken("PostgreSQL: the connection to the database broke");
            }
            PGresult* result = PQgetResult(link);
            if (result == nullptr) break;
            const ExecStatusType status = PQresultStatus(result);
            if (status == PGRES_TUPLES_OK && rows != nullptr) {
                const int columns = PQnfields(result);
                for (int r = 0; r < PQntuples(result); ++r) {
                    StoreSql::Row row;
                    for (int c = 0; c < columns; ++c) {
                        const char* text = PQgetvalue(result, r, c);
                        const Oid type = PQftype(result, c);
                        // int8, int4, int2 and numeric come as numbers, everything else as text.
                        if (type == 20 || type == 23 || type == 21 || type == 1700)
                            row.emplace_back(
                                static_cast<std::int64_t>(std::strtoll(text, nullptr, 10)));
                        else
                            row.emplace_back(std::string(
                                text, static_cast<std::size_t>(PQgetlength(result, r, c))));
                    }
                    rows->push_back(std::move(row));
                }
            } else if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
                ok = false;
                failure = Described(result);
            }
            PQclear(result);
        }
        if (PQstatus(link) == CONNECTION_BAD)
            return Broken("PostgreSQL: the connection to the database broke");
        if (!ok) PostgresStore::Fail(failure);
        return ok;
    }

    // Collects an EXECUTE of the prepared statement for the next SQL sent, when it can wait:
    // no rows wanted and only numbers, written as digits, so that no text enters the SQL.
    bool Defer(StoreSql::Statement statement, std::initializer_list<StoreSql::Value> parameters,
               const std::vector<StoreSql::Row>* rows) {
        if (!deferring || rows != nullptr) return false;
        std::string call = "EXECUTE " + StatementName(static_cast<int>(statement)) + "(";
        bool first = true;
        for (const StoreSql::Value& value : parameters) {
            const auto* number = std::get_if<std::int64_t>(&value);
            if (number == nullptr) return false;
            if (!first) call += ", ";
            call += std::to_string(*number);
            first = false;
        }
        deferred += call + ");";
        return true;
    }

    bool Run(StoreSql::Statement statement, std::initializer_list<StoreSql::Value> parameters,
             std::vector<StoreSql::Row>* rows) override {
        if (link == nullptr) return Broken("PostgreSQL: no connection");
        if (Defer(statement, parameters, rows)) return true;
        if (!deferred.empty() && !Exec("", nullptr)) return false;
        std::vector<std::string> texts;
        for (const StoreSql::Value& value : parameters) {
            if (const auto* number = std::get_if<std::int64_t>(&value))
                texts.push_back(std::to_string(*number));
            else
                texts.push_back(std::get<std::string>(value));
        }
        std::vector<const char*> pointers;
        for (const std::string& text : texts)
            pointers.push_back(text.c_str());
        const std::string name = StatementName(static_cast<int>(statement));
        if (PQsendQueryPrepared(link, name.c_str(), static_cast<int>(pointers.size()),
                                pointers.data(), nullptr, nullptr, 0) == 0)
            return Broken("PostgreSQL: the connection to the database broke");
        return Finish(rows);
    }

    bool Exec(const std::string& sql, std::vector<StoreSql::Row>* rows) override {
        if (link == nullptr) return Broken("PostgreSQL: no connection");
        const std::string text = deferred + sql;
        deferred.clear();
        if (PQsendQuery(link, text.c_str()) == 0)
            return Broken("PostgreSQL: the connection to the database broke");
        return Finish(rows);
    }

    // Ends a transaction that failed, unless the connection went with it.
    void Rollback() {
        deferred.clear();
        if (link != nullptr) Exec("ROLLBACK", nullptr);
    }
};

PostgresStore::~PostgresStore() = default;

bool PostgresStore::Pausing() const {
    return SteadyMs() < pausedUntilMs.load();
}

void PostgresStore::PauseAfterFailure() {
    pausedUntilMs.store(SteadyMs() + pauseMs);
}

std::unique_ptr<PostgresStore> PostgresStore::Open(const std::string& address, int connections,
                                                   std::string& error) {
    std::unique_ptr<PostgresStore> store(new PostgresStore());
    store->address = address;
    {
        Connection setup(*store);
        // Migrating counts every stored result once: that may take a while.
        setup.deadlineMs = migrationMs;
        std::string why;
        // The schema and its migrations in one transaction, under a lock that lets processes
        // start together.
        const bool ready =
            setup.Ready(false) && setup.Exec("BEGIN", nullptr) &&
            setup.Exec("SELECT pg_advisory_xact_lock(" + std::to_string(schemaLock) + ")",
                       nullptr) &&
            setup.Exec(schema, nullptr) && StoreSql::Migrate(setup, "", why) &&
            setup.Exec(countStatistics, nullptr) && setup.Exec("COMMIT", nullptr);
        if (!ready) {
            error = "cannot use the PostgreSQL database: " + (why.empty() ? LastFailure() : why);
            return nullptr;
        }
    }
    for (int i = 0; i < connections; ++i) {
        auto connection = std::make_unique<Connection>(*store);
        if (!connection->Ready()) {
            error = "cannot use the PostgreSQL database: " + LastFailure();
            return nullptr;
        }
        store->pool.Add(std::move(connection));
    }
    store->pausedUntilMs.store(0);
    return store;
}

bool PostgresStore::Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) {
    auto c = pool.Borrow(poolWaitMs);
    if (!c) {
        Fail("PostgreSQL: no connection came free in time");
        return false;
    }
    if (!c->Ready()) return false;
    // The transaction and its lock in one round trip to the database, the counts with the commit
    // in another.
    c->deferring = true;
    const bool ok =
        c->Exec("BEGIN; SELECT pg_advisory_xact_lock(" + std::to_string(KeyOf(result)) + ")",
                nullptr) &&
        StoreSql::Add(*c, result, windowMs, outcome) && c->Exec("COMMIT", nullptr);
    c->deferring = false;
    if (!ok) {
        c->Rollback();
        return false;
    }
    // The higher scores are counted after the commit, without the locks of the addition.
    return StoreSql::AddRank(*c, result.gameType, outcome);
}

bool PostgresStore::Around(int gameType, const AddOutcome& result, std::int64_t before,
                           std::int64_t after, std::vector<StoredResult>& rows,
                           std::int64_t& total) {
    auto c = pool.Borrow(poolWaitMs);
    if (!c) {
        Fail("PostgreSQL: no connection came free in time");
        return false;
    }
    const bool ok = c->Ready() &&
                    c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", nullptr) &&
                    StoreSql::Around(*c, gameType, result, before, after, rows, total) &&
                    c->Exec("COMMIT", nullptr);
    if (!ok) c->Rollback();
    return ok;
}

bool PostgresStore::Page(int gameType, std::int64_t offset, std::int64_t limit,
                         std::vector<StoredResult>& rows, std::int64_t& total) {
    auto c = pool.Borrow(poolWaitMs);
    if (!c) {
        Fail("PostgreSQL: no connection came free in time");
        return false;
    }
    // Repeatable read, so that the count and the rows come from the same moment.
    const bool ok =
        c->Ready() && c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", nullptr) &&
        StoreSql::Page(*c, gameType, offset, limit, rows, total) && c->Exec("COMMIT", nullptr);
    if (!ok) c->Rollback();
    return ok;
}

bool PostgresStore::OnBoard(std::int64_t board, std::int64_t limit,
                            std::vector<StoredResult>& rows) {
    auto c = pool.Borrow(poolWaitMs);
    if (!c) {
        Fail("PostgreSQL: no connection came free in time");
        return false;
    }
    const bool ok = c->Ready() &&
                    c->Exec("BEGIN ISOLATION LEVEL REPEATABLE READ READ ONLY", nullptr) &&
                    StoreSql::OnBoard(*c, board, limit, rows) && c->Exec("COMMIT", nullptr);
    if (!ok) c->Rollback();
    return ok;
}

bool PostgresStore::Find(std::int64_t id, bool& found, StoredResult& row) {
    auto c = pool.Borrow(poolWaitMs);
    if (!c) {
        Fail("PostgreSQL: no connection came free in time");
        return false;
    }
    return c->Ready() && StoreSql::Find(*c, id, found, row);
}
