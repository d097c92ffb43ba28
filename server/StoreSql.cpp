// StoreSql: ranks and pages from counts kept in the same transaction as every addition, so that
// neither grows with the table. A rank adds the counts of the score buckets above a result, of the
// higher scores in its own bucket and of the earlier results with its score; a page far down finds
// its first row the same way and reads on from there by score and id through the rank index.
#include "StoreSql.h"

#include "GameType.h"

#include <algorithm>

namespace {

#define RESULT_COLUMNS "id, score, name, arrived, game_type, board, hints, moves"

constexpr const char* texts[StoreSql::statementCount] = {
    // findSame
    "SELECT id, score FROM results WHERE game_type = $1 AND score = $2 AND name = $3 AND "
    "arrived >= $4 ORDER BY id LIMIT 1",
    // findGame
    "SELECT id, score FROM results WHERE game_type = $1 AND board = $2 AND moves = $3 AND "
    "name = $4 AND board >= 0 LIMIT 1",
    // insert
    "INSERT INTO results (game_type, score, name, arrived, board, hints, moves) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7) RETURNING id",
    // scoreCount
    "SELECT n FROM score_counts WHERE game_type = $1 AND score = $2",
    // countTotal
    "INSERT INTO type_totals (game_type, n) VALUES ($1, 1) "
    "ON CONFLICT (game_type) DO UPDATE SET n = type_totals.n + 1",
    // countScore
    "INSERT INTO score_counts (game_type, score, n) VALUES ($1, $2, 1) "
    "ON CONFLICT (game_type, score) DO UPDATE SET n = score_counts.n + 1",
    // countBucket
    "INSERT INTO bucket_counts (game_type, bucket, n) VALUES ($1, $2, 1) "
    "ON CONFLICT (game_type, bucket) DO UPDATE SET n = bucket_counts.n + 1",
    // above: $2 is the bucket of the score $3, $4 the first score of the next bucket and $6 of its
    // own; the higher scores of its own bucket are added up from $3 to the bucket's end ($5 = 0)
    // or taken from the bucket's count less the scores from its start to $3 ($5 = 1), whichever
    // passes fewer scores
    "SELECT CAST(COALESCE((SELECT SUM(n) FROM bucket_counts WHERE game_type = $1 AND bucket > $2), "
    "0) + CASE WHEN $5 = 0 THEN COALESCE((SELECT SUM(n) FROM score_counts WHERE game_type = $1 AND "
    "score > $3 AND score < $4), 0) ELSE COALESCE((SELECT n FROM bucket_counts WHERE game_type = "
    "$1 "
    "AND bucket = $2), 0) - COALESCE((SELECT SUM(n) FROM score_counts WHERE game_type = $1 AND "
    "score >= $6 AND score <= $3), 0) END AS BIGINT)",
    // equalBefore
    "SELECT COUNT(*) FROM results WHERE game_type = $1 AND score = $2 AND id < $3",
    // total
    "SELECT n FROM type_totals WHERE game_type = $1",
    // bucketsDown
    "SELECT bucket, n FROM bucket_counts WHERE game_type = $1 AND bucket < $2 "
    "ORDER BY bucket DESC LIMIT 64",
    // bucketsUp
    "SELECT bucket, n FROM bucket_counts WHERE game_type = $1 AND bucket > $2 "
    "ORDER BY bucket LIMIT 64",
    // scoresDown: scores from $2 up to below $3
    "SELECT score, n FROM score_counts WHERE game_type = $1 AND score >= $2 AND score < $3 "
    "ORDER BY score DESC LIMIT 64",
    // scoresUp
    "SELECT score, n FROM score_counts WHERE game_type = $1 AND score >= $2 AND score < $3 "
    "ORDER BY score LIMIT 64",
    // pageOffset
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 ORDER BY score DESC, id "
    "LIMIT $2 OFFSET $3",
    // equalFrom
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 AND score = $2 ORDER BY id "
    "LIMIT $3 OFFSET $4",
    // below
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 AND score < $2 "
    "ORDER BY score DESC, id LIMIT $3",
    // higherUp
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 AND score > $2 "
    "ORDER BY score, id DESC LIMIT $3",
    // equalUp
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 AND score = $2 AND id < $3 "
    "ORDER BY id DESC LIMIT $4",
    // equalOn
    "SELECT " RESULT_COLUMNS " FROM results WHERE game_type = $1 AND score = $2 AND id >= $3 "
    "ORDER BY id LIMIT $4",
    // onBoard
    "SELECT " RESULT_COLUMNS " FROM results WHERE board = $1 AND game_type = $2 AND board >= 0 "
    "ORDER BY score DESC, id LIMIT $3",
    // find
    "SELECT " RESULT_COLUMNS " FROM results WHERE id = $1",
};

#undef RESULT_COLUMNS

// Pages that begin this near the top are read with a plain offset: fewer rows than the counts.
constexpr std::int64_t plainOffsetUpTo = 256;

std::int64_t Int(const StoreSql::Value& value) {
    const auto* number = std::get_if<std::int64_t>(&value);
    return number != nullptr ? *number : 0;
}

std::string Str(const StoreSql::Value& value) {
    const auto* text = std::get_if<std::string>(&value);
    return text != nullptr ? *text : std::string();
}

// One row of RESULT_COLUMNS.
StoredResult ReadResult(const StoreSql::Row& row) {
    StoredResult stored;
    if (row.size() < 8) return stored;
    stored.id = Int(row[0]);
    stored.score = Int(row[1]);
    stored.name = Str(row[2]);
    stored.arrivedMs = Int(row[3]);
    stored.gameType = static_cast<int>(Int(row[4]));
    stored.board = Int(row[5]);
    stored.hints = static_cast<std::int32_t>(Int(row[6]));
    stored.moves = Str(row[7]);
    return stored;
}

// The single number a statement answers; 0 when it answers no row.
bool Number(StoreSql::Session& session, StoreSql::Statement statement,
            std::initializer_list<StoreSql::Value> parameters, std::int64_t& value) {
    std::vector<StoreSql::Row> rows;
    if (!session.Run(statement, parameters, &rows)) return false;
    value = rows.empty() || rows[0].empty() ? 0 : Int(rows[0][0]);
    return true;
}

// The results of the type ranked above every result with this score.
bool Above(StoreSql::Session& session, int gameType, std::int64_t score, std::int64_t& count) {
    const std::int64_t width = StoreSql::BucketWidth(gameType);
    const std::int64_t bucket = score / width;
    const std::int64_t fromStart = score - bucket * width < width / 2 ? 1 : 0;
    return Number(
        session, StoreSql::above,
        {std::int64_t{gameType}, bucket, score, (bucket + 1) * width, fromStart, bucket * width},
        count);
}

bool AppendResults(StoreSql::Session& session, StoreSql::Statement statement,
                   std::initializer_list<StoreSql::Value> parameters,
                   std::vector<StoredResult>& out) {
    std::vector<StoreSql::Row> rows;
    if (!session.Run(statement, parameters, &rows)) return false;
    for (const StoreSql::Row& row : rows)
        out.push_back(ReadResult(row));
    return true;
}

// Walks counts (bucket or score, count) a few rows at a time from one end until `wanted` results
// are passed: the key that holds the wanted-th one (0 first) and the results before it. Key -1
// when the counts end first.
bool Walk(StoreSql::Session& session, StoreSql::Statement statement, std::int64_t type,
          std::int64_t from, std::int64_t to, bool down, std::int64_t wanted, std::int64_t& key,
          std::int64_t& before, std::int64_t& keyCount) {
    const bool buckets = statement == StoreSql::bucketsDown || statement == StoreSql::bucketsUp;
    key = -1;
    for (;;) {
        std::vector<StoreSql::Row> rows;
        const bool ran = buckets ? session.Run(statement, {type, down ? to : from}, &rows)
                                 : session.Run(statement, {type, from, to}, &rows);
        if (!ran) return false;
        for (const StoreSql::Row& row : rows) {
            const std::int64_t n = Int(row[1]);
            if (before + n > wanted) {
                key = Int(row[0]);
                keyCount = n;
                return true;
            }
            before += n;
        }
        if (rows.size() < 64) return true;
        const std::int64_t last = Int(rows.back()[0]);
        if (down)
            to = last;
        else
            from = buckets ? last : last + 1;
    }
}

} // namespace

bool StoreSql::Locate(Session& session, int gameType, std::int64_t offset, std::int64_t count,
                      std::int64_t& score, std::int64_t& skip) {
    const std::int64_t type = gameType;
    const std::int64_t width = BucketWidth(gameType);
    const bool fromTop = offset < count / 2;
    // From the bottom the wanted result is the wanted-th from the end.
    const std::int64_t wanted = fromTop ? offset : count - 1 - offset;
    constexpr std::int64_t beyond = std::int64_t{1} << 62;
    std::int64_t before = 0;
    std::int64_t bucket = -1;
    std::int64_t n = 0;
    if (!Walk(session, fromTop ? bucketsDown : bucketsUp, type, -1, beyond, fromTop, wanted, bucket,
              before, n))
        return false;
    score = -1;
    if (bucket < 0) return true;
    if (!Walk(session, fromTop ? scoresDown : scoresUp, type, bucket * width, (bucket + 1) * width,
              fromTop, wanted, score, before, n))
        return false;
    if (score < 0) return true;
    // Among the results with that score, in the order of the board.
    skip = fromTop ? wanted - before : n - 1 - (wanted - before);
    return true;
}

const char* StoreSql::Text(Statement statement) {
    return texts[statement];
}

std::int64_t StoreSql::BucketWidth(int gameType) {
    // Collector reaches 3,796,875, Remover 72,000, Turn Play 38,228.
    if (gameType == GameTypeNumber(GameType::Collector)) return 4096;
    if (gameType == GameTypeNumber(GameType::Remover)) return 128;
    return 64;
}

bool StoreSql::Migrate(Session& session, const std::string& countTables, std::string& error) {
    std::vector<Row> rows;
    if (!session.Exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)",
                      nullptr) ||
        !session.Exec("SELECT MAX(version) FROM schema_version", &rows)) {
        error = "cannot read the schema version: " + ResultStore::LastFailure();
        return false;
    }
    // No row: the first schema, the results table alone.
    const std::int64_t version =
        rows.empty() || rows[0].empty() ? 1 : std::max<std::int64_t>(1, Int(rows[0][0]));
    if (version > schemaVersion) {
        error = "the database holds schema version " + std::to_string(version) +
                " of a newer service; this one knows versions up to " +
                std::to_string(schemaVersion);
        return false;
    }
    if (version >= 2) return true;
    // Version 2: the counts per type, per score and per score bucket, filled from the results.
    std::string widths = "CASE game_type";
    for (const GameType type : allGameTypes)
        widths += (type != allGameTypes.back()
                       ? " WHEN " + std::to_string(GameTypeNumber(type)) + " THEN "
                       : std::string(" ELSE ")) +
                  std::to_string(BucketWidth(GameTypeNumber(type)));
    widths += " END";
    const std::string counts =
        "CREATE TABLE IF NOT EXISTS type_totals (game_type INTEGER PRIMARY KEY, n BIGINT NOT "
        "NULL)" +
        countTables +
        ";"
        "CREATE TABLE IF NOT EXISTS score_counts (game_type INTEGER NOT NULL, score BIGINT NOT "
        "NULL, n BIGINT NOT NULL, PRIMARY KEY (game_type, score))" +
        countTables +
        ";"
        "CREATE TABLE IF NOT EXISTS bucket_counts (game_type INTEGER NOT NULL, bucket BIGINT NOT "
        "NULL, n BIGINT NOT NULL, PRIMARY KEY (game_type, bucket))" +
        countTables +
        ";"
        "DELETE FROM type_totals; DELETE FROM score_counts; DELETE FROM bucket_counts;"
        "INSERT INTO type_totals (game_type, n) SELECT game_type, COUNT(*) FROM results "
        "GROUP BY game_type;"
        "INSERT INTO score_counts (game_type, score, n) SELECT game_type, score, COUNT(*) FROM "
        "results GROUP BY game_type, score;"
        "INSERT INTO bucket_counts (game_type, bucket, n) SELECT game_type, score / " +
        widths +
        ", COUNT(*) FROM results GROUP BY 1, 2;"
        "DELETE FROM schema_version; INSERT INTO schema_version (version) VALUES (2);";
    if (!session.Exec(counts, nullptr)) {
        error = "cannot migrate to schema version 2: " + ResultStore::LastFailure();
        return false;
    }
    return true;
}

bool StoreSql::Add(Session& session, const NewResult& result, std::int64_t windowMs,
                   AddOutcome& outcome) {
    const std::int64_t type = result.gameType;
    std::vector<Row> same;
    // A game with its line is stored once ever; a result without one once in the window.
    const bool found =
        result.board >= 0
            ? session.Run(findGame, {type, result.board, result.moves, result.name}, &same)
            : session.Run(findSame, {type, result.score, result.name, result.arrivedMs - windowMs},
                          &same);
    if (!found) return false;
    std::int64_t equal = 0;
    if (!same.empty() && same[0].size() >= 2) {
        outcome.id = Int(same[0][0]);
        outcome.score = Int(same[0][1]);
        outcome.duplicate = true;
        if (!Number(session, equalBefore, {type, outcome.score, outcome.id}, equal)) return false;
        outcome.rank = equal + 1;
        return true;
    }
    // Every stored result with the same score arrived before this one. The count of the type
    // comes last: it is the row every addition of the type waits for.
    std::int64_t id = 0;
    const std::int64_t bucket = result.score / BucketWidth(result.gameType);
    if (!Number(session, scoreCount, {type, result.score}, equal) ||
        !Number(session, insert,
                {type, result.score, result.name, result.arrivedMs, result.board,
                 std::int64_t{result.hints}, result.moves},
                id) ||
        !session.Run(countScore, {type, result.score}, nullptr) ||
        !session.Run(countBucket, {type, bucket}, nullptr) ||
        !session.Run(countTotal, {type}, nullptr))
        return false;
    outcome.id = id;
    outcome.score = result.score;
    outcome.duplicate = false;
    outcome.rank = equal + 1;
    return true;
}

bool StoreSql::AddRank(Session& session, int gameType, AddOutcome& outcome) {
    std::int64_t higher = 0;
    if (!Above(session, gameType, outcome.score, higher)) return false;
    outcome.rank += higher;
    return true;
}

bool StoreSql::Around(Session& session, int gameType, const AddOutcome& result, std::int64_t before,
                      std::int64_t after, std::vector<StoredResult>& rows, std::int64_t& count) {
    rows.clear();
    const std::int64_t type = gameType;
    if (!Number(session, total, {type}, count)) return false;
    // Upwards from the result, nearest first: its equals with lower ids, then higher scores.
    std::vector<StoredResult> up;
    if (!AppendResults(session, equalUp, {type, result.score, result.id, before}, up)) return false;
    const auto upLeft = before - static_cast<std::int64_t>(up.size());
    if (upLeft > 0 && !AppendResults(session, higherUp, {type, result.score, upLeft}, up))
        return false;
    rows.assign(up.rbegin(), up.rend());
    // The result itself and downwards.
    const std::int64_t want = after + 1;
    if (!AppendResults(session, equalOn, {type, result.score, result.id, want}, rows)) return false;
    const auto downLeft = want - static_cast<std::int64_t>(rows.size() - up.size());
    if (downLeft > 0 && !AppendResults(session, below, {type, result.score, downLeft}, rows))
        return false;
    const std::int64_t first = result.rank - static_cast<std::int64_t>(up.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = first + static_cast<std::int64_t>(i);
    return true;
}

bool StoreSql::Page(Session& session, int gameType, std::int64_t offset, std::int64_t limit,
                    std::vector<StoredResult>& rows, std::int64_t& count) {
    rows.clear();
    const std::int64_t type = gameType;
    if (!Number(session, total, {type}, count)) return false;
    if (offset >= count || limit <= 0) return true;
    if (offset <= plainOffsetUpTo) {
        if (!AppendResults(session, pageOffset, {type, limit, offset}, rows)) return false;
    } else {
        // The score of the offset-th result and its place among that score's results, counted
        // from the nearer end of the board.
        std::int64_t score = 0;
        std::int64_t skip = 0;
        if (!Locate(session, gameType, offset, count, score, skip)) return false;
        if (score < 0) return true;
        if (!AppendResults(session, equalFrom, {type, score, limit, skip}, rows)) return false;
        const auto left = limit - static_cast<std::int64_t>(rows.size());
        if (left > 0 && !AppendResults(session, below, {type, score, left}, rows)) return false;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
        rows[i].rank = offset + static_cast<std::int64_t>(i) + 1;
    return true;
}

bool StoreSql::OnBoard(Session& session, std::int64_t board, std::int64_t limit,
                       std::vector<StoredResult>& rows) {
    rows.clear();
    for (const GameType type : allGameTypes) {
        const std::size_t first = rows.size();
        const std::int64_t number = GameTypeNumber(type);
        if (!AppendResults(session, onBoard, {board, number, limit}, rows)) return false;
        for (std::size_t i = first; i < rows.size(); ++i)
            rows[i].rank = static_cast<std::int64_t>(i - first) + 1;
    }
    return true;
}

bool StoreSql::Find(Session& session, std::int64_t id, bool& found, StoredResult& row) {
    std::vector<StoredResult> rows;
    if (!AppendResults(session, find, {id}, rows)) return false;
    found = !rows.empty();
    if (found) row = rows.front();
    return true;
}
