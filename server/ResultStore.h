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
    std::int64_t rank = 0; // 1 for the best result of its type
    std::int64_t score = 0;
    std::string name;           // UTF-8
    std::int64_t arrivedMs = 0; // milliseconds since 1970-01-01 UTC
};

struct AddOutcome {
    std::int64_t id = 0;
    std::int64_t rank = 0;
    bool duplicate = false; // an identical result had arrived within the window; nothing was added
};

class ResultStore {
  public:
    virtual ~ResultStore() = default;

    // Stores a result with its arrival time, unless an identical one (type, score and name)
    // arrived within windowMs before it: then that one's id and rank are answered. A result ranks
    // after every higher score and after equal scores that arrived before it. False, storing
    // nothing, when the database fails.
    virtual bool Add(int gameType, std::int64_t score, const std::string& name,
                     std::int64_t arrivedMs, std::int64_t windowMs, AddOutcome& outcome) = 0;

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
    // password= parameter). A command line is visible to every user of the machine, so the
    // service takes such a setting only from its environment.
    static bool HoldsPassword(std::string_view setting);
};
