// SqliteStore: a pool of SQLite connections to one file in write-ahead-log mode, so that reads run
// beside the one writer; additions that arrive together are written in one immediate transaction
// by one writer connection (group commit), one after another, so the check for an identical recent
// result, the insertion and the counts of one cannot interleave with another's, and an addition
// that fails is refused alone. The statements are StoreSql's, prepared once per connection.
#include "SqliteStore.h"

#include "StoreSql.h"

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>

namespace {

constexpr const char* schema =
    "CREATE TABLE IF NOT EXISTS results ("
    " id INTEGER PRIMARY KEY,"
    " game_type INTEGER NOT NULL,"
    " score INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " arrived INTEGER NOT NULL,"
    " board INTEGER NOT NULL DEFAULT -1,"
    " hints INTEGER NOT NULL DEFAULT 0,"
    " moves TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX IF NOT EXISTS results_rank ON results (game_type, score DESC, id);"
    "CREATE INDEX IF NOT EXISTS results_same ON results (game_type, score, name, arrived);";

// A file of a build that kept no lines of play gains their columns; its results keep board -1.
constexpr const char* lineColumns =
    "ALTER TABLE results ADD COLUMN board INTEGER NOT NULL DEFAULT -1;"
    "ALTER TABLE results ADD COLUMN hints INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE results ADD COLUMN moves TEXT NOT NULL DEFAULT '';";

// One game is stored once, and a board's results are read in rank order.
constexpr const char* lineIndexes =
    "CREATE UNIQUE INDEX IF NOT EXISTS results_game ON results (game_type, board, moves, name) "
    "WHERE board >= 0;"
    "CREATE INDEX IF NOT EXISTS results_board ON results (board, game_type, score DESC, id) "
    "WHERE board >= 0;";

// How long a request waits for a connection, for the writer's turn and for SQLite's own lock.
constexpr int waitMs = 2000;

// How often the log is copied into the file.
constexpr int checkpointEveryMs = 100;

// The most additions one transaction writes: enough for every worker, few enough that no
// transaction grows without bound.
constexpr std::size_t largestBatch = 256;

} // namespace

struct SqliteStore::Connection : StoreSql::Session {
    sqlite3* db = nullptr;
    sqlite3_stmt* statements[StoreSql::statementCount] = {};
    enum Transaction { beginRead, beginWrite, commit, transactionCount };
    sqlite3_stmt* transactions[transactionCount] = {};

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() override {
        for (sqlite3_stmt* s : statements)
            sqlite3_finalize(s);
        for (sqlite3_stmt* s : transactions)
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    bool Broke(const char* what) {
        Failed(std::string(what) + ": " + sqlite3_errmsg(db));
        return false;
    }

    static void Failed(std::string reason);

    bool Prepare() {
        constexpr const char* transactionTexts[transactionCount] = {"BEGIN", "BEGIN IMMEDIATE",
                                                                    "COMMIT"};
        for (int i = 0; i < transactionCount; ++i)
            if (sqlite3_prepare_v3(db, transactionTexts[i], -1, SQLITE_PREPARE_PERSISTENT,
                                   &transactions[i], nullptr) != SQLITE_OK)
                return false;
        for (int i = 0; i < StoreSql::statementCount; ++i) {
            const char* sql = StoreSql::Text(static_cast<StoreSql::Statement>(i));
            if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statements[i],
                                   nullptr) != SQLITE_OK)
                return false;
        }
        return true;
    }

    static StoreSql::Row ReadRow(sqlite3_stmt* statement) {
        StoreSql::Row row;
        const int columns = sqlite3_column_count(statement);
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
                const auto* text = sqlite3_column_text(statement, c);
                row.emplace_back(
                    std::string(reinterpret_cast<const char*>(text),
                                static_cast<std::size_t>(sqlite3_column_bytes(statement, c))));
            } else {
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(statement, c)));
            }
        }
        return row;
    }

    bool Run(StoreSql::Statement which, std::initializer_list<StoreSql::Value> parameters,
             std::vector<StoreSql::Row>* rows) override {
        sqlite3_stmt* statement = statements[which];
        int index = 0;
        for (const StoreSql::Value& value : parameters) {
            // The statements name their parameters $1 ... $n.
            char name[16];
            std::snprintf(name, sizeof name, "$%d", ++index);
            const int at = sqlite3_bind_parameter_index(statement, name);
            if (const auto* number = std::get_if<std::int64_t>(&value))
                sqlite3_bind_int64(statement, at, *number);
            else {
                const std::string& text = std::get<std::string>(value);
                sqlite3_bind_text(statement, at, text.data(), static_cast<int>(text.size()),
                                  SQLITE_STATIC);
            }
        }
        if (rows != nullptr) rows->clear();
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            if (rows != nullptr) rows->push_back(ReadRow(statement));
        const bool ok = step == SQLITE_DONE;
        if (!ok) Broke("a statement failed");
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
        return ok;
    }

    bool Control(Transaction which) {
        sqlite3_stmt* statement = transactions[which];
        // Before Prepare (while the schema is set up) they run as plain SQL.
        if (statement == nullptr)
            return Exec(which == beginRead    ? "BEGIN"
                        : which == beginWrite ? "BEGIN IMMEDIATE"
                                              : "COMMIT",
                        nullptr);
        const bool ok = sqlite3_step(statement) == SQLITE_DONE;
        sqlite3_reset(statement);
        return ok || Broke(which == commit ? "a commit failed" : "a transaction did not begin");
    }

    bool Exec(const std::string& sql, std::vector<StoreSql::Row>* rows) override {
        if (rows == nullptr) {
            char* message = nullptr;
            const bool ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
            if (!ok) Failed(message != nullptr ? message : "?");
            sqlite3_free(message);
            return ok;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            return Broke("a statement failed");
        rows->clear();
        int step;
        while ((step = sqlite3_step(statement)) == SQLITE_ROW)
            rows->push_back(ReadRow(statement));
        sqlite3_finalize(statement);
        return step == SQLITE_DONE || Broke("a statement failed");
    }

    // The transaction statements, prepared once like the shared ones: a publish runs three.
    bool Begin(bool write) { return Control(write ? beginWrite : beginRead); }
    bool Commit() { return Control(commit); }
    void Rollback() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
};

void SqliteStore::Connection::Failed(std::string reason) {
    SqliteStore::Fail("SQLite: " + std::move(reason));
}

struct SqliteStore::Pending {
    enum class State { queued, writing, done };
    const NewResult& result;
    std::int64_t windowMs;
    State state = State::queued;
    bool stored = false;
    AddOutcome outcome;
    std::string failure; // why it was not stored, for the log of its own thread
};

SqliteStore::~SqliteStore() {
    {
        const std::lock_guard<std::mutex> guard(checkpointMutex);
        ending = true;
    }
    checkpointWake.notify_all();
    if (checkpointThread.joinable()) checkpointThread.join();
}

void SqliteStore::Checkpoints() {
    std::unique_lock<std::mutex> guard(checkpointMutex);
    while (!ending) {
        checkpointWake.wait_for(guard, std::chrono::milliseconds(checkpointEveryMs));
        guard.unlock();
        // Passive: it copies what no reader still needs and never blocks a writer.
        sqlite3_wal_checkpoint_v2(checkpointer->db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr,
                                  nullptr);
        guard.lock();
    }
}

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, int connections,
                                               std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    // Two connections more than asked for: the writer's and the one that copies the log into the
    // file.
    // ":memory:" (the fuzz target's and some tests' store) is one database in memory that every
    // connection of this store shares, instead of a database of its own for each. Any other path
    // is a file name, never a URI.
    static std::atomic<int> memories{0};
    const std::string name =
        path == ":memory:"
            ? "file:morvane-memory-" + std::to_string(++memories) + "?mode=memory&cache=shared"
            : (path.rfind("file:", 0) == 0 ? "./" + path : path);
    const int writerIndex = connections;
    const int checkpointerIndex = connections + 1;
    for (int i = 0; i <= checkpointerIndex; ++i) {
        auto c = std::make_unique<Connection>();
        // Each connection serves one request at a time, so SQLite's own locking of a
        // connection is not needed.
        const int flags =
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
        if (sqlite3_open_v2(name.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
            error = "cannot open " + path + ": " + sqlite3_errmsg(c->db);
            return nullptr;
        }
        sqlite3_busy_timeout(c->db, waitMs);
        // The first connection sets the file up; write-ahead logging with normal syncing keeps
        // every commit durable against a crash of the process at a fraction of a full sync.
        // Each connection keeps a larger page cache, so that the indexes of a big table are read
        // from memory rather than through a system call per page.
        const std::string setup = std::string(i == 0 ? "PRAGMA journal_mode=WAL;" : "") +
                                  "PRAGMA synchronous=NORMAL; PRAGMA cache_size=-16384; "
                                  "PRAGMA wal_autocheckpoint=0;";
        const auto hasLineColumns = [&c] {
            sqlite3_stmt* probe = nullptr;
            const bool has = sqlite3_prepare_v2(c->db, "SELECT board, hints, moves FROM results",
                                                -1, &probe, nullptr) == SQLITE_OK;
            sqlite3_finalize(probe);
            return has;
        };
        if (!c->Exec(setup, nullptr)) {
            error = "cannot set up " + path + ": " + LastFailure();
            return nullptr;
        }
        if (i == 0) {
            // The schema and its migrations in one transaction: a failure leaves the file as it
            // was.
            std::string why;
            const bool ready = c->Begin(true) && c->Exec(schema, nullptr) &&
                               (hasLineColumns() || c->Exec(lineColumns, nullptr)) &&
                               c->Exec(lineIndexes, nullptr) &&
                               StoreSql::Migrate(*c, " WITHOUT ROWID", why) && c->Commit();
            if (!ready) {
                c->Rollback();
                error = "cannot set up " + path + ": " + (why.empty() ? LastFailure() : why);
                return nullptr;
            }
        }
        if (i != checkpointerIndex && !c->Prepare()) {
            error = "not a results database: " + path + ": " + sqlite3_errmsg(c->db);
            return nullptr;
        }
        if (i == checkpointerIndex)
            store->checkpointer = std::move(c);
        else if (i == writerIndex)
            store->writer = std::move(c);
        else
            store->pool.Add(std::move(c));
    }
    SqliteStore* self = store.get();
    store->checkpointThread = std::thread([self] { self->Checkpoints(); });
    return store;
}

void SqliteStore::WriteBatch(const std::vector<Pending*>& batch) {
    Connection& c = *writer;
    // Every addition runs in one transaction; when one fails, the transaction is rolled back,
    // that addition is refused, and the others are written again without it. A failure is rare,
    // so the additions need no savepoint of their own, whose journal would copy the pages
    // that the batch shares (the counts) once for every addition.
    std::vector<Pending*> left = batch;
    while (!left.empty()) {
        if (!c.Begin(true)) break;
        std::size_t failed = left.size();
        for (std::size_t i = 0; i < left.size() && failed == left.size(); ++i)
            if (!StoreSql::Add(c, left[i]->result, left[i]->windowMs, left[i]->outcome)) failed = i;
        if (failed == left.size()) {
            if (!c.Commit()) break;
            for (Pending* p : left)
                p->stored = true;
            return;
        }
        left[failed]->failure = LastFailure();
        c.Rollback();
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(failed));
    }
    // The transaction could not begin or commit: nothing of what is left is stored.
    const std::string reason = LastFailure();
    c.Rollback();
    for (Pending* p : left)
        p->failure = reason;
}

bool SqliteStore::Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) {
    Pending mine{result, windowMs, Pending::State::queued, false, {}, {}};
    {
        std::unique_lock<std::mutex> guard(writerMutex);
        waiting.push_back(&mine);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
        while (mine.state != Pending::State::done) {
            if (!writing) {
                // The writer is free: this thread writes every addition waiting, its own among
                // them unless the batch is full before it.
                writing = true;
                const std::size_t count = std::min(waiting.size(), largestBatch);
                std::vector<Pending*> batch(waiting.begin(),
                                            waiting.begin() + static_cast<std::ptrdiff_t>(count));
                waiting.erase(waiting.begin(),
                              waiting.begin() + static_cast<std::ptrdiff_t>(count));
                for (Pending* p : batch)
                    p->state = Pending::State::writing;
                guard.unlock();
                WriteBatch(batch);
                guard.lock();
                for (Pending* p : batch)
                    p->state = Pending::State::done;
                writing = false;
                writerDone.notify_all();
                continue;
            }
            // A queued addition gives up at its deadline; one being written waits for its
            // commit, which SQLite's own lock timeout bounds.
            if (mine.state == Pending::State::queued) {
                if (writerDone.wait_until(guard, deadline) == std::cv_status::timeout &&
                    mine.state == Pending::State::queued) {
                    waiting.erase(std::find(waiting.begin(), waiting.end(), &mine));
                    Fail("SQLite: the writer's turn did not come in time");
                    return false;
                }
            } else {
                writerDone.wait(guard);
            }
        }
    }
    if (!mine.stored) {
        Fail(mine.failure);
        return false;
    }
    outcome = mine.outcome;
    // The higher scores are counted after the commit, beside the next batch.
    auto c = pool.Borrow(waitMs);
    if (!c) {
        Fail("SQLite: no connection came free in time");
        return false;
    }
    if (!c->Begin(false)) return false;
    const bool ranked = StoreSql::AddRank(*c, result.gameType, outcome);
    c->Commit();
    return ranked;
}

bool SqliteStore::Around(int gameType, const AddOutcome& result, std::int64_t before,
                         std::int64_t after, std::vector<StoredResult>& rows, std::int64_t& total) {
    auto c = pool.Borrow(waitMs);
    if (!c) {
        Fail("SQLite: no connection came free in time");
        return false;
    }
    if (!c->Begin(false)) return false;
    const bool ok = StoreSql::Around(*c, gameType, result, before, after, rows, total);
    c->Commit();
    return ok;
}

bool SqliteStore::Page(int gameType, std::int64_t offset, std::int64_t limit,
                       std::vector<StoredResult>& rows, std::int64_t& total) {
    auto c = pool.Borrow(waitMs);
    if (!c) {
        Fail("SQLite: no connection came free in time");
        return false;
    }
    // One read transaction, so that the count and the rows come from the same moment.
    if (!c->Begin(false)) return false;
    const bool ok = StoreSql::Page(*c, gameType, offset, limit, rows, total);
    c->Commit();
    return ok;
}

bool SqliteStore::OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) {
    auto c = pool.Borrow(waitMs);
    if (!c) {
        Fail("SQLite: no connection came free in time");
        return false;
    }
    if (!c->Begin(false)) return false;
    const bool ok = StoreSql::OnBoard(*c, board, limit, rows);
    c->Commit();
    return ok;
}

bool SqliteStore::Find(std::int64_t id, bool& found, StoredResult& row) {
    auto c = pool.Borrow(waitMs);
    if (!c) {
        Fail("SQLite: no connection came free in time");
        return false;
    }
    return StoreSql::Find(*c, id, found, row);
}
