// SqliteStore, the results in one SQLite file: the embedded default store of a single server
// process.
#pragma once

#include "ConnectionPool.h"
#include "ResultStore.h"

#include <mutex>
#include <string>

class SqliteStore : public ResultStore {
  public:
    struct Connection;

    ~SqliteStore() override;

    // Opens (creating when new) the file with `connections` connections; null, with a reason in
    // error, when it cannot be opened or is not a results database.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, int connections,
                                             std::string& error);

    bool Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) override;
    bool OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) override;
    bool Find(std::int64_t id, bool& found, StoredResult& row) override;
    bool Page(int gameType, std::int64_t offset, std::int64_t limit,
              std::vector<StoredResult>& rows, std::int64_t& total) override;

  private:
    SqliteStore() = default;

    ConnectionPool<Connection> pool;
    // Writers of this process queue here rather than in SQLite's busy handler, which sleeps in
    // growing steps and so stretches the slowest additions under load.
    std::mutex writer;
};
