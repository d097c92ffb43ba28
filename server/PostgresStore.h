// PostgresStore, the results in a PostgreSQL database: the store of a hosted service, where several
// server processes share one database.
#pragma once

#include "ConnectionPool.h"
#include "ResultStore.h"

#include <atomic>
#include <string>

class PostgresStore : public ResultStore {
  public:
    struct Connection;

    ~PostgresStore() override;

    // Connects `connections` times to the address (postgresql://...), creates the tables when
    // they are missing and migrates older ones; null, with a reason in error, when that fails.
    // The reason never quotes the address.
    static std::unique_ptr<PostgresStore> Open(const std::string& address, int connections,
                                               std::string& error);

    bool Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) override;
    bool Around(int gameType, const AddOutcome& result, std::int64_t before, std::int64_t after,
                std::vector<StoredResult>& rows, std::int64_t& total) override;
    bool OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) override;
    bool Find(std::int64_t id, bool& found, StoredResult& row) override;
    bool Page(int gameType, std::int64_t offset, std::int64_t limit,
              std::vector<StoredResult>& rows, std::int64_t& total) override;

  private:
    PostgresStore() = default;

    // After the database missed a deadline, requests are refused at once for a moment.
    bool Pausing() const;
    void PauseAfterFailure();

    std::string address;
    std::atomic<std::int64_t> pausedUntilMs{0};
    ConnectionPool<Connection> pool;
};
