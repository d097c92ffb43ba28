// The rules of the three game types: points, take-outs, the end of a move, undo and redo, and whole
// random games checked position by position.
#include "BoardTestSupport.h"
#include "Cubes.h"
#include "Rules.h"
#include "TestSeed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace {

// Squares are numbered row by row from the top left. Row 14 is the bottom row, where the last
// string given to BoardFromRows lies.
int Cell(int row, int column) {
    return row * boardColumns + column;
}

// Builds a game on a board drawn by hand. The colour counts are taken from that board because
// TakeOutBlock keeps them up to date from there, and the type is set before StartGame, as the
// first turn's block sizes depend on it.
GameState StateWithBoard(GameType gameType, const std::vector<std::string>& rows) {
    GameState state;
    state.gameType = gameType;
    state.live.board = BoardFromRows(rows);
    state.colourCounts = CountColours(state.live.board);
    StartGame(state);
    return state;
}

// Collects the block at `cell` as the pointer would and takes it out.
bool Take(GameState& state, int cell) {
    // An earlier fill's cells and visit marks are cleared first, so that the block is just the
    // squares joined to `cell`. TakeOutBlock then judges its size.
    state.live.cells.clear();
    ClearVisitMarks();
    FloodFill(state.live, cell, state.live.board[cell], 1);
    return TakeOutBlock(state);
}

// The cube rule is n * n * n / 3 with the fraction dropped: 2 gives 8 / 3 = 2, 5 gives 125 / 3 =
// 41, and a full board of 225 gives 3796875. The Remover pays 100 a square.
TEST(BlockPoints, CubeRuleAndRemoverRule) {
    struct Case {
        int n, cube, remover;
    };
    for (const auto [n, cube, remover] :
         {Case{1, 0, 100}, Case{2, 2, 200}, Case{3, 9, 300}, Case{4, 21, 400}, Case{5, 41, 500},
          Case{7, 114, 700}, Case{10, 333, 1000}, Case{225, 3796875, 22500}}) {
        EXPECT_EQ(BlockPoints(n, GameType::Collector), cube) << n;
        EXPECT_EQ(BlockPoints(n, GameType::TurnPlay), cube) << n;
        EXPECT_EQ(BlockPoints(n, GameType::Remover), remover) << n;
    }
}

TEST(GameTypeTexts, ScoreLabels) {
    EXPECT_STREQ(FirstScoreLabel(GameType::Remover), "Score:");
    EXPECT_STREQ(FirstScoreLabel(GameType::TurnPlay), "Your Score:");
    EXPECT_STREQ(SecondScoreLabel(GameType::Collector), "Points for this block:");
    EXPECT_STREQ(SecondScoreLabel(GameType::TurnPlay), "Computer's Score:");
}

TEST(NewGame, StartsEveryTypeFromScratch) {
    for (const GameType gameType : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        SCOPED_TRACE(GameTypeName(gameType));
        GameState state;
        state.gameType = gameType;
        // These values differ from those of a new game, so a checked field that NewGame did not
        // reset would show up below.
        state.playerScore = 7;
        state.computerScore = 3;
        state.playerTurn = false;
        state.turnCount = 4;
        state.live.score = 11;
        state.live.depth = 2;
        state.live.cells = {1, 2};
        state.colourCounts = {9, 9, 9, 9, 9};
        state.history.resize(2);
        state.playerScoreHistory.resize(2);
        state.computerScoreHistory.resize(2);
        state.historyPos = 2;
        NewGame(state);
        EXPECT_EQ(state.live.minBlock, 2);
        // 100000 is far above the number of squares, so it sets no limit in practice; Turn Play's
        // first turn allows pairs alone.
        EXPECT_EQ(state.live.maxBlock, gameType == GameType::TurnPlay ? 2 : 100000);
        EXPECT_EQ(state.live.score, 0);
        EXPECT_EQ(state.live.depth, 0);
        EXPECT_TRUE(state.live.cells.empty());
        EXPECT_EQ(state.playerScore, 0);
        EXPECT_EQ(state.computerScore, 0);
        EXPECT_TRUE(state.playerTurn);
        EXPECT_EQ(state.turnCount, 0);
        EXPECT_TRUE(state.history.empty());
        EXPECT_EQ(state.historyPos, 0);
        EXPECT_EQ(state.colourCounts, CountColours(state.live.board));
        EXPECT_EQ(std::accumulate(state.colourCounts.begin(), state.colourCounts.end(), 0),
                  boardCells);
    }
}

TEST(TakeOutBlock, RefusesIllegalSizesAndChangesNothing) {
    GameState state = StateWithBoard(GameType::TurnPlay, {"1222"});
    const GameState before = state;
    EXPECT_FALSE(Take(state, Cell(14, 0))); // a lone square
    EXPECT_FALSE(Take(state, Cell(14, 1))); // three squares in the first turn
    EXPECT_EQ(state.live.board, before.live.board);
    EXPECT_EQ(state.playerScore, 0);
    EXPECT_TRUE(state.history.empty());
    EXPECT_EQ(state.colourCounts, before.colourCounts);
}

TEST(TakeOutBlock, CreditsTheMoverAndRecordsThePosition) {
    GameState state = StateWithBoard(GameType::Collector, {"1122233"});
    const Board start = state.live.board;
    // Three squares give 27 / 3 = 9 points, and the columns to the right move left to close the
    // gap.
    ASSERT_TRUE(Take(state, Cell(14, 2)));
    EXPECT_EQ(state.playerScore, 9);
    EXPECT_EQ(state.live.board, BoardFromRows({"1133"}));
    // TakeOutBlock leaves the taken cells in place, with their indices from before the fall;
    // FinishMove empties them.
    EXPECT_EQ(state.live.cells, (std::vector<std::int32_t>{Cell(14, 2), Cell(14, 3), Cell(14, 4)}));
    EXPECT_EQ(state.colourCounts, (std::array<std::int32_t, 5>{2, 0, 2, 0, 0}));
    ASSERT_EQ(state.history.size(), 1u);
    EXPECT_EQ(state.history[0].board, start);
    // The history holds the position and score from before the take-out, which is what an undo
    // needs to go back.
    EXPECT_EQ(state.playerScoreHistory[0], 0);
    EXPECT_EQ(state.historyPos, 1);
    EXPECT_EQ(state.live.minBlock, 2) << "only Turn Play raises the lower bound";

    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::Player);
    EXPECT_EQ(outcome.moves, 2);
    EXPECT_TRUE(state.live.cells.empty());
}

TEST(TakeOutBlock, BlocksGoInAndComeOutWithoutTheLiveCells) {
    // Turn Play's first turn takes exactly two squares: the pair is legal, the three and the lone
    // square are not.
    GameState state = StateWithBoard(GameType::TurnPlay, {"1122234"});
    const struct {
        int cell;
        std::vector<std::int32_t> block;
    } cases[] = {
        {Cell(14, 1), {Cell(14, 0), Cell(14, 1)}},
        {Cell(14, 3), {}},
        {Cell(14, 6), {}},
    };
    for (const auto& c : cases) {
        // LegalBlockAt gives an empty block for a size that the turn does not allow. The cells are
        // sorted here, so the test does not depend on the order of the fill.
        std::vector<std::int32_t> block = LegalBlockAt(state, c.cell, state.live.board[c.cell]);
        std::sort(block.begin(), block.end());
        EXPECT_EQ(block, c.block) << c.cell;
        EXPECT_TRUE(state.live.cells.empty()) << c.cell;
    }

    EXPECT_FALSE(TakeOutBlock(state, {Cell(14, 6)}, nullptr));
    EXPECT_TRUE(state.history.empty());
    // This form takes the block as an argument and leaves live.cells empty, unlike the
    // one-argument form, which reads its block from there.
    ASSERT_TRUE(TakeOutBlock(state, LegalBlockAt(state, Cell(14, 0), 1), nullptr));
    EXPECT_EQ(state.live.board, BoardFromRows({"22234"}));
    EXPECT_EQ(state.playerScore, BlockPoints(2, GameType::TurnPlay));
    EXPECT_TRUE(state.live.cells.empty());
}

// Ten columns of two vertical pairs each: twenty take-outs of two squares clear the board when each
// starts from the bottom left.
std::vector<std::string> TwentyPairs() {
    std::string top, bottom;
    for (int column = 0; column < 10; ++column) {
        // Neighbouring columns alternate between 3 and 4 above and between 1 and 2 below, so no
        // pair joins one beside it and the blocks stay at two squares.
        top += static_cast<char>('3' + column % 2);
        bottom += static_cast<char>('1' + column % 2);
    }
    return {top, top, bottom, bottom};
}

TEST(Remover, ClearingTheBoardEarnsABonusShrinkingWithEveryTakeOut) {
    GameState state = StateWithBoard(GameType::Remover, TwentyPairs());
    for (int move = 0; move < 20; ++move) {
        // A cleared lower pair lets the upper one fall, and an emptied column lets the next move
        // in, so the bottom left has a pair again each time.
        ASSERT_TRUE(Take(state, Cell(14, 0))) << move;
        if (move < 19) {
            ASSERT_EQ(FinishMove(state).next, NextMove::Player);
        }
    }
    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::GameOver);
    EXPECT_TRUE(outcome.celebrate);
    // 4000 for the squares and 50000 - 10000 for the bonus make 44000.
    EXPECT_EQ(state.playerScore, 20 * 200 + 50000 - 20 * 500);
}

// The last take-out of a game that earns no bonus: the Remover with a square left, the Collector
// with the board cleared.
TEST(FinishMove, NoBonusAtTheEndUnlessTheRemoverClearsTheBoard) {
    struct Case {
        const char* name;
        GameType gameType;
        std::string row;
        int32_t score;
    };
    const Case cases[] = {
        {"Remover, a square remains", GameType::Remover, "112", 200},
        {"Collector, the board cleared", GameType::Collector, "11", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameState state = StateWithBoard(c.gameType, {c.row});
        // "112" loses its pair for 200 points and keeps a lone 2, "11" leaves nothing, and both
        // games end there.
        ASSERT_TRUE(Take(state, Cell(14, 0)));
        const MoveOutcome outcome = FinishMove(state);
        EXPECT_EQ(outcome.next, NextMove::GameOver);
        EXPECT_FALSE(outcome.celebrate);
        EXPECT_EQ(state.playerScore, c.score);
    }
}

TEST(Remover, BonusCountsOnlyTheTakeOutsOfTheFinalLine) {
    GameState state = StateWithBoard(GameType::Remover, {"1122"});
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    EXPECT_EQ(state.playerScore, 200);
    ASSERT_TRUE(Undo(state));
    EXPECT_EQ(state.playerScore, 0);
    EXPECT_EQ(state.live.board, BoardFromRows({"1122"}));
    EXPECT_EQ(state.colourCounts, CountColours(state.live.board));

    ASSERT_TRUE(Take(state, Cell(14, 2)));
    ASSERT_EQ(FinishMove(state).next, NextMove::Player);
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    // Three take-outs were made, but the undone one no longer counts, so the bonus loses 2 * 500
    // and the score becomes 400 + 49000 = 49400.
    EXPECT_EQ(state.history.size(), 2u);
    EXPECT_EQ(FinishMove(state).next, NextMove::GameOver);
    EXPECT_EQ(state.playerScore, 400 + 50000 - 2 * 500);
}

TEST(UndoRedo, WalksTheRecordedLine) {
    GameState state = StateWithBoard(GameType::Collector, {"11223344"});
    std::vector<Board> boards = {state.live.board};
    std::vector<int> scores = {0};
    // The next pair slides to the left edge after each take-out, so the same cell takes the 1s,
    // the 2s and the 3s, for scores of 0, 2, 4 and 6. The 4s remain.
    for (const int cell : {Cell(14, 0), Cell(14, 0), Cell(14, 0)}) {
        ASSERT_TRUE(Take(state, cell));
        boards.push_back(state.live.board);
        scores.push_back(state.playerScore);
    }
    // Each step with the position it leaves (an index into boards and scores) and whether it moved.
    struct Step {
        const char* name;
        bool (*step)(GameState&);
        int position;
        bool moved;
    };
    const Step steps[] = {
        {"undo the third", Undo, 2, true},
        {"undo the second", Undo, 1, true},
        {"redo the second", Redo, 2, true},
        {"redo the third", Redo, 3, true},
        {"redo past the end", Redo, 3, false},
        {"undo the third again", Undo, 2, true},
        {"undo the second again", Undo, 1, true},
        {"undo the first", Undo, 0, true},
        // At the start of the line undo only restores the first scores.
        {"undo at the start", Undo, 0, true},
        {"redo the first", Redo, 1, true},
        {"redo the second", Redo, 2, true},
        {"redo the third", Redo, 3, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.step(state), s.moved);
        EXPECT_EQ(state.live.board, boards[s.position]);
        EXPECT_EQ(state.playerScore, scores[s.position]);
        EXPECT_EQ(state.historyPos, s.position);
        EXPECT_EQ(state.colourCounts, CountColours(state.live.board));
        EXPECT_TRUE(state.live.cells.empty());
    }

    // A take-out after a single undo drops the position that was ahead of it.
    ASSERT_TRUE(Undo(state));
    // From place 2 the new take-out leads to place 3 again; the old third position is replaced, so
    // there is nothing left to redo.
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    EXPECT_EQ(state.historyPos, 3);
    EXPECT_EQ(state.history.size(), 3u);
    EXPECT_FALSE(Redo(state));

    GameState fresh = StateWithBoard(GameType::Collector, {"11"});
    // With nothing recorded yet an undo reports false, unlike the undo at the start of a recorded
    // line above.
    EXPECT_FALSE(Undo(fresh));
    EXPECT_FALSE(Redo(fresh));
}

TEST(UndoRedo, RedoAfterTheGameEndsBringsBackTheFinalScore) {
    // The Remover bonus is part of the final position's score and comes back with it.
    GameState state = StateWithBoard(GameType::Remover, {"1122"});
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    ASSERT_EQ(FinishMove(state).next, NextMove::Player);
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    // The bonus is added by FinishMove, after the take-out; the redo below runs without a
    // FinishMove and must still bring back 49400.
    ASSERT_EQ(FinishMove(state).next, NextMove::GameOver);
    const int final = state.playerScore;
    EXPECT_EQ(final, 400 + 50000 - 2 * 500);
    ASSERT_TRUE(Undo(state));
    EXPECT_EQ(state.playerScore, 200);
    ASSERT_TRUE(Redo(state));
    EXPECT_EQ(state.playerScore, final);
    EXPECT_EQ(state.historyPos, 2);
    EXPECT_EQ(CountColours(state.live.board), (std::array<std::int32_t, colourCount>{}));
}

TEST(UndoRedo, UndoDoesNothingInTurnPlay) {
    GameState state = StateWithBoard(GameType::TurnPlay, {"1122"});
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    const Board after = state.live.board;
    EXPECT_FALSE(Undo(state));
    EXPECT_EQ(state.live.board, after);
    EXPECT_EQ(state.playerScore, 2);
}

TEST(RestorePosition, EmptiesCellsThatHoldNoColour) {
    GameState state;
    Node stored = NodeFromRows({"12"}, 3, 7);
    // 9 and -1 are no colours, so both cells must come back empty, and neither may show up in the
    // colour counts.
    stored.board[0] = 9;
    stored.board[1] = -1;
    stored.cells = {1};
    stored.score = 5;
    state.live.children.resize(1);
    RestorePosition(state, stored);
    EXPECT_EQ(state.live.board, BoardFromRows({"12"}));
    EXPECT_EQ(state.live.minBlock, 3);
    EXPECT_EQ(state.live.maxBlock, 7);
    EXPECT_EQ(state.live.score, 5);
    EXPECT_TRUE(state.live.cells.empty());
    EXPECT_TRUE(state.live.children.empty());
    EXPECT_EQ(state.colourCounts, (std::array<std::int32_t, 5>{1, 1, 0, 0, 0}));
}

TEST(TurnPlay, OnePairEndsThePlayersFirstTurn) {
    GameState state = StateWithBoard(GameType::TurnPlay, {"112233"});
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    // The pair raises the lower bound to 3, above the upper bound of 2, so no further block is
    // legal and FinishMove passes the turn.
    EXPECT_EQ(state.live.minBlock, 3);
    EXPECT_EQ(state.live.maxBlock, 2);
    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::Computer);
    EXPECT_EQ(outcome.moves, 2);
    EXPECT_FALSE(state.playerTurn);
    EXPECT_EQ(state.turnCount, 1);
    EXPECT_EQ(state.live.minBlock, 2);
    EXPECT_EQ(state.live.maxBlock, 2);
}

TEST(TurnPlay, ATieAtTheEndDoublesThePlayersScore) {
    GameState state = StateWithBoard(GameType::TurnPlay, {"1122"});
    ASSERT_TRUE(Take(state, Cell(14, 0)));
    ASSERT_EQ(FinishMove(state).next, NextMove::Computer);
    ChooseComputerBlock(state);
    EXPECT_EQ(state.live.cells, (std::vector<std::int32_t>{Cell(14, 0), Cell(14, 1)}));
    ASSERT_TRUE(TakeOutBlock(state));
    EXPECT_EQ(state.computerScore, 2);
    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::GameOver);
    EXPECT_TRUE(outcome.celebrate);
    // A player who is level or ahead gets the computer's points added: 2 + 2 = 4, while the
    // computer keeps its 2.
    EXPECT_EQ(state.playerScore, 4);
    EXPECT_EQ(state.computerScore, 2);
    EXPECT_TRUE(state.playerTurn);
}

TEST(TurnPlay, AComputerWinLeavesBothScores) {
    // Neither side has a block on this board, so FinishMove ends the game at once. With 5 against
    // 9 nothing is added.
    GameState state = StateWithBoard(GameType::TurnPlay, {"12"});
    state.playerScore = 5;
    state.computerScore = 9;
    state.playerTurn = false;
    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::GameOver);
    EXPECT_FALSE(outcome.celebrate);
    EXPECT_EQ(state.playerScore, 5);
    EXPECT_EQ(state.computerScore, 9);
    EXPECT_TRUE(state.playerTurn);
}

TEST(TurnPlay, ASideWithoutBlocksPassesStraightBack) {
    // The player has no pair left for the next turn, but the computer has: the game goes on.
    GameState state = StateWithBoard(GameType::TurnPlay, {"1", "1", "2", "2"});
    state.playerTurn = false;
    state.turnCount = 1;
    // A lower bound of 3 over the first turns' upper bound of 2 ends the computer's turn. Turn 2
    // then allows the player up to 2 / 2 + 2 = 3 squares.
    state.live.minBlock = 3;
    const MoveOutcome outcome = FinishMove(state);
    EXPECT_EQ(outcome.next, NextMove::Player);
    EXPECT_EQ(state.turnCount, 2);
    EXPECT_EQ(state.live.maxBlock, 3);
    EXPECT_EQ(outcome.moves, 2);
}

// A whole game played with random legal blocks, checking the invariants after every take-out.
class RandomGame {
  public:
    // The shared source is seeded from the game's own generator before NewGame runs, so whatever a
    // deal draws from it follows from the seed.
    RandomGame(GameType gameType, std::uint32_t seed) : random(seed) {
        state.gameType = gameType;
        SetRandomState(random());
        NewGame(state);
    }

    void Play() {
        for (int step = 0; step < 1000; ++step) {
            const NextMove next = Step();
            if (next == NextMove::GameOver) return CheckEnd();
        }
        // FAIL returns from the function and so needs one that returns void; Step, which returns a
        // value, uses ADD_FAILURE and ends the game itself.
        FAIL() << "the game did not end";
    }

  private:
    // Makes one take-out, or one undo or redo, and checks the state before it, between
    // TakeOutBlock and FinishMove, and after. Play calls it until it returns GameOver.
    NextMove Step() {
        Node& live = state.live;
        const auto blocks = LegalBlocks(live.board, live.minBlock, live.maxBlock);
        // FinishMove must hand the turn to a side that can move or end the game, so an empty list
        // here is an error and not a normal end.
        if (blocks.empty()) {
            ADD_FAILURE() << "the side to move has no legal block\n" << BoardText(live.board);
            return NextMove::GameOver;
        }
        if (state.gameType == GameType::TurnPlay) {
            // The upper bound grows once both sides have had a turn: 2 in turns 0 and 1, 3 in
            // turns 2 and 3.
            EXPECT_EQ(live.maxBlock, state.turnCount / 2 + 2);
            EXPECT_EQ(state.playerTurn, state.turnCount % 2 == 0);
        }
        if (state.gameType == GameType::TurnPlay && !state.playerTurn) {
            ChooseComputerBlock(state);
            const std::vector<std::int32_t> chosen = live.cells;
            EXPECT_TRUE(std::any_of(blocks.begin(), blocks.end(), [&](auto block) {
                std::sort(block.begin(), block.end());
                return block == chosen;
            })) << "the computer's block is not a legal block";
        } else {
            if (state.gameType != GameType::TurnPlay && random() % 8 == 0) return UndoOrRedo();
            live.cells = blocks[random() % blocks.size()];
        }

        // These are read before the take-out, since TakeOutBlock can raise minBlock and FinishMove
        // can change the side and the turn.
        const int size = static_cast<int>(live.cells.size());
        const int bound = live.minBlock;
        const bool playerMoved = state.playerTurn;
        const int turn = state.turnCount;
        if (!TakeOutBlock(state)) {
            ADD_FAILURE() << "a legal block was refused";
            return NextMove::GameOver;
        }
        EXPECT_GE(size, 2);
        if (state.gameType == GameType::TurnPlay) {
            // Within one turn a block must be larger than the last; the first block of a new turn
            // may be a pair again.
            EXPECT_GE(size, turn == lastTurn ? lastSize + 1 : 2)
                << "each block of a turn is larger";
            EXPECT_GE(size, bound);
            EXPECT_EQ(live.minBlock, size + 1);
            lastTurn = turn;
            lastSize = size;
        }
        const int points = BlockPoints(size, state.gameType);
        if (playerMoved) {
            // historyPos already counts this take-out, so the cut drops the points of undone ones:
            // after three take-outs and two undos it is 2 here, one entry stays and the new one
            // follows. Entries that resize adds are 0 and leave the sums alone.
            playerLine.resize(state.historyPos - 1);
            playerLine.push_back(points);
        } else {
            computerPoints += points;
        }
        CheckPosition();
        const MoveOutcome outcome = FinishMove(state);
        EXPECT_EQ(outcome.moves, outcome.next == NextMove::GameOver ? 0 : CountMoves(live));
        // At the end FinishMove may have added a bonus or the computer's points, so CheckEnd
        // judges that score instead.
        if (outcome.next != NextMove::GameOver) CheckScores();
        return outcome.next;
    }

    // Undo and Redo may find nothing to do, so their results are not checked. The game types that
    // come here have no computer side, so the player is next again.
    NextMove UndoOrRedo() {
        if (random() % 2 == 0) {
            Undo(state);
        } else {
            Redo(state);
        }
        CheckPosition();
        CheckScores();
        return NextMove::Player;
    }

    void CheckPosition() {
        EXPECT_TRUE(IsSettled(state.live.board));
        EXPECT_EQ(state.colourCounts, CountColours(state.live.board));
    }

    // Adds the points up to historyPos; those after it belong to undone take-outs and stay for a
    // redo.
    int LineScore() const {
        return std::accumulate(playerLine.begin(), playerLine.begin() + state.historyPos, 0);
    }

    void CheckScores() {
        if (state.gameType == GameType::TurnPlay) {
            EXPECT_EQ(state.playerScore, std::accumulate(playerLine.begin(), playerLine.end(), 0));
            EXPECT_EQ(state.computerScore, computerPoints);
        } else {
            EXPECT_EQ(state.playerScore, LineScore());
            EXPECT_EQ(state.computerScore, 0);
        }
    }

    void CheckEnd() {
        const int squares =
            std::accumulate(state.colourCounts.begin(), state.colourCounts.end(), 0);
        EXPECT_TRUE(
            LegalBlocks(state.live.board, state.live.minBlock, state.live.maxBlock).empty());
        EXPECT_TRUE(state.playerTurn);
        if (state.gameType == GameType::TurnPlay) {
            const int player = std::accumulate(playerLine.begin(), playerLine.end(), 0);
            EXPECT_EQ(state.playerScore,
                      player >= computerPoints ? player + computerPoints : player);
            EXPECT_EQ(state.computerScore, computerPoints);
        } else {
            // The bonus needs an empty board and shrinks by 500 a take-out, so a game of 20 would
            // earn 40000.
            const int bonus = state.gameType == GameType::Remover && squares == 0
                                  ? 50000 - 500 * state.historyPos
                                  : 0;
            EXPECT_EQ(state.playerScore, LineScore() + bonus);
        }
    }

    std::mt19937 random;
    GameState state;
    std::vector<int> playerLine; // the points of each player take-out on the current line
    int computerPoints = 0;
    // -1 matches no turn, so lastSize is not used before the first block of the game has set it.
    int lastTurn = -1;
    int lastSize = 0;
};

TEST(RandomGames, EveryPositionKeepsTheInvariants) {
    const auto seed = static_cast<std::uint32_t>(TestSeed());
    std::mt19937 seeds(seed);
    for (const GameType gameType : {GameType::Collector, GameType::Remover, GameType::TurnPlay}) {
        for (int game = 0; game < 40; ++game) {
            // Each game's seed comes from one generator, so the test's seed settles them all.
            const std::uint32_t gameSeed = seeds();
            SCOPED_TRACE(testing::Message() << GameTypeName(gameType) << " game " << game);
            RandomGame(gameType, gameSeed).Play();
            if (HasFailure()) return;
        }
    }
}

} // namespace
