// PostgresStore, the results in a PostgreSQL database: the store of a hosted service, where several
// server processes share one database.
#pragma once

#include "ConnectionPool.h"
#include "ResultStore.h"

#include <string>

class PostgresStore : public ResultStore {
  public:
    struct Connection;

    ~PostgresStore() override;

    // Connects `connections` times to the address (postgresql://...) and creates the table when
    // it is missing; null, with a reason in error, when that fails.
    static std::unique_ptr<PostgresStore> Open(const std::string& address, int connections,
                                               std::string& error);

    bool Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) override;
    bool OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) override;
    bool Find(std::int64_t id, bool& found, StoredResult& row) override;
    bool Page(int gameType, std::int64_t offset, std::int64_t limit,
              std::vector<StoredResult>& rows, std::int64_t& total) override;

  private:
    PostgresStore() = default;

    std::string address;
    ConnectionPool<Connection> pool;
};
