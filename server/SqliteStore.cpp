// SqliteStore: a pool of SQLite connections to one file in write-ahead-log mode, so that reads run
// beside the one writer; each addition is one immediate transaction, so the check for an identical
// recent result and the insertion cannot interleave with another.
#include "SqliteStore.h"

#include <sqlite3.h>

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
    "BEGIN IMMEDIATE;"
    "ALTER TABLE results ADD COLUMN board INTEGER NOT NULL DEFAULT -1;"
    "ALTER TABLE results ADD COLUMN hints INTEGER NOT NULL DEFAULT 0;"
    "ALTER TABLE results ADD COLUMN moves TEXT NOT NULL DEFAULT '';"
    "COMMIT;";

// One game is stored once, and a board's results are read in rank order.
constexpr const char* lineIndexes =
    "CREATE UNIQUE INDEX IF NOT EXISTS results_game ON results (game_type, board, moves, name) "
    "WHERE board >= 0;"
    "CREATE INDEX IF NOT EXISTS results_board ON results (board, game_type, score DESC, id) "
    "WHERE board >= 0;";

constexpr const char* resultColumns = "id, score, name, arrived, game_type, board, hints, moves";

std::string Text(sqlite3_stmt* statement, int column) {
    const auto* text = sqlite3_column_text(statement, column);
    return std::string(text != nullptr ? reinterpret_cast<const char*>(text) : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// A row of resultColumns.
StoredResult ReadResult(sqlite3_stmt* statement) {
    StoredResult row;
    row.id = sqlite3_column_int64(statement, 0);
    row.score = sqlite3_column_int64(statement, 1);
    row.name = Text(statement, 2);
    row.arrivedMs = sqlite3_column_int64(statement, 3);
    row.gameType = sqlite3_column_int(statement, 4);
    row.board = sqlite3_column_int64(statement, 5);
    row.hints = sqlite3_column_int(statement, 6);
    row.moves = Text(statement, 7);
    return row;
}

// A statement that resets itself when the step that used it is over.
class Statement {
  public:
    explicit Statement(sqlite3_stmt* prepared) : statement(prepared) {}
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    sqlite3_stmt* operator*() const { return statement; }

  private:
    sqlite3_stmt* statement;
};

} // namespace

struct SqliteStore::Connection {
    sqlite3* db = nullptr;
    sqlite3_stmt* begin = nullptr;
    sqlite3_stmt* commit = nullptr;
    sqlite3_stmt* rollback = nullptr;
    sqlite3_stmt* findSame = nullptr;
    sqlite3_stmt* findGame = nullptr;
    sqlite3_stmt* insert = nullptr;
    sqlite3_stmt* onBoard = nullptr;
    sqlite3_stmt* find = nullptr;
    sqlite3_stmt* rank = nullptr;
    sqlite3_stmt* page = nullptr;
    sqlite3_stmt* count = nullptr;

    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() {
        for (sqlite3_stmt* s : {begin, commit, rollback, findSame, findGame, insert, onBoard, find,
                                rank, page, count})
            sqlite3_finalize(s);
        sqlite3_close(db);
    }

    bool Prepare(const char* sql, sqlite3_stmt*& statement) {
        return sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) ==
               SQLITE_OK;
    }

    bool Run(sqlite3_stmt* statement) {
        const Statement guard(statement);
        return sqlite3_step(statement) == SQLITE_DONE;
    }
};

SqliteStore::~SqliteStore() = default;

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, int connections,
                                               std::string& error) {
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    for (int i = 0; i < connections; ++i) {
        auto c = std::make_unique<Connection>();
        // Each connection serves one request at a time, so SQLite's own locking of a
        // connection is not needed.
        const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
        if (sqlite3_open_v2(path.c_str(), &c->db, flags, nullptr) != SQLITE_OK) {
            error = "cannot open " + path + ": " + sqlite3_errmsg(c->db);
            return nullptr;
        }
        sqlite3_busy_timeout(c->db, 5000);
        // The first connection sets the file up; write-ahead logging with normal syncing keeps
        // every commit durable against a crash of the process at a fraction of a full sync.
        const char* setup = i == 0 ? "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;"
                                   : "PRAGMA synchronous=NORMAL;";
        char* message = nullptr;
        const auto run = [&c, &message](const char* sql) {
            return sqlite3_exec(c->db, sql, nullptr, nullptr, &message) == SQLITE_OK;
        };
        const auto hasLineColumns = [&c] {
            sqlite3_stmt* probe = nullptr;
            const bool has = sqlite3_prepare_v2(c->db, "SELECT board, hints, moves FROM results",
                                                -1, &probe, nullptr) == SQLITE_OK;
            sqlite3_finalize(probe);
            return has;
        };
        if (!run(setup) || (i == 0 && (!run(schema) || (!hasLineColumns() && !run(lineColumns)) ||
                                       !run(lineIndexes)))) {
            error = "cannot set up " + path + ": " + (message != nullptr ? message : "?");
            sqlite3_free(message);
            return nullptr;
        }
        const bool prepared =
            c->Prepare("BEGIN IMMEDIATE", c->begin) && c->Prepare("COMMIT", c->commit) &&
            c->Prepare("ROLLBACK", c->rollback) &&
            c->Prepare("SELECT id FROM results WHERE game_type = ?1 AND score = ?2 AND name = ?3 "
                       "AND arrived >= ?4 ORDER BY id LIMIT 1",
                       c->findSame) &&
            c->Prepare("SELECT id FROM results WHERE game_type = ?1 AND board = ?2 AND moves = ?3 "
                       "AND name = ?4 AND board >= 0 LIMIT 1",
                       c->findGame) &&
            c->Prepare("INSERT INTO results (game_type, score, name, arrived, board, hints, moves) "
                       "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                       c->insert) &&
            c->Prepare((std::string("SELECT ") + resultColumns +
                        " FROM results WHERE board = ?1 AND game_type = ?2 AND board >= 0 "
                        "ORDER BY score DESC, id LIMIT ?3")
                           .c_str(),
                       c->onBoard) &&
            c->Prepare(
                (std::string("SELECT ") + resultColumns + " FROM results WHERE id = ?1").c_str(),
                c->find) &&
            c->Prepare(
                "SELECT (SELECT COUNT(*) FROM results WHERE game_type = ?1 AND score > ?2) + "
                "(SELECT COUNT(*) FROM results WHERE game_type = ?1 AND score = ?2 AND id < ?3)",
                c->rank) &&
            c->Prepare((std::string("SELECT ") + resultColumns +
                        " FROM results WHERE game_type = ?1 ORDER BY score DESC, id LIMIT ?2 "
                        "OFFSET ?3")
                           .c_str(),
                       c->page) &&
            c->Prepare("SELECT COUNT(*) FROM results WHERE game_type = ?1", c->count);
        if (!prepared) {
            error = "not a results database: " + path + ": " + sqlite3_errmsg(c->db);
            return nullptr;
        }
        store->pool.Add(std::move(c));
    }
    return store;
}

bool SqliteStore::Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) {
    const int gameType = result.gameType;
    const std::int64_t score = result.score;
    const std::string& name = result.name;
    auto c = pool.Borrow();
    std::unique_lock<std::mutex> writing(writer);
    if (!c->Run(c->begin)) return false;
    bool ok = false;
    std::int64_t id = 0;
    bool duplicate = false;
    {
        // A game with its line is stored once ever; a result without one once in the window.
        const bool lined = result.board >= 0;
        const Statement find(lined ? c->findGame : c->findSame);
        sqlite3_bind_int(*find, 1, gameType);
        if (lined) {
            sqlite3_bind_int64(*find, 2, result.board);
            sqlite3_bind_text(*find, 3, result.moves.data(), static_cast<int>(result.moves.size()),
                              SQLITE_STATIC);
            sqlite3_bind_text(*find, 4, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        } else {
            sqlite3_bind_int64(*find, 2, score);
            sqlite3_bind_text(*find, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
            sqlite3_bind_int64(*find, 4, result.arrivedMs - windowMs);
        }
        const int step = sqlite3_step(*find);
        if (step == SQLITE_ROW) {
            id = sqlite3_column_int64(*find, 0);
            duplicate = true;
            ok = true;
        } else {
            ok = step == SQLITE_DONE;
        }
    }
    if (ok && !duplicate) {
        const Statement insert(c->insert);
        sqlite3_bind_int(*insert, 1, gameType);
        sqlite3_bind_int64(*insert, 2, score);
        sqlite3_bind_text(*insert, 3, name.data(), static_cast<int>(name.size()), SQLITE_STATIC);
        sqlite3_bind_int64(*insert, 4, result.arrivedMs);
        sqlite3_bind_int64(*insert, 5, result.board);
        sqlite3_bind_int(*insert, 6, result.hints);
        sqlite3_bind_text(*insert, 7, result.moves.data(), static_cast<int>(result.moves.size()),
                          SQLITE_STATIC);
        ok = sqlite3_step(*insert) == SQLITE_DONE;
        id = sqlite3_last_insert_rowid(c->db);
    }
    if (!ok || !c->Run(c->commit)) {
        c->Run(c->rollback);
        return false;
    }
    writing.unlock();
    // The rank is read after the commit: the write lock is held no longer than the insertion.
    const Statement rank(c->rank);
    sqlite3_bind_int(*rank, 1, gameType);
    sqlite3_bind_int64(*rank, 2, score);
    sqlite3_bind_int64(*rank, 3, id);
    if (sqlite3_step(*rank) != SQLITE_ROW) return false;
    outcome.id = id;
    outcome.rank = sqlite3_column_int64(*rank, 0) + 1;
    outcome.duplicate = duplicate;
    return true;
}

bool SqliteStore::Page(int gameType, std::int64_t offset, std::int64_t limit,
                       std::vector<StoredResult>& rows, std::int64_t& total) {
    auto c = pool.Borrow();
    rows.clear();
    // One read transaction, so that the count and the rows come from the same moment.
    char* message = nullptr;
    if (sqlite3_exec(c->db, "BEGIN", nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message);
        return false;
    }
    bool ok = false;
    {
        const Statement count(c->count);
        sqlite3_bind_int(*count, 1, gameType);
        if (sqlite3_step(*count) == SQLITE_ROW) {
            total = sqlite3_column_int64(*count, 0);
            ok = true;
        }
    }
    if (ok) {
        const Statement page(c->page);
        sqlite3_bind_int(*page, 1, gameType);
        sqlite3_bind_int64(*page, 2, limit);
        sqlite3_bind_int64(*page, 3, offset);
        int step;
        while ((step = sqlite3_step(*page)) == SQLITE_ROW) {
            StoredResult row = ReadResult(*page);
            row.rank = offset + static_cast<std::int64_t>(rows.size()) + 1;
            rows.push_back(std::move(row));
        }
        ok = step == SQLITE_DONE;
    }
    sqlite3_exec(c->db, "COMMIT", nullptr, nullptr, nullptr);
    return ok;
}

bool SqliteStore::OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) {
    auto c = pool.Borrow();
    rows.clear();
    for (int type = 1; type <= 3; ++type) {
        const Statement read(c->onBoard);
        sqlite3_bind_int64(*read, 1, board);
        sqlite3_bind_int(*read, 2, type);
        sqlite3_bind_int64(*read, 3, limit);
        std::int64_t rank = 0;
        int step;
        while ((step = sqlite3_step(*read)) == SQLITE_ROW) {
            StoredResult row = ReadResult(*read);
            row.rank = ++rank;
            rows.push_back(std::move(row));
        }
        if (step != SQLITE_DONE) return false;
    }
    return true;
}

bool SqliteStore::Find(std::int64_t id, bool& found, StoredResult& row) {
    auto c = pool.Borrow();
    const Statement read(c->find);
    sqlite3_bind_int64(*read, 1, id);
    const int step = sqlite3_step(*read);
    found = step == SQLITE_ROW;
    if (found) row = ReadResult(*read);
    return found || step == SQLITE_DONE;
}
