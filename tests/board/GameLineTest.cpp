// Numbered boards, the board of the day and the line of play: boards that depend on their number
// alone, and lines that replay to their scores while every kind of forgery is refused.
#include "BoardNumber.h"
#include "BoardTestSupport.h"
#include "GameLine.h"
#include "Rules.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Deals a game and keeps just its board. The type stays at GameState's default, so comparing the
// result with a game of another type relies on the type not changing the deal.
Board BoardOf(std::uint32_t number) {
    GameState state;
    NewGame(state, number);
    return state.live.board;
}

TEST(BoardNumber, TheBoardDependsOnItsNumberAlone) {
    const Board first = BoardOf(2814406);
    // Whatever else drew from the process-wide source (a sealed file's filler bytes, say).
    SetRandomState(0x123456789abcdefull);
    // These draws move the process-wide source on, so a deal that read from it would come out
    // different the second time.
    for (int i = 0; i < 1000; ++i)
        Random15();
    EXPECT_EQ(BoardOf(2814406), first);
    EXPECT_NE(BoardOf(2814407), first);
    EXPECT_NE(BoardOf(0), BoardOf(1));

    GameState state;
    NewGame(state, 2814406);
    EXPECT_EQ(state.boardNumber, 2814406u);
    EXPECT_EQ(state.colourCounts, CountColours(first));
    for (const auto cell : first)
        EXPECT_TRUE(cell >= 1 && cell <= colourCount);
}

TEST(BoardNumber, FreshNumbersAreInRangeAndVary) {
    std::vector<std::uint32_t> drawn;
    for (int i = 0; i < 8; ++i)
        drawn.push_back(FreshBoardNumber());
    for (const auto number : drawn)
        EXPECT_LT(number, boardNumberLimit);
    // std::unique drops only neighbouring repeats, hence the sort. Two distinct numbers among the
    // eight are enough, since chance may repeat one.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_GT(std::unique(drawn.begin(), drawn.end()) - drawn.begin(), 1);
}

TEST(BoardNumber, TextAndParsing) {
    const struct {
        std::uint32_t number;
        const char* text;
    } texts[] = {{0, "0"},
                 {999, "999"},
                 {1000, "1 000"},
                 {2814406, "2 814 406"},
                 {999999999, "999 999 999"}};
    for (const auto& row : texts) {
        EXPECT_EQ(BoardNumberText(row.number), row.text);
        // 1 is in no row of the table, so a parser that returned true without writing its result
        // would be caught.
        std::uint32_t read = 1;
        EXPECT_TRUE(ParseBoardNumber(row.text, read)) << row.text;
        EXPECT_EQ(read, row.number);
    }
    for (const char* bad : {"", " ", "1000000000", "12a", "-5", "1,000", "+1"}) {
        std::uint32_t read = 7;
        EXPECT_FALSE(ParseBoardNumber(bad, read)) << '"' << bad << '"';
        EXPECT_EQ(read, 7u);
    }
}

TEST(BoardOfTheDay, OneBoardADayTheSameEverywhere) {
    EXPECT_EQ(DaysFromCivil(1970, 1, 1), 0);
    // Thirty years of 365 days make 10950, the leap days from 1972 to 1996 add 7, and January and
    // February 2000 add 31 + 29: 11017.
    EXPECT_EQ(DaysFromCivil(2000, 3, 1), 11017);
    EXPECT_EQ(DaysFromCivil(2027, 1, 4), 20822);
    EXPECT_EQ(DaysFromCivil(1969, 12, 31), -1);

    const std::uint32_t today = DailyBoardNumber(2027, 1, 4);
    EXPECT_LT(today, boardNumberLimit);
    EXPECT_NE(DailyBoardNumber(2027, 1, 5), today);
    EXPECT_NE(DailyBoardNumber(2026, 1, 4), today);
    const std::int64_t midnight = 20822LL * 86400;
    EXPECT_EQ(DailyBoardNumberAt(midnight), today);
    EXPECT_EQ(DailyBoardNumberAt(midnight + 86399), today);
    EXPECT_EQ(DailyBoardNumberAt(midnight - 1), DailyBoardNumber(2027, 1, 3));
    // The division into days has to round down: -1 / 86400 is 0 in C++, which would give the first
    // of January 1970.
    EXPECT_EQ(DailyBoardNumberAt(-1), DailyBoardNumber(1969, 12, 31));

    // The UTC date of a moment is the inverse of DaysFromCivil, leap days and old dates included.
    for (const CivilDate date :
         {CivilDate{1970, 1, 1}, CivilDate{2027, 1, 4}, CivilDate{2024, 2, 29},
          CivilDate{2000, 12, 31}, CivilDate{1969, 12, 31}, CivilDate{2100, 3, 1}}) {
        const std::int64_t seconds = DaysFromCivil(date.year, date.month, date.day) * 86400;
        for (const std::int64_t within : {0LL, 43200LL, 86399LL}) {
            const CivilDate read = UtcDateAt(seconds + within);
            EXPECT_EQ(read.year, date.year);
            EXPECT_EQ(read.month, date.month);
            EXPECT_EQ(read.day, date.day);
        }
    }
}

TEST(GameLine, MovesTextRoundTripsAndRefusesOthers) {
    // A move is written as its column letter, then its row letter. 14 is column 14 of row 0, so
    // "oa"; 210 is column 0 of row 14, so "ao"; 112 is column 7 of row 7, so "hh".
    const std::vector<std::int32_t> moves = {0, 14, 210, 224, 112};
    const std::string text = GameLine::MovesText(moves);
    EXPECT_EQ(text, "aaoaaooohh");
    std::vector<std::int32_t> read;
    ASSERT_TRUE(GameLine::ParseMoves(text, read));
    EXPECT_EQ(read, moves);
    // "ap" and "pa" go one letter past o in either place. The 226 letters are valid ones and even
    // in count, so the length alone must refuse them.
    for (const std::string& bad :
         std::vector<std::string>{"a", "ap", "pa", "A", "a ", std::string(226, 'a')}) {
        read = {7};
        EXPECT_FALSE(GameLine::ParseMoves(bad, read)) << bad;
        EXPECT_EQ(read, std::vector<std::int32_t>{7});
    }
}

// A whole game played as the game window plays it: random legal blocks for the player, with undos
// and redos in Collector and Remover, and the computer's own choice in Turn Play.
GameState PlayRandomGame(GameType gameType, std::uint32_t board, std::mt19937& random) {
    GameState state;
    state.gameType = gameType;
    NewGame(state, board);
    for (int step = 0; step < 2000; ++step) {
        Node& live = state.live;
        if (!state.playerTurn) {
            ChooseComputerBlock(state);
        } else {
            // About one player step in six walks the history instead of taking a block. The
            // results are ignored, as an undo or redo with nowhere to go just uses up a step.
            if (gameType != GameType::TurnPlay && random() % 6 == 0) {
                if (random() % 2 == 0) {
                    Undo(state);
                } else {
                    Redo(state);
                }
                continue;
            }
            const auto blocks = LegalBlocks(live.board, live.minBlock, live.maxBlock);
            if (blocks.empty()) break;
            live.cells = blocks[random() % blocks.size()];
        }
        if (!TakeOutBlock(state)) break;
        if (FinishMove(state).next == NextMove::GameOver) break;
        // Some processes draw from the shared source between moves; the game must not care.
        Random31();
    }
    return state;
}

TEST(GameLine, EveryRecordedGameReplaysToItsScore) {
    const auto seed = TestSeed();
    std::mt19937 random(static_cast<std::uint32_t>(seed));
    for (const GameType gameType : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        for (int game = 0; game < 30; ++game) {
            const std::uint32_t board = random() % boardNumberLimit;
            SCOPED_TRACE(testing::Message() << GameTypeName(gameType) << " board " << board);
            const GameState played = PlayRandomGame(gameType, board, random);
            GameLine line;
            line.gameType = gameType;
            line.board = board;
            // Undone take-outs must not be in this line, or the replay would reach another score
            // than the game did.
            line.moves = PlayedLine(played);
            std::vector<std::int32_t> parsed;
            ASSERT_TRUE(GameLine::ParseMoves(GameLine::MovesText(line.moves), parsed));
            EXPECT_EQ(parsed, line.moves);
            const GameLine::Outcome outcome = line.Check();
            ASSERT_EQ(outcome.status, GameLine::Replay::ok);
            EXPECT_EQ(outcome.playerScore, played.playerScore);
            EXPECT_EQ(outcome.computerScore, played.computerScore);
            // PlayedLine already names each block as Check's canonical form does, so nothing may
            // change here.
            EXPECT_EQ(outcome.canonical, line.moves);
            if (HasFailure()) return;
        }
    }
}

TEST(GameLine, TurnPlayIsAPureFunctionOfTheBoardAndThePlayersMoves) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    const std::uint32_t board = random() % boardNumberLimit;
    // Copied before the first game draws from it, so the second game makes the same player
    // choices.
    std::mt19937 same = random;
    const GameState first = PlayRandomGame(GameType::TurnPlay, board, random);
    // The XOR gives the shared source a state other than the final one of the first game's own
    // source; a computer choice that read the shared source could then differ.
    SetRandomState(first.random.State() ^ 0x5555);
    const GameState second = PlayRandomGame(GameType::TurnPlay, board, same);
    EXPECT_EQ(first.moves, second.moves);
    EXPECT_EQ(first.computerScore, second.computerScore);
}

// Showing a line step by step gives the positions and scores the game went through.
TEST(GameLine, StepsShowThePositionsOfTheGame) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    for (const GameType gameType : {GameType::Collector, GameType::TurnPlay}) {
        const std::uint32_t board = random() % boardNumberLimit;
        GameLine line;
        line.gameType = gameType;
        line.board = board;
        line.moves = PlayedLine(PlayRandomGame(gameType, board, random));
        const GameLine::Step start = line.StepAt(0);
        EXPECT_EQ(start.board, BoardOf(board));
        EXPECT_EQ(start.taken, 0u);
        EXPECT_EQ(start.playerScore, 0);
        // front() needs a block that is not empty, so this check ends the test first. The line
        // names a take-out by the first cell of its block.
        ASSERT_FALSE(start.nextBlock.empty());
        EXPECT_EQ(start.nextBlock.front(), line.moves.front());

        GameState replay;
        replay.gameType = gameType;
        NewGame(replay, board);
        // StepAt(i) is the position before take-out i, so the comparison comes first, and then the
        // step's own block is played to reach the next position.
        for (std::size_t i = 0; i < line.moves.size(); ++i) {
            const GameLine::Step step = line.StepAt(i);
            ASSERT_EQ(step.board, replay.live.board) << "after " << i << " take-outs";
            EXPECT_EQ(step.playerScore, replay.playerScore);
            EXPECT_EQ(step.computerScore, replay.computerScore);
            replay.live.cells = step.nextBlock;
            ASSERT_TRUE(TakeOutBlock(replay));
            FinishMove(replay);
        }
        // An index past the end stops at the finished game, whose score already has any
        // end-of-game addition in it.
        const GameLine::Step end = line.StepAt(line.moves.size() + 5);
        EXPECT_EQ(end.taken, line.moves.size());
        EXPECT_TRUE(end.nextBlock.empty());
        EXPECT_EQ(end.playerScore, line.Check().playerScore);
    }
}

// The forgeries a client could try, each refused with its reason.
TEST(GameLine, ForgedLinesAreRefused) {
    std::mt19937 random(static_cast<std::uint32_t>(TestSeed()));
    const std::uint32_t board = random() % boardNumberLimit;
    const GameState turnPlay = PlayRandomGame(GameType::TurnPlay, board, random);
    const GameState collector = PlayRandomGame(GameType::Collector, board, random);
    // Each forgery starts from a fresh honest line, so its one change is what Check has to find.
    // The two checks below show that the lines pass unchanged.
    const auto honest = [&](const GameState& state) {
        GameLine line;
        line.gameType = state.gameType;
        line.board = board;
        line.moves = PlayedLine(state);
        return line;
    };
    ASSERT_EQ(honest(turnPlay).Check().status, GameLine::Replay::ok);
    ASSERT_EQ(honest(collector).Check().status, GameLine::Replay::ok);

    // The first computer take-out of the Turn Play line, and another legal block in its place.
    GameState replay;
    replay.gameType = GameType::TurnPlay;
    NewGame(replay, board);
    std::size_t computerIndex = 0;
    std::int32_t otherBlock = -1;
    const auto moves = PlayedLine(turnPlay);
    // Replays the game up to a computer turn with a second legal block and stops before playing
    // that turn's move, so computerIndex counts the take-outs that may stay as they are. If
    // otherBlock is still -1 afterwards, no such turn was found.
    for (std::size_t i = 0; i < moves.size(); ++i) {
        if (!replay.playerTurn) {
            const Node& live = replay.live;
            for (const auto& block : LegalBlocks(live.board, live.minBlock, live.maxBlock)) {
                const auto smallest = *std::min_element(block.begin(), block.end());
                if (smallest != moves[i]) otherBlock = smallest;
            }
            computerIndex = i;
            if (otherBlock >= 0) break;
        }
        // A line holds one cell for each block, so the block is filled out again from that cell,
        // with the old cells and visit marks cleared first.
        replay.live.cells.clear();
        ClearVisitMarks();
        FloodFill(replay.live, moves[i], replay.live.board[moves[i]], 1);
        ASSERT_TRUE(TakeOutBlock(replay));
        FinishMove(replay);
    }

    const Board start = BoardOf(board);
    std::int32_t lone = -1;
    for (int cell = 0; cell < boardCells && lone < 0; ++cell) {
        Node probe;
        probe.board = start;
        ClearVisitMarks();
        // The count starts at 1 for the cell itself, so a result of 1 means that no neighbour has
        // the same colour.
        if (FloodFill(probe, cell, start[cell], 1) == 1) lone = cell;
    }

    struct Forgery {
        const char* what;
        GameLine line;
        GameLine::Replay expected;
    };
    std::vector<Forgery> forgeries;
    // Takes the line by value, so the caller can go on to change its own copy for the next
    // forgery.
    const auto add = [&](const char* what, GameLine line, GameLine::Replay expected) {
        forgeries.push_back({what, std::move(line), expected});
    };
    GameLine line = honest(collector);
    // The position before the last take-out still has that legal block, so the game is not over.
    line.moves.pop_back();
    add("truncated", line, GameLine::Replay::notFinished);
    line = honest(collector);
    line.moves.push_back(line.moves.back());
    add("a move after game over", line, GameLine::Replay::afterGameOver);
    line = honest(collector);
    line.board = boardNumberLimit;
    add("a board number out of range", line, GameLine::Replay::badBoard);
    line = honest(collector);
    // The moves all name cell 0, so the length must be judged before a replay could find something
    // else wrong.
    line.moves.assign(GameLine::longestLine + 1, 0);
    add("longer than any game", line, GameLine::Replay::tooLong);
    if (lone >= 0) {
        line = honest(collector);
        // The lone square was found on the starting board, so it has to be the first move; later
        // the squares may have fallen.
        line.moves.insert(line.moves.begin(), lone);
        add("a lone square", line, GameLine::Replay::illegalMove);
    }
    line = honest(collector);
    line.moves.insert(line.moves.begin(), boardCells);
    add("a cell outside the board", line, GameLine::Replay::badCell);
    if (otherBlock >= 0) {
        line = honest(turnPlay);
        // The cut keeps the true moves before the computer's turn, so the other block is legal
        // there and is wrong only because the search chose differently.
        line.moves.resize(computerIndex);
        line.moves.push_back(otherBlock);
        add("a computer move its search would not make", line, GameLine::Replay::wrongComputer);
    }
    line = honest(collector);
    // A pair is worth 2 points in Collector and 200 in Remover, so if the moves still replay, the
    // change of type has to show in the score.
    line.gameType = GameType::Remover;
    const auto asRemover = line.Check();
    EXPECT_TRUE(asRemover.status != GameLine::Replay::ok ||
                asRemover.playerScore != collector.playerScore)
        << "the same line scores differently in another game type";

    for (const auto& forgery : forgeries) {
        EXPECT_EQ(forgery.line.Check().status, forgery.expected) << forgery.what;
        EXPECT_NE(std::string(GameLine::Describe(forgery.expected)), "");
    }
}

} // namespace
