// The service's numbered boards in process, over a SQLite store: a game with its line is stored
// once ever, forged lines store nothing, board pages show the board and replay a line step by
// step, the board of the day leads the games page, and an older file keeps its results.
#include "BoardNumber.h"
#include "ServiceFixture.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <memory>

namespace {

// Each test publishes played games through the service, then reads them back from the store, the
// HTML pages or the JSON. Google Test builds a new fixture object for each test, so a moved clock
// or a replaced store does not reach the next one. The tests share the clock `now`, in
// milliseconds, and one random engine that plays the games.
class BoardServiceTest : public ServiceFixture {
  protected:
    // Midnight exactly, so the clock stands at the very start of 4 January and adding 86400 * 1000
    // ms lands on the start of 5 January. The board of the day test names both dates and depends
    // on this value.
    BoardServiceTest() { now = 1799020800000; } // 2027-01-04 00:00 UTC

    // Pairs a score with a line so that a test can send a score the line does not earn. This
    // declaration hides the base's function of the same name, hence the qualified call. The score
    // is narrowed to 32 bits, so it must fit in them.
    ResultService::Reply Publish(std::int64_t score, const GameLine& line,
                                 const std::string& name) {
        return ServiceFixture::Publish({static_cast<std::int32_t>(score), line}, name);
    }

    std::mt19937 random{static_cast<std::uint32_t>(TestSeed())};
};

// Counts overlapping matches too, because the search resumes one character after each hit: "aa" is
// found twice in "aaa". The markup fragments passed here cannot overlap themselves, so for them
// the result is the number of cells.
std::size_t Count(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

TEST_F(BoardServiceTest, AGameIsStoredOnceHoweverOftenItIsPublished) {
    const GameState game = PlayedGame(GameType::Collector, 4242, random);
    const GameLine line = LineOf(game);
    ASSERT_EQ(Publish(game.playerScore, line, "Ann").status, 200);
    now += 3600 * 1000; // long past the window of results without a line
    // Same score, line and name as before. The repeat is answered with 200 and a message rather
    // than an error, and the total stays at 1.
    const ResultService::Reply again = Publish(game.playerScore, line, "Ann");
    EXPECT_EQ(again.status, 200);
    EXPECT_NE(again.body.find("already published"), std::string::npos);
    EXPECT_EQ(Total(GameType::Collector), 1);
    // The leaderboard's row links to the line on its board.
    std::vector<StoredResult> stored;
    ASSERT_TRUE(store->OnBoard(4242, 10, stored));
    ASSERT_EQ(stored.size(), 1u);
    // The address carries the plain number 4242 while the link's text groups its digits, and the
    // ampersands are escaped as HTML requires. The id comes from the store because the link names
    // the stored row.
    EXPECT_NE(Get("/").body.find("<a href=\"/board?n=4242&amp;line=" +
                                 std::to_string(stored[0].id) + "&amp;step=0\">4 242</a>"),
              std::string::npos);
    // Another player with the same line on the same board ranks too, after the first.
    EXPECT_EQ(Publish(game.playerScore, line, "Bob").status, 200);
    EXPECT_EQ(Total(GameType::Collector), 2);
    std::vector<StoredResult> rows;
    ASSERT_TRUE(store->OnBoard(4242, 10, rows));
    ASSERT_EQ(rows.size(), 2u);
    // Both scores are equal, so arrival decides: Ann published an hour earlier on the test's clock
    // and stays first, and Bob gets rank 2 rather than sharing rank 1.
    EXPECT_EQ(rows[0].name, "Ann");
    EXPECT_EQ(rows[1].name, "Bob");
    EXPECT_EQ(rows[1].rank, 2);
    EXPECT_EQ(rows[0].moves, GameLine::MovesText(line.moves));
}

TEST_F(BoardServiceTest, ForgedLinesAreRefusedAndStoreNothing) {
    const GameState collector = PlayedGame(GameType::Collector, 17, random);
    const GameState turnPlay = PlayedGame(GameType::TurnPlay, 17, random);
    struct Forgery {
        const char* what;
        std::int64_t score;
        GameLine line;
    };
    // Each forgery changes one thing in a line that was really played, so the refusal can be put
    // down to that change. The line is copied afresh from its game before most changes, since the
    // edits work in place and would otherwise pile up.
    std::vector<Forgery> forgeries;
    GameLine line = LineOf(collector);
    forgeries.push_back({"the score raised by one", collector.playerScore + 1, line});
    line.moves.pop_back();
    forgeries.push_back({"a truncated line", collector.playerScore, line});
    line = LineOf(collector);
    line.moves.push_back(line.moves.front());
    forgeries.push_back({"a move after game over", collector.playerScore, line});
    line = LineOf(collector);
    // Inserted at the front, the last cell becomes the opening move and the whole real line
    // follows it.
    line.moves.insert(line.moves.begin(), boardCells - 1);
    forgeries.push_back({"a move that is no block", collector.playerScore, line});
    line = LineOf(turnPlay);
    // The computer moves second: its first take-out replaced by the player's first one.
    line.moves[1] = line.moves[0];
    forgeries.push_back({"a computer move the search would not make", turnPlay.playerScore, line});
    for (const Forgery& forgery : forgeries) {
        const ResultService::Reply reply = Publish(forgery.score, forgery.line, "Eve");
        EXPECT_EQ(reply.status, 400) << forgery.what;
        // The text is checked as well as the status, since a 400 alone could come from a request
        // that failed for another reason.
        EXPECT_NE(reply.body.find("This result could not be checked"), std::string::npos)
            << forgery.what;
    }
    // A board number of ten digits does not even read as a line.
    const std::string address = ResultsPayload::Address(
        ResultsPayload::Text(collector.playerScore, GameType::Collector, "Eve") +
        "\t1000000000\t0\taa");
    // Get takes parameters by name, so only what follows "e=" in the built address is passed on.
    EXPECT_EQ(Get("/cgi-bin/gameres.pl", {{"e", address.substr(address.find("e=") + 2)}}).status,
              400);
    // Checked once after all the forgeries and for every game type, so a row stored under the
    // wrong type would show up too.
    for (const GameType type : allGameTypes)
        EXPECT_EQ(Total(type), 0);
}

TEST_F(BoardServiceTest, ABoardPageShowsTheBoardItsBestLinesAndEachStep) {
    const GameState game = PlayedGame(GameType::Remover, 2814406, random);
    const GameLine line = LineOf(game, 2);
    ASSERT_EQ(Publish(game.playerScore, line, "<b>Kim</b>").status, 200);

    const ResultService::Reply board = Get("/board", {{"n", "2814406"}});
    ASSERT_EQ(board.status, 200);
    EXPECT_NE(board.body.find("<h1>Board 2 814 406</h1>"), std::string::npos);
    // On the untouched board every cell has a class starting with "c". Emptied cells start with
    // "e" instead, which lets the replay below count them separately.
    EXPECT_EQ(Count(board.body, "<td class=\"c"), static_cast<std::size_t>(boardCells));
    EXPECT_NE(board.body.find("&lt;b&gt;Kim&lt;/b&gt;"), std::string::npos);
    EXPECT_EQ(board.body.find("<b>Kim"), std::string::npos);
    EXPECT_NE(board.body.find("(2 hints)"), std::string::npos);
    EXPECT_NE(Get("/").body.find("2 814 406</a> <span class=\"hint\">(2 hints)</span>"),
              std::string::npos);

    std::vector<StoredResult> rows;
    ASSERT_TRUE(store->OnBoard(2814406, 10, rows));
    ASSERT_EQ(rows.size(), 1u);
    const std::string id = std::to_string(rows[0].id);
    // At each step the block the next take-out removes is marked, as the replay takes it out.
    for (const std::size_t step : {std::size_t{0}, line.moves.size() / 2, line.moves.size()}) {
        const ResultService::Reply shown =
            Get("/board", {{"n", "2814406"}, {"line", id}, {"step", std::to_string(step)}});
        ASSERT_EQ(shown.status, 200);
        const GameLine::Step position = line.StepAt(step);
        EXPECT_EQ(Count(shown.body, " lit\""), position.nextBlock.size()) << "step " << step;
        std::size_t empty = 0;
        // A cell holding 0 is empty, and the comparison adds 1 for each.
        for (const auto cell : position.board)
            empty += cell == 0;
        EXPECT_EQ(Count(shown.body, "<td class=\"e"), empty) << "step " << step;
        EXPECT_NE(shown.body.find("<strong id=\"step\">" + std::to_string(step) + "</strong>"),
                  std::string::npos);
    }

    // Unreadable or missing numbers and a step out of range give 400, while a well-formed request
    // for something not there gives 404. The fourth case uses a real line id with board 5: a line
    // is found only under its own board.
    const struct {
        std::multimap<std::string, std::string> params;
        int status;
    } refusals[] = {
        {{{"n", "1000000000"}}, 400},
        {{{"n", "x"}}, 400},
        {{}, 400},
        {{{"n", "5"}, {"line", id}}, 404},
        {{{"n", "2814406"}, {"line", "999"}}, 404},
        {{{"n", "2814406"}, {"line", id}, {"step", "113"}}, 400},
    };
    for (const auto& refusal : refusals)
        EXPECT_EQ(Get("/board", refusal.params).status, refusal.status);
}

TEST_F(BoardServiceTest, TheBoardOfTheDayLeadsTheGamesPage) {
    const std::uint32_t today = DailyBoardNumber(2027, 1, 4);
    const GameState game = PlayedGame(GameType::TurnPlay, today, random);
    ASSERT_EQ(Publish(game.playerScore, LineOf(game), "Day").status, 200);
    // Published at the same time as the first game but on the next board number, so the board and
    // not the time of arrival must keep it out of the day's section.
    const GameState other = PlayedGame(GameType::TurnPlay, today + 1, random);
    ASSERT_EQ(Publish(other.playerScore, LineOf(other), "Other").status, 200);

    const std::string page = Get("/").body;
    const std::size_t day = page.find("<section id=\"day\">");
    const std::size_t all = page.find("<section id=\"type1\">");
    ASSERT_NE(day, std::string::npos);
    ASSERT_LT(day, all);
    // Cut down to the day's section because "Other" may rightly appear in the lists further down
    // the page.
    const std::string section = page.substr(day, all - day);
    EXPECT_NE(section.find("2027-01-04"), std::string::npos);
    EXPECT_NE(section.find("Board " + BoardNumberText(today)), std::string::npos);
    EXPECT_NE(section.find("Day"), std::string::npos);
    EXPECT_EQ(section.find("Other"), std::string::npos);

    // The next day has another board, with nobody on it yet.
    now += 86400 * 1000;
    const std::string tomorrow = Get("/").body;
    EXPECT_NE(tomorrow.find("Board " + BoardNumberText(DailyBoardNumber(2027, 1, 5))),
              std::string::npos);
    EXPECT_NE(tomorrow.find("No results on today's board yet."), std::string::npos);

    // Asked after the clock has moved on a day, so yesterday's result must still be listed with
    // its board and its moves.
    const std::string json =
        Get("/api/v1/leaderboard", {{"type", std::string(GameTypeText(GameType::TurnPlay))}}).body;
    EXPECT_NE(json.find("\"board\":" + std::to_string(today)), std::string::npos);
    EXPECT_NE(json.find("\"line\":\"" + GameLine::MovesText(LineOf(game).moves) + "\""),
              std::string::npos);
}

// A results file of a build that kept no lines gains the columns and keeps every result.
TEST_F(BoardServiceTest, AnOlderResultsFileKeepsItsResults) {
    // The service is built over the store, so it is released first, and both are gone before
    // another file takes their place.
    service.reset();
    store.reset();
    const std::string file = folder.File("old.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The table has no columns for a board or a line, and its one row is of game type 2.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE results (id INTEGER PRIMARY KEY, game_type INTEGER NOT "
                           "NULL, score INTEGER NOT NULL, name TEXT NOT NULL, arrived INTEGER "
                           "NOT NULL);"
                           "INSERT INTO results (game_type, score, name, arrived) VALUES "
                           "(2, 900, 'Old', 1);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Closed before the store opens the same file, so that no second connection is left on it
    // while the columns are added.
    sqlite3_close(db);
    std::string error;
    store = ResultStore::Open("sqlite:" + file, 1, error);
    ASSERT_TRUE(store) << error;
    std::vector<StoredResult> rows;
    std::int64_t total = 0;
    ASSERT_TRUE(store->Page(2, 0, 10, rows, total));
    ASSERT_EQ(total, 1);
    EXPECT_EQ(rows[0].name, "Old");
    // A result without a line has no board, which reads back as -1.
    EXPECT_EQ(rows[0].board, -1);
    // And it takes lines of play from now on.
    const GameState game = PlayedGame(GameType::Remover, 9, random);
    service = std::make_unique<ResultService>(*store, settings);
    EXPECT_EQ(Publish(game.playerScore, LineOf(game), "New").status, 200);
    // The old row of type 2 and the new one count together, so both are held under the same game
    // type.
    EXPECT_EQ(Total(GameType::Remover), 2);
}

} // namespace
