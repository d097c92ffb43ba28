// SqliteStore, the results in one SQLite file: the embedded default store of a single server
// process.
#pragma once

#include "ConnectionPool.h"
#include "ResultStore.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class SqliteStore : public ResultStore {
  public:
    struct Connection;

    ~SqliteStore() override;

    // Opens (creating when new) the file with `connections` connections; null, with a reason in
    // error, when it cannot be opened or is not a results database.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, int connections,
                                             std::string& error);

    bool Add(const NewResult& result, std::int64_t windowMs, AddOutcome& outcome) override;
    bool Around(int gameType, const AddOutcome& result, std::int64_t before, std::int64_t after,
                std::vector<StoredResult>& rows, std::int64_t& total) override;
    bool OnBoard(std::int64_t board, std::int64_t limit, std::vector<StoredResult>& rows) override;
    bool Find(std::int64_t id, bool& found, StoredResult& row) override;
    bool Page(int gameType, std::int64_t offset, std::int64_t limit,
              std::vector<StoredResult>& rows, std::int64_t& total) override;

  private:
    SqliteStore() = default;

    // One addition on its way to the writer: the result, and what became of it.
    struct Pending;

    // Writes a batch of additions in one transaction on the writer's connection; one that fails
    // is refused alone and the others are written without it.
    void WriteBatch(const std::vector<Pending*>& batch);

    // Copies the write-ahead log into the file in the background, so that no addition waits
    // for a checkpoint and its syncs.
    void Checkpoints();

    ConnectionPool<Connection> pool;
    // Additions queue here and are written together by one of their own threads, the leader,
    // which takes every addition waiting when the writer comes free: one commit for all of
    // them, on one connection whose page cache no other writer invalidates.
    // (A flag under a mutex and a condition, since a timed wait for a mutex is not seen by the
    // thread sanitizer.)
    std::unique_ptr<Connection> writer;
    std::mutex writerMutex;
    std::condition_variable writerDone;
    std::deque<Pending*> waiting;
    bool writing = false;
    std::unique_ptr<Connection> checkpointer;
    std::mutex checkpointMutex;
    std::condition_variable checkpointWake;
    bool ending = false;
    std::thread checkpointThread;
};
