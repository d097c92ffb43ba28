// The solver: every line it returns replays to its score under each rule, a cancelled search still
// returns a legal line, several threads agree with the replay, and the first take-out keeps to the
// bounds it is given.
#include "BoardTestSupport.h"
#include "Cubes.h"
#include "LineReplay.h"
#include "Solver.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

namespace {

Board RandomBoard(std::mt19937_64& random, int colours = colourCount) {
    Board board{};
    for (std::int8_t& cell : board)
        cell = static_cast<std::int8_t>(1 + random() % static_cast<unsigned>(colours));
    return board;
}

// The line replays, scores what the solver says and, for a finished search, ends the game: no
// block of two or more is left.
void ExpectReplays(const Board& board, const SolveResult& result, ScoringRule rule) {
    ASSERT_TRUE(result.found);
    const auto replay = ReplayLine(board, result.line.moves, rule);
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->score, result.line.score);
    EXPECT_EQ(replay->cleared, result.line.cleared);
    Node end;
    end.board = replay->board;
    end.minBlock = 2;
    end.maxBlock = 100000;
    EXPECT_EQ(CountMoves(end), 0) << BoardText(end.board);
}

TEST(Solver, LinesReplayToTheirScoresUnderEveryRule) {
    std::mt19937_64 random(TestSeed());
    const ScoringRule rules[] = {ScoringRule::SameGame, ScoringRule::Collector,
                                 ScoringRule::Remover};
    for (const ScoringRule rule : rules) {
        for (int game = 0; game < 3; ++game) {
            SCOPED_TRACE(std::string(RuleName(rule)) + " board " + std::to_string(game));
            const Board board = RandomBoard(random, 3 + game);
            Solver solver;
            SolveRequest request;
            request.board = board;
            request.rule = rule;
            // Long enough for the beams that start along the best line, whose lines are put
            // together from that line's first moves and their own.
            request.seconds = 0.2;
            const SolveResult result = solver.Solve(request);
            ExpectReplays(board, result, rule);
            EXPECT_GT(result.line.moves.size(), 0u);
            EXPECT_EQ(solver.BestScore(), result.line.score);
        }
    }
}

// The best score of any complete line, by trying every line with the board model alone.
int BruteForceBest(const Board& board, ScoringRule rule, int moves = 0) {
    int best = INT32_MIN;
    for (const auto& block : LegalBlocks(board, 2, boardCells))
        best = std::max(best, RulePoints(rule, static_cast<int>(block.size())) +
                                  BruteForceBest(BoardAfter(board, block), rule, moves + 1));
    if (best != INT32_MIN) return best;
    bool empty = true;
    for (const std::int8_t square : board)
        empty = empty && square == 0;
    return empty ? RuleClearBonus(rule, moves) : 0;
}

TEST(Solver, FindsTheBestLineOfSmallBoardsAndSaysSo) {
    std::mt19937_64 random(TestSeed());
    const ScoringRule rules[] = {ScoringRule::SameGame, ScoringRule::Collector,
                                 ScoringRule::Remover};
    for (int trial = 0; trial < 12; ++trial) {
        std::vector<std::string> rows(3 + random() % 2);
        for (std::string& row : rows)
            for (int column = 0; column < 4; ++column)
                row += static_cast<char>('1' + random() % 3);
        const Board board = BoardFromRows(rows);
        for (const ScoringRule rule : rules) {
            SCOPED_TRACE(BoardText(board) + RuleName(rule));
            Solver solver;
            SolveRequest request;
            request.board = board;
            request.rule = rule;
            request.seconds = 30;
            // One beam's playouts shared by one, two or three threads.
            request.threads = 1 + trial % 3;
            const SolveResult result = solver.Solve(request);
            ExpectReplays(board, result, rule);
            EXPECT_TRUE(result.optimal);
            EXPECT_EQ(result.line.score, BruteForceBest(board, rule));
        }
    }
}

TEST(Solver, BeatsTakingTheLargestBlockEveryTime) {
    // A small board on which the solver's search should find at least what the greedy rule finds.
    std::mt19937_64 random(TestSeed());
    const Board board = RandomBoard(random, 4);
    Node node;
    node.board = board;
    std::vector<LineMove> greedy;
    while (true) {
        int bestCell = -1;
        std::size_t bestSize = 1;
        for (int cell = 0; cell < boardCells; ++cell) {
            if (node.board[cell] == 0) continue;
            const std::size_t size = BlockCells(node.board, cell).size();
            if (size > bestSize) {
                bestSize = size;
                bestCell = cell;
            }
        }
        if (bestCell < 0) break;
        greedy.push_back({static_cast<std::int8_t>(bestCell % boardColumns),
                          static_cast<std::int8_t>(bestCell / boardColumns)});
        const std::vector<int> cells = BlockCells(node.board, bestCell);
        node.cells.assign(cells.begin(), cells.end());
        TakeOut(node);
    }
    const auto greedyScore = ReplayLine(board, greedy, ScoringRule::SameGame);
    ASSERT_TRUE(greedyScore.has_value());
    Solver solver;
    SolveRequest request;
    request.board = board;
    request.seconds = 0.2;
    const SolveResult result = solver.Solve(request);
    ExpectReplays(board, result, ScoringRule::SameGame);
    EXPECT_GE(result.line.score, greedyScore->score);
}

TEST(Solver, ACancelledSearchReturnsALegalLine) {
    std::mt19937_64 random(TestSeed());
    const Board board = RandomBoard(random);
    {
        // Cancelled before it starts: the first, greedy line.
        Solver solver;
        solver.Cancel();
        SolveRequest request;
        request.board = board;
        request.seconds = 600;
        const SolveResult result = solver.Solve(request);
        ExpectReplays(board, result, ScoringRule::SameGame);
    }
    {
        // Cancelled from another thread while several threads search.
        Solver solver;
        SolveRequest request;
        request.board = board;
        request.rule = ScoringRule::Remover;
        request.seconds = 600;
        request.threads = 3;
        std::thread canceller([&solver] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            solver.Cancel();
        });
        const SolveResult result = solver.Solve(request);
        canceller.join();
        ExpectReplays(board, result, ScoringRule::Remover);
    }
}

TEST(Solver, ThreadsShareOneReplayedBestLine) {
    std::mt19937_64 random(TestSeed());
    const Board board = RandomBoard(random);
    Solver solver;
    SolveRequest request;
    request.board = board;
    request.seconds = 0.2;
    request.threads = 4;
    request.widthCap = 64;
    const SolveResult result = solver.Solve(request);
    ExpectReplays(board, result, ScoringRule::SameGame);
}

TEST(Solver, TheFirstTakeOutKeepsToItsBounds) {
    // Blocks of 2, 3 and 4 squares, and single squares.
    const Board board = BoardFromRows({
        "4...5",
        "41225",
        "41335",
        "21335",
    });
    struct Case {
        int firstMin, firstMax;
        bool legal;            // some block lies in the bounds
        std::size_t firstSize; // the only size in the bounds, 0 when two are
    };
    const Case cases[] = {
        {2, 2, true, 2}, {3, 3, true, 3}, {4, 4, true, 4}, {3, 4, true, 0}, {5, 100000, false, 0},
    };
    for (const Case& bounds : cases) {
        SCOPED_TRACE(std::to_string(bounds.firstMin) + " ... " + std::to_string(bounds.firstMax));
        Solver solver;
        SolveRequest request;
        request.board = board;
        request.rule = ScoringRule::Collector;
        request.seconds = 0.02;
        request.firstMin = bounds.firstMin;
        request.firstMax = bounds.firstMax;
        const SolveResult result = solver.Solve(request);
        ASSERT_TRUE(result.found);
        if (!bounds.legal) {
            EXPECT_TRUE(result.line.moves.empty());
            EXPECT_EQ(result.line.score, 0);
            continue;
        }
        ASSERT_FALSE(result.line.moves.empty());
        const LineMove first = result.line.moves.front();
        const std::size_t size = BlockCells(board, first.row * boardColumns + first.column).size();
        EXPECT_GE(static_cast<int>(size), bounds.firstMin);
        EXPECT_LE(static_cast<int>(size), bounds.firstMax);
        if (bounds.firstSize != 0) {
            EXPECT_EQ(size, bounds.firstSize);
        }
        EXPECT_TRUE(ReplayLine(board, result.line.moves, ScoringRule::Collector, bounds.firstMin,
                               bounds.firstMax)
                        .has_value());
    }
}

TEST(Solver, TheFirstTakeOutKeepsToItsBoundsThroughTheLaterBeams) {
    // A full board searched long enough for the beams that start along the best line: the line
    // they report begins with that line's first take-out, which keeps to the bounds.
    std::mt19937_64 random(TestSeed());
    const Board board = RandomBoard(random);
    Solver solver;
    SolveRequest request;
    request.board = board;
    request.rule = ScoringRule::Collector;
    request.seconds = 0.3;
    request.firstMin = 4;
    request.firstMax = 5;
    const SolveResult result = solver.Solve(request);
    ASSERT_TRUE(result.found);
    ASSERT_FALSE(result.line.moves.empty());
    const LineMove first = result.line.moves.front();
    const std::size_t size = BlockCells(board, first.row * boardColumns + first.column).size();
    EXPECT_GE(size, 4u);
    EXPECT_LE(size, 5u);
}

TEST(LineReplay, RefusesMovesOnEmptyOrSingleSquaresAndOffTheBoard) {
    const Board board = BoardFromRows({"12", "11"});
    struct Case {
        std::vector<LineMove> moves;
        bool legal;
    };
    const Case cases[] = {
        {{{0, 14}}, true},           // the three 1s
        {{{1, 13}}, false},          // the single 2
        {{{5, 14}}, false},          // an empty square
        {{{15, 14}}, false},         // off the board
        {{{0, -1}}, false},          // off the board
        {{{0, 14}, {0, 14}}, false}, // the 2 is alone after the first take-out
    };
    for (const Case& line : cases) {
        const auto replay = ReplayLine(board, line.moves, ScoringRule::SameGame);
        EXPECT_EQ(replay.has_value(), line.legal);
    }
    const auto replay = ReplayLine(board, {{0, 14}}, ScoringRule::Remover);
    ASSERT_TRUE(replay.has_value());
    EXPECT_EQ(replay->score, 300);
    EXPECT_FALSE(replay->cleared);
}

} // namespace
