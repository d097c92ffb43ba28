// StoreSql, the one home of the SQL that the SQLite and the PostgreSQL store share: the statements,
// the counts that keep ranks and pages cheap, the schema version and its migrations, and the
// steps of every store operation, run over a session that each store provides.
#pragma once

#include "ResultStore.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <variant>
#include <vector>

class StoreSql {
  public:
    // The shared statements, written with $1 ... $n parameters, which both databases read.
    enum Statement {
        findSame,    // a result without a line arrived within the window: id
        findGame,    // the same game with its line, ever: id
        insert,      // a new result: its id
        scoreCount,  // the results of a type with one score
        countTotal,  // one more result of a type
        countScore,  // one more result with its score
        countBucket, // one more result in its score bucket
        above,       // the results of a type with a higher score
        equalBefore, // the results of a type with the same score and a lower id
        total,       // the results of a type
        bucketsDown, // counts of the score buckets below one, best first, a few at a time
        bucketsUp,   // counts of the score buckets above one, worst first, a few at a time
        scoresDown,  // counts of the scores in a range, best first, a few at a time
        scoresUp,    // counts of the scores in a range, worst first, a few at a time
        pageOffset,  // a page of a type from an offset (read near the top only)
        equalFrom,   // results with one score, from an offset among them
        below,       // results with a lower score, best first
        higherUp,    // results just above a score, nearest first
        equalUp,     // results with one score and a lower id, nearest first
        equalOn,     // results with one score from an id on
        onBoard,     // the best results of a type on a board
        find,        // one result by its id
        statementCount
    };

    static const char* Text(Statement statement);

    using Value = std::variant<std::int64_t, std::string>;
    using Row = std::vector<Value>;

    // A connection of one store inside the transaction its caller opened.
    class Session {
      public:
        virtual ~Session() = default;
        // Runs a shared statement; rows (when not null) receive what it returns. False, with the
        // reason in ResultStore::LastFailure, when the database fails.
        virtual bool Run(Statement statement, std::initializer_list<Value> parameters,
                         std::vector<Row>* rows) = 0;
        // Runs SQL without parameters: one statement whose rows go to `rows`, or (rows null) any
        // number of statements, such as the schema.
        virtual bool Exec(const std::string& sql, std::vector<Row>* rows) = 0;
    };

    // The newest schema version; a store at an older one is migrated when it is opened.
    static constexpr std::int64_t schemaVersion = 2;

    // Brings a store whose results table exists (version 1 or later) to schemaVersion, inside
    // the caller's write transaction. False, with a reason, when that fails or the store was made
    // by a newer service. countTables ends the count tables' definitions (SQLite keeps them
    // " WITHOUT ROWID", in the order of their keys).
    static bool Migrate(Session& session, const std::string& countTables, std::string& error);

    // The steps of ResultStore's operations, inside a transaction the caller opened (a write
    // transaction for Add, one read transaction for the others).
    // Add leaves outcome.rank one more than the results with the same score before it; AddRank,
    // in a later read transaction, adds the results with higher scores, so that the write
    // transaction holds its locks no longer than the insertion and its counts.
    static bool Add(Session& session, const NewResult& result, std::int64_t windowMs,
                    AddOutcome& outcome);
    static bool AddRank(Session& session, int gameType, AddOutcome& outcome);
    static bool Around(Session& session, int gameType, const AddOutcome& result,
                       std::int64_t before, std::int64_t after, std::vector<StoredResult>& rows,
                       std::int64_t& total);
    static bool Page(Session& session, int gameType, std::int64_t offset, std::int64_t limit,
                     std::vector<StoredResult>& rows, std::int64_t& total);
    static bool OnBoard(Session& session, std::int64_t board, std::int64_t limit,
                        std::vector<StoredResult>& rows);
    static bool Find(Session& session, std::int64_t id, bool& found, StoredResult& row);

    // The score of the result at an offset of a type of `count` results, and how many results
    // with that score come before it; score -1 when there is none.
    static bool Locate(Session& session, int gameType, std::int64_t offset, std::int64_t count,
                       std::int64_t& score, std::int64_t& skip);

    // Scores are counted in buckets of this width per type, about a thousand buckets up to the
    // type's highest score. Stored counts depend on it: a change needs a migration.
    static std::int64_t BucketWidth(int gameType);
};
