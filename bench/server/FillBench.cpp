// bench_results_fill, the results service at a million stored results: it fills a store of the
// first schema directly (SQLite, then a PostgreSQL server started in a scratch folder), starts the
// real morvane-results on it (which migrates it, counting every result once), and measures the
// leaderboard's first and last page over one connection, publishes over several connections, and
// raw inserts of the same rows into the same store by the same number of connections, in one run.
//   bench_results_fill [--rows N] [--store sqlite|postgresql|both] [--seconds S]
//                      [--connections N] [--program PATH]
// Unknown flags (such as scripts/bench's Google Benchmark flags) are ignored.
#include "BoardNumber.h"
#include "HonestGames.h"
#include "ResultsPayload.h"
#include "ServerProcess.h"

#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#ifndef MORVANE_RESULTS_PROGRAM
#error "MORVANE_RESULTS_PROGRAM names the built morvane-results"
#endif

namespace {

using Clock = std::chrono::steady_clock;

// Parameters of one run. main overwrites the defaults from the flags and clamps the numbers; after
// that the struct is passed by const reference, so the worker threads read it without a lock.
struct Settings {
    long rows = 1000000;
    std::string store = "both";
    // Length of the publishing phase and again of the raw inserts, so with both stores the default
    // of 10 adds up to about 40 s on top of the fills and reads.
    double seconds = 10;
    int connections = 8;
    std::string program = MORVANE_RESULTS_PROGRAM;
};

// The first schema with the columns of lines of play: what a store held before its counts.
constexpr const char* firstSchema =
    "CREATE TABLE results (id %s PRIMARY KEY, game_type INTEGER NOT NULL, score BIGINT NOT NULL,"
    " name TEXT NOT NULL, arrived BIGINT NOT NULL, board BIGINT NOT NULL DEFAULT -1,"
    " hints INTEGER NOT NULL DEFAULT 0, moves TEXT NOT NULL DEFAULT '');"
    "CREATE INDEX results_rank ON results (game_type, score DESC, id);"
    "CREATE INDEX results_same ON results (game_type, score, name, arrived);";

// Puts the id column's type into the %s of firstSchema: INTEGER for SQLite, where such a primary
// key is the rowid, and BIGSERIAL for PostgreSQL. Both number the rows themselves, so the inserts
// leave id out. snprintf cuts a text longer than the buffer without an error, so a schema that
// grows past 1023 characters needs a larger one.
std::string Schema(const char* idType) {
    char text[1024];
    std::snprintf(text, sizeof text, firstSchema, idType);
    return text;
}

// Sorts its own copy and takes the sample at the rank rounded down, without interpolating: of 500
// samples, share 0.99 gives 0.99 * 499 = 494.01, so index 494. No samples give 0, so a printed
// latency of 0 means that no request succeeded.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Finished games with their lines, 64 of each type on seeded boards: the service replays every
// published line, so the publishes are whole games under names of their own.

const std::vector<HonestResult>& GamePool() {
    // Built on the first call. The language guarantees that threads arriving at the same time wait
    // for that one initialisation; afterwards the pool is const and can be shared without a lock.
    static const std::vector<HonestResult> pool = HonestPool();
    return pool;
}

// Keeps what follows the first "e=" of the generated address and puts it behind a path on the
// server, so the caller's client decides which host and port receive the publish.
std::string PublishPath(const HonestResult& game, const std::string& name) {
    const std::string address = ResultsPayload::Address(
        ResultsPayload::Text(game.score, game.line.gameType, name, game.line));
    return "/cgi-bin/gameres.pl?e=" + address.substr(address.find("e=") + 2);
}

// Inserts all rows in one transaction through one prepared statement, since a commit per row would
// dominate the fill. Once a step fails, ok stays false and the remaining SQL is skipped, but the
// statement and the connection are still released.
bool FillSqlite(const std::string& path, long rows) {
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return false;
    // The WAL mode is stored in the database file, so later connections find it there. The
    // synchronous setting belongs to this connection alone, which is why RawInserts sets it again.
    bool ok = sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;", nullptr,
                           nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, Schema("INTEGER").c_str(), nullptr, nullptr, nullptr) == SQLITE_OK &&
              sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_stmt* insert = nullptr;
    ok = ok && sqlite3_prepare_v2(db,
                                  "INSERT INTO results (game_type, score, name, arrived) VALUES "
                                  "(?1, ?2, ?3, ?4)",
                                  -1, &insert, nullptr) == SQLITE_OK;
    // A fixed seed, so the same row count gives the same scores in each run.
    std::mt19937_64 random(42);
    for (long i = 0; ok && i < rows; ++i) {
        // The types take turns: row 4 has 4 % 3 = 1, so it is type 2, named fill-4, with an
        // arrival 4 above the base.
        const int type = 1 + static_cast<int>(i % 3);
        // Highest score given to rows of this type. The modulus below is one more, so the highest
        // itself can occur; FillPostgres uses the same ranges.
        const std::int64_t highest = type == 1 ? 400000 : type == 2 ? 22400 : 38228;
        const std::string name = "fill-" + std::to_string(i);
        sqlite3_bind_int(insert, 1, type);
        sqlite3_bind_int64(insert, 2, static_cast<std::int64_t>(random() % (highest + 1)));
        // SQLITE_TRANSIENT makes SQLite take its own copy of the text, so the binding does not
        // depend on the lifetime of name.
        sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 4, 1767225600000 + i);
        ok = sqlite3_step(insert) == SQLITE_DONE;
        // A stepped statement must be reset before values can be bound to it again. The outcome of
        // the step is already held in ok.
        sqlite3_reset(insert);
    }
    // Must come before the close, because sqlite3_close refuses to close a connection that still
    // has statements. If preparing failed, insert is null and this does nothing.
    sqlite3_finalize(insert);
    // Reached with ok only when all rows went in; otherwise the transaction is still open at the
    // close and SQLite rolls it back.
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// PQexec accepts several statements in one string, as Schema produces, and stops at the first that
// fails. Both statuses count as success because a SELECT such as setseed returns rows while the
// other statements return none.
bool Exec(PGconn* link, const std::string& sql) {
    PGresult* result = PQexec(link, sql.c_str());
    const bool ok =
        PQresultStatus(result) == PGRES_COMMAND_OK || PQresultStatus(result) == PGRES_TUPLES_OK;
    if (!ok) std::printf("  postgresql: %s", PQerrorMessage(link));
    PQclear(result);
    return ok;
}

// The server generates the rows itself, so none travel over the connection. setseed acts on the
// session and must run on this link before random(). The series includes both ends, hence rows -
// 1; random() stays below 1, so floor(random() * 400001) gives 0 to 400000. ANALYZE gives the
// planner statistics on the new rows before the service queries them.
bool FillPostgres(const std::string& address, long rows) {
    PGconn* link = PQconnectdb(address.c_str());
    const bool ok =
        PQstatus(link) == CONNECTION_OK && Exec(link, Schema("BIGSERIAL")) &&
        Exec(link, "SELECT setseed(0.42)") &&
        Exec(link, "INSERT INTO results (game_type, score, name, arrived) SELECT 1 + i % 3, "
                   "floor(random() * (CASE i % 3 WHEN 0 THEN 400001 WHEN 1 THEN 22401 ELSE "
                   "38229 END)), 'fill-' || i, 1767225600000 + i FROM generate_series(0, " +
                       std::to_string(rows - 1) + ") AS i") &&
        Exec(link, "ANALYZE results");
    // Needed even after a failed connect, since PQconnectdb still allocates the connection object.
    PQfinish(link);
    return ok;
}

// Median and 99th percentile in milliseconds.
struct Latency {
    double p50 = 0;
    double p99 = 0;
};

// Sends the requests one after another on a kept-alive connection, so the latency is that of a
// single client without the cost of reconnecting.
Latency Reads(int port, const std::string& path, int count) {
    httplib::Client client("127.0.0.1", port);
    client.set_keep_alive(true);
    client.set_read_timeout(30);
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        const auto sent = Clock::now();
        auto reply = client.Get(path.c_str());
        // A failed request leaves no sample, so the percentiles may rest on fewer than count
        // values.
        if (!reply || reply->status != 200) continue;
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
    }
    return {Percentile(ms, 0.5), Percentile(ms, 0.99)};
}

// Finds the number by searching the reply's text instead of parsing the JSON; the 8 is the length
// of the key with its quotes and colon. Gives -1 when the request fails or the key is absent.
std::int64_t Total(int port, int type) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30);
    auto reply =
        client.Get(("/api/v1/leaderboard?type=" + std::to_string(type) + "&limit=1").c_str());
    if (!reply || reply->status != 200) return -1;
    const std::size_t at = reply->body.find("\"total\":");
    return at == std::string::npos ? -1 : std::atoll(reply->body.c_str() + at + 8);
}

// Publishes of distinct results over the connections for the time; the rate and the latencies.
double Publishes(int port, const Settings& settings, const std::string& tag, Latency& latency) {
    // One list per thread. The outer vector keeps its size while the threads run, so each can
    // append to its own list without a lock.
    std::vector<std::vector<double>> ms(static_cast<std::size_t>(settings.connections));
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(settings.seconds));
    const auto start = Clock::now();
    for (int c = 0; c < settings.connections; ++c) {
        // c is captured by value because the loop goes on changing it; the references stay valid
        // because the threads are joined before the function returns.
        threads.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", port);
            client.set_keep_alive(true);
            client.set_read_timeout(30);
            const std::vector<HonestResult>& pool = GamePool();
            for (long i = 0; Clock::now() < end; ++i) {
                // The connections start 7 games apart, so they do not send the same game in step:
                // request 5 of connection 2 takes game 2 * 7 + 5 = 19, wrapped to the pool's size.
                const HonestResult& game = pool[static_cast<std::size_t>(c * 7 + i) % pool.size()];
                // The connection and request numbers make the name unique within the phase, as in
                // bench-2-5, so a game that comes round again is still a distinct result. The path
                // is built before the clock is read and is not part of the latency.
                const std::string path =
                    PublishPath(game, tag + std::to_string(c) + "-" + std::to_string(i));
                const auto sent = Clock::now();
                auto reply = client.Get(path.c_str());
                if (reply && reply->status == 200)
                    ms[static_cast<std::size_t>(c)].push_back(
                        std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    // Measured after the joins, because requests sent just before the deadline finish after it;
    // dividing by the nominal seconds would overstate the rate.
    const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
    std::vector<double> all;
    for (const auto& list : ms)
        all.insert(all.end(), list.begin(), list.end());
    // Percentiles are taken over the samples of all connections together, as percentiles per
    // connection could not be averaged into a true one.
    latency = {Percentile(all, 0.5), Percentile(all, 0.99)};
    return static_cast<double>(all.size()) / elapsed;
}

// Raw inserts of rows like a publish's, each its own transaction, over the same number of
// connections into the same store.
double RawInserts(const std::string& kind, const std::string& target, const Settings& settings) {
    // Counts committed rows across all threads, hence atomic.
    std::atomic<long> done{0};
    std::vector<std::thread> threads;
    const auto end = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                        std::chrono::duration<double>(settings.seconds));
    const auto start = Clock::now();
    for (int c = 0; c < settings.connections; ++c) {
        threads.emplace_back([&, c] {
            // The kind also decides what target means: a database file's path for SQLite, a
            // connection string for PostgreSQL.
            if (kind == "sqlite") {
                sqlite3* db = nullptr;
                sqlite3_open(target.c_str(), &db);
                // SQLite admits one writer at a time, so the connections queue for the lock; this
                // lets a connection wait up to 5 s instead of failing at once.
                sqlite3_busy_timeout(db, 5000);
                sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
                sqlite3_stmt* insert = nullptr;
                sqlite3_prepare_v2(db,
                                   "INSERT INTO results (game_type, score, name, arrived, board, "
                                   "hints, moves) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)",
                                   -1, &insert, nullptr);
                for (long i = 0; Clock::now() < end; ++i) {
                    const HonestResult& game =
                        GamePool()[static_cast<std::size_t>(c * 7 + i) % GamePool().size()];
                    const std::string name = "raw" + std::to_string(c) + "-" + std::to_string(i);
                    const std::string moves = GameLine::MovesText(game.line.moves);
                    // Takes the write lock at the start, so waiting for other writers happens here
                    // and not halfway through the transaction.
                    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                    sqlite3_bind_int(insert, 1, GameTypeNumber(game.line.gameType));
                    sqlite3_bind_int64(insert, 2, game.score);
                    sqlite3_bind_text(insert, 3, name.c_str(), -1, SQLITE_TRANSIENT);
                    sqlite3_bind_int64(insert, 4, 1767225600000 + i);
                    sqlite3_bind_int64(insert, 5, game.line.board);
                    sqlite3_bind_int(insert, 6, game.line.hints);
                    sqlite3_bind_text(insert, 7, moves.c_str(), -1, SQLITE_TRANSIENT);
                    const bool ok = sqlite3_step(insert) == SQLITE_DONE;
                    sqlite3_reset(insert);
                    // A row counts once its commit succeeds. Otherwise the rollback ends the
                    // transaction, so that the next BEGIN does not find one still open.
                    if (ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK)
                        ++done;
                    else
                        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
                }
                sqlite3_finalize(insert);
                sqlite3_close(db);
            } else {
                // Each thread opens its own connection, since libpq does not allow two threads to
                // use one at the same time.
                PGconn* link = PQconnectdb(target.c_str());
                for (long i = 0; Clock::now() < end; ++i) {
                    const HonestResult& game =
                        GamePool()[static_cast<std::size_t>(c * 7 + i) % GamePool().size()];
                    const std::string type(GameTypeText(game.line.gameType));
                    const std::string score = std::to_string(game.score);
                    const std::string name = "raw" + std::to_string(c) + "-" + std::to_string(i);
                    const std::string arrived = std::to_string(1767225600000 + i);
                    const std::string board = std::to_string(game.line.board);
                    const std::string hints = std::to_string(game.line.hints);
                    const std::string moves = GameLine::MovesText(game.line.moves);
                    // Pointers into the strings above, which outlive the blocking call below. The
                    // order must match $1 to $7.
                    const char* values[] = {type.c_str(),    score.c_str(), name.c_str(),
                                            arrived.c_str(), board.c_str(), hints.c_str(),
                                            moves.c_str()};
                    // Null types let the server infer them from the columns, and null lengths and
                    // formats mean zero-terminated text. Without a BEGIN the statement is its own
                    // transaction, so a successful status means the row is committed.
                    PGresult* result = PQexecParams(
                        link,
                        "INSERT INTO results (game_type, score, name, arrived, board, hints, "
                        "moves) VALUES ($1, $2, $3, $4, $5, $6, $7)",
                        7, nullptr, values, nullptr, nullptr, 0);
                    if (PQresultStatus(result) == PGRES_COMMAND_OK) ++done;
                    PQclear(result);
                }
                PQfinish(link);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    return static_cast<double>(done.load()) /
           std::chrono::duration<double>(Clock::now() - start).count();
}

// Measures one filled store in a fixed order: start-up, reads, publishes, then raw inserts. The
// reads come before anything is written, so the total fetched first still marks the last page.
// Returns false only when the service does not start; failed requests merely lower the figures.
bool Run(const std::string& kind, const std::string& setting, const std::string& rawTarget,
         const Settings& settings) {
    const auto started = Clock::now();
    std::vector<std::string> arguments{"--db",
                                       setting,
                                       "--rate-limit",
                                       "0",
                                       "--quiet",
                                       "--threads",
                                       std::to_string(settings.connections)};
    // The reads measure the store, not the read cache (which a build given by --program may
    // not have).
    if (settings.program == MORVANE_RESULTS_PROGRAM)
        arguments.insert(arguments.end(), {"--cache-ms", "0"});
    // started was read before this, so the start-up time includes launching the process. Port 0 is
    // taken below as a failed start, and the log is printed.
    ServerProcess server(settings.program, arguments);
    if (server.Port() == 0) {
        std::printf("%s: the service did not start\n%s\n", kind.c_str(), server.Log().c_str());
        return false;
    }
    const double startSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    const int port = server.Port();
    const std::int64_t total = Total(port, 1);
    std::printf("%s: %ld rows, the service answered after %.2f s (its start-up, with any "
                "migration); type 1 holds %lld\n",
                kind.c_str(), settings.rows, startSeconds, static_cast<long long>(total));
    const Latency first = Reads(port, "/api/v1/leaderboard?type=1&offset=0&limit=20", 500);
    // The offset that leaves the last 20 results: a total of 333334 gives 333314. A smaller total
    // than 20, or the -1 of a failed request, gives offset 0.
    const Latency last = Reads(port,
                               "/api/v1/leaderboard?type=1&limit=20&offset=" +
                                   std::to_string(std::max<std::int64_t>(0, total - 20)),
                               200);
    const Latency games = Reads(port, "/", 200);
    std::printf("  leaderboard first page  p50 %7.3f ms  p99 %7.3f ms\n", first.p50, first.p99);
    std::printf("  leaderboard last page   p50 %7.3f ms  p99 %7.3f ms\n", last.p50, last.p99);
    std::printf("  games page              p50 %7.3f ms  p99 %7.3f ms\n", games.p50, games.p99);
    Latency publishing;
    const double publishes = Publishes(port, settings, "bench-", publishing);
    std::printf("  publishes, %d connections: %8.0f /s  p50 %6.2f ms  p99 %6.2f ms\n",
                settings.connections, publishes, publishing.p50, publishing.p99);
    // Stopped before the raw inserts, so that the service does not compete with them for the store
    // or the processor.
    server.Stop();
    const double raw = RawInserts(kind, rawTarget, settings);
    // Publishes as a share of the raw rate: 500 against 2000 a second prints 25 %. A raw rate of 0
    // prints 0 instead of dividing by it.
    std::printf("  raw inserts, %d connections: %6.0f /s; publishes are %.0f %% of them\n",
                settings.connections, raw, raw > 0 ? 100 * publishes / raw : 0);
    return true;
}

} // namespace

// Returns 1 when a fill or a run fails. A PostgreSQL server that is not running only prints a skip
// and leaves the exit code alone.
int main(int argc, char** argv) {
    Settings settings;
    // Flags come in pairs with their value, so the loop stops before the last argument, which can
    // only be a value.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--rows") {
            // atol gives 0 for text that is no number, which the clamp raises to 1, so
            // FillPostgres never sees an empty series.
            settings.rows = std::clamp(std::atol(value), 1L, 100000000L);
        } else if (flag == "--store") {
            settings.store = value;
        } else if (flag == "--seconds") {
            settings.seconds = std::clamp(std::atof(value), 0.5, 600.0);
        } else if (flag == "--connections") {
            settings.connections = std::clamp(std::atoi(value), 1, 64);
        } else if (flag == "--program") {
            settings.program = value;
        } else {
            // Moves on by one argument only, as an unknown flag may have no value; a known flag
            // also skips its value below.
            continue;
        }
        ++i;
    }
    bool ok = true;
    if (settings.store == "sqlite" || settings.store == "both") {
        // The process id in the name keeps two runs at the same time out of each other's folder.
        const std::filesystem::path folder =
            std::filesystem::temp_directory_path() / ("morvane-fill-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        const std::string path = (folder / "results.db").string();
        const auto start = Clock::now();
        if (!FillSqlite(path, settings.rows)) {
            std::printf("sqlite: the fill failed\n");
            ok = false;
        } else {
            std::printf("sqlite: filled in %.1f s\n",
                        std::chrono::duration<double>(Clock::now() - start).count());
            // The service takes the path with a sqlite: prefix, the raw inserts the bare path.
            ok = Run("sqlite", "sqlite:" + path, path, settings) && ok;
        }
        // With an error code, a failed removal is ignored instead of throwing and ending the
        // benchmark before the PostgreSQL part.
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    if (settings.store == "postgresql" || settings.store == "both") {
        PostgresServer postgres;
        if (!postgres.Running()) {
            std::printf("postgresql: skipped: %s\n", postgres.Failure().c_str());
        } else {
            const std::string address = postgres.NewDatabase();
            const auto start = Clock::now();
            if (!FillPostgres(address, settings.rows)) {
                std::printf("postgresql: the fill failed\n");
                ok = false;
            } else {
                std::printf("postgresql: filled in %.1f s\n",
                            std::chrono::duration<double>(Clock::now() - start).count());
                // Run stands left of the &&, so it is carried out even when the SQLite part has
                // already failed.
                ok = Run("postgresql", address, address, settings) && ok;
            }
        }
    }
    return ok ? 0 : 1;
}
