// ResultStore, where published results live: the interface both stores (SQLite and PostgreSQL)
// offer, and the choice between them from a connection setting.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct StoredResult {
    std::int64_t id = 0;
    std::int64_t rank = 0; // 1 for the best result of its type (on its board, for OnBoard)
    std::int64_t score = 0;
    std::string name;           // UTF-8
    std::int64_t arrivedMs = 0; // milliseconds since 1970-01-01 UTC
    int gameType = 0;
    std::int64_t board = -1; // the line of play: board number, hints, take-outs; -1 for none
    std::int32_t hints = 0;
    std::string moves;
};

// A result to store. One with a line of play (board 0 or more) is one game: the same game type,
// board, line and name are stored once, ever, however often they are published.
struct NewResult {
    int gameType = 0;
    std::int64_t score = 0;
    std::string name; // UTF-8
    std::int64_t arrivedMs = 0;
    std::int64_t board = -1;
    std::int32_t hints = 0;
    std::string moves; // GameLine::MovesText, canonical
};

struct AddOutcome {
    std::int64_t id = 0;
    std::int64_t rank = 0;
    std::int64_t score = 0; // as stored (a repeated game keeps its first score)
    bool duplicate = false; // an identical result had arrived within the window; nothing was added
};

class ResultStore {
  public:
    virtual ~ResultStore() = default;

    // Stores a result with its arrival time, unless it is already there: a result with a line
    // when the same game (type, board, line, name) was ever stored, one without a line when an
    // identical one (type, score and name) arrived within windowMs before it; then that one's id
    // and rank are answered. A result ranks after every higher score and after equal scores that
    // arrived before it. False, storing nothing, when the database fails.
    virtual bool Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) = 0;

    // Up to `before` results ranked just above a stored one (as Add answered it), the result
    // itself and up to `after` below it, with their ranks, and the number of results of its
    // type: a page found by its key, whatever its depth. False when the database fails.
    virtual bool Around(int gameType, const AddOutcome& result, std::int64_t before,
                        std::int64_t after, std::vector<StoredResult>& rows,
                        std::int64_t& total) = 0;

    // The best `limit` results of each game type on the board, each ranked among the results of
    // its type on that board, best first within each type. False when the database fails.
    virtual bool OnBoard(std::int64_t board, std::int64_t limit,
                         std::vector<StoredResult>& rows) = 0;

    // The result with this id; found is false when there is none. False when the database fails.
    virtual bool Find(std::int64_t id, bool& found, StoredResult& row) = 0;

    // Up to limit results of the type from the offset-th best on (offset 0 is rank 1), and the
    // number of results of the type. False when the database fails.
    virtual bool Page(int gameType, std::int64_t offset, std::int64_t limit,
                      std::vector<StoredResult>& rows, std::int64_t& total) = 0;

    // Opens the store a setting names: "sqlite:PATH" or a "postgresql://" connection address,
    // with room for `connections` requests at once. Null, with a reason in error, when the
    // setting is unknown or the database cannot be opened.
    static std::unique_ptr<ResultStore> Open(std::string_view setting, int connections,
                                             std::string& error);

    // Whether a connection setting holds a password (postgresql://user:secret@host/... or a
    // password= parameter, however it is percent-encoded), as libpq's own parser reads it. A
    // command line is visible to every user of the machine, so the service takes such a setting
    // only from its environment.
    static bool HoldsPassword(std::string_view setting);

    // False for a postgresql:// address that libpq cannot parse (any other setting is true).
    static bool ValidAddress(std::string_view setting);

    // Why the last operation of this thread on any store failed, for the log: never a connection
    // setting or a value of a result, only what went wrong.
    static const std::string& LastFailure();

  protected:
    static void Fail(std::string reason);
};
