// The rules of Collector, Remover and Turn Play over a GameState.
#include "Rules.h"

#include "BoardNumber.h"
#include "Opponent.h"

#include <algorithm>
#include <utility>

namespace {

// Relies on the colour counts matching the board, which TakeOutBlock and RestorePosition maintain.
int SquaresLeft(const GameState& state) {
    int squares = 0;
    for (const auto count : state.colourCounts)
        squares += count;
    return squares;
}

} // namespace

// The division comes last and rounds down: 2 squares give 8 / 3 = 2 points, 3 give 9 and 4 give
// 21. In Remover 3 squares give 300.
int BlockPoints(int n, GameType gameType) {
    if (gameType == GameType::Remover) return n * 100;
    return n * n * n / 3;
}

const char* FirstScoreLabel(GameType gameType) {
    return gameType == GameType::TurnPlay ? "Your Score:" : "Score:";
}

const char* SecondScoreLabel(GameType gameType) {
    return gameType == GameType::TurnPlay ? "Computer's Score:" : "Points for this block:";
}

// The game type must be set before the call, since StartGame reads it. The board, the colour
// counts and the random source are filled first, and StartGame leaves them as they are.
void NewGame(GameState& state, std::uint32_t boardNumber) {
    state.boardNumber = boardNumber;
    FillNumberedBoard(boardNumber, state.live.board, state.colourCounts, state.random);
    StartGame(state);
}

void NewGame(GameState& state) {
    // The remainder keeps the drawn number below the limit.
    NewGame(state, static_cast<std::uint32_t>(Random31()) % boardNumberLimit);
}

std::vector<std::int32_t> PlayedLine(const GameState& state) {
    // After an undo, moves still holds the take-outs that Redo can bring back; historyPos cuts
    // them off. With five made and three undone, the first two are returned.
    const auto played = std::min<std::size_t>(state.moves.size(), state.historyPos);
    return {state.moves.begin(), state.moves.begin() + static_cast<std::ptrdiff_t>(played)};
}

void StartGame(GameState& state) {
    Node& live = state.live;
    live.minBlock = 2;
    // The first turn of Turn Play allows only blocks of two squares; FinishMove widens the range
    // as turns pass.
    live.maxBlock = state.gameType == GameType::TurnPlay ? 2 : unboundedBlock;
    live.score = 0;
    live.depth = 0;
    live.cells.clear();
    ClearChildren(live);
    state.history.clear();
    state.playerScoreHistory.clear();
    state.computerScoreHistory.clear();
    state.historyPos = 0;
    state.moves.clear();
    state.turnCount = 0;
    state.playerTurn = true;
    state.playerScore = 0;
    state.computerScore = 0;
}

// Takes out the block in live.cells. Only its size is checked, so the caller must supply a real
// block; a refusal changes nothing. FinishMove has to follow a success.
bool TakeOutBlock(GameState& state, Settle* settle) {
    Node& live = state.live;
    const int n = static_cast<int>(live.cells.size());
    if (n < live.minBlock || n > live.maxBlock) return false;

    // Positions ahead of an undo are dropped: this take-out starts a new line of play.
    state.history.resize(state.historyPos);
    state.playerScoreHistory.resize(state.historyPos);
    state.computerScoreHistory.resize(state.historyPos);
    // The four lists are cut to the same length so that one index serves them all. With five
    // take-outs made and three undone, each keeps two entries and has three after this take-out.
    state.moves.resize(state.historyPos);
    // Saved before scores and board change, so entry i is the position before take-out i, counted
    // from 0.
    state.history.push_back(live);
    state.playerScoreHistory.push_back(state.playerScore);
    state.computerScoreHistory.push_back(state.computerScore);
    ++state.historyPos;

    const int points = BlockPoints(n, state.gameType);
    if (state.playerTurn) {
        state.playerScore += points;
    } else {
        state.computerScore += points;
    }
    // Sizes must rise within a turn: after a block of 3 squares the next needs at least 4.
    if (state.gameType == GameType::TurnPlay) live.minBlock = n + 1;

    // Counted before the block is removed, because afterwards these cells may hold other squares.
    for (const int cell : live.cells) {
        const int colour = live.board[cell];
        if (colour >= 1 && colour <= colourCount) --state.colourCounts[colour - 1];
    }
    if (settle != nullptr)
        *settle = TakeOutSettle(live);
    else
        TakeOut(live);
    // The take-out sorted the cells: the first is the block's smallest, its name in the line.
    state.moves.push_back(live.cells.empty() ? -1 : live.cells.front());
    return true;
}

// The cells are cleared after a refusal too, so no block stays behind in the live position.
bool TakeOutBlock(GameState& state, const std::vector<std::int32_t>& block, Settle* settle) {
    state.live.cells = block;
    const bool taken = TakeOutBlock(state, settle);
    state.live.cells.clear();
    return taken;
}

// Fills the whole block first and then checks its size, so a block that is too large gives an
// empty result, not a part of itself. live.cells serves as scratch space and ends empty.
std::vector<std::int32_t> LegalBlockAt(GameState& state, int cell, int colour) {
    Node& live = state.live;
    ClearVisitMarks();
    live.cells.clear();
    const int n = FloodFill(live, cell, colour, 1);
    std::vector<std::int32_t> block;
    if (n >= live.minBlock && n <= live.maxBlock) block = live.cells;
    live.cells.clear();
    return block;
}

// Call it once per take-out: it can add points or pass the turn, and a second call after a cleared
// Remover board would add the bonus again.
MoveOutcome FinishMove(GameState& state) {
    Node& live = state.live;
    int moves = CountMoves(live);

    if (state.gameType != GameType::TurnPlay) {
        if (moves > 0) return {NextMove::Player, moves, false};
        // An empty board in Collector does not count as cleared and earns no bonus.
        const bool cleared = state.gameType == GameType::Remover && SquaresLeft(state) == 0;
        // The bonus shrinks with every take-out of the line that cleared the board.
        if (cleared) state.playerScore += clearBonus - clearBonusPerMove * state.historyPos;
        return {NextMove::GameOver, 0, cleared};
    }

    if (moves == 0) {
        // The side to move has no larger block left: the turn passes, with a wider range of sizes.
        ++state.turnCount;
        live.minBlock = 2;
        // The limit rises every second turn, so it runs 2, 2, 3, 3, 4 from the start of the game.
        live.maxBlock = state.turnCount / 2 + 2;
        state.playerTurn = !state.playerTurn;
        moves = CountMoves(live);
    }
    if (moves > 0) return {state.playerTurn ? NextMove::Player : NextMove::Computer, moves, false};

    // Neither side can move. The player wins ties and then takes the computer's points.
    const bool playerWins = state.playerScore >= state.computerScore;
    // At 50 to 50 the player ends with 100 and the computer keeps its 50. If the computer leads,
    // both scores stay.
    if (playerWins) state.playerScore += state.computerScore;
    state.playerTurn = true;
    return {NextMove::GameOver, 0, playerWins};
}

// Leaves the chosen block in live.cells, empty when none is legal. The draw comes from the game's
// own source, so replaying the same take-outs from the same numbered board repeats the computer's
// choices.
void ChooseComputerBlock(GameState& state) {
    Node& live = state.live;
    // The limit lets the search run to the end of the turn: each take-out raises minBlock by one or
    // more.
    ChooseMove(live, live.maxBlock - live.minBlock + 1, state.random);
}

std::vector<std::int32_t> ComputerBlock(GameState& state) {
    ChooseComputerBlock(state);
    std::vector<std::int32_t> block = std::move(state.live.cells);
    // A vector that has been moved from has no promised content, so it is emptied explicitly.
    state.live.cells.clear();
    return block;
}

bool Undo(GameState& state) {
    if (state.gameType == GameType::TurnPlay || state.history.empty()) return false;
    // Leaving the latest position keeps it, so that redo can come back to it.
    if (state.historyPos == static_cast<std::int32_t>(state.history.size())) {
        // After three take-outs history holds three positions and historyPos is 3. This adds the
        // fourth, and the step back below then goes to index 2.
        state.history.push_back(state.live);
        state.history.back().cells.clear();
        ClearChildren(state.history.back());
        state.playerScoreHistory.push_back(state.playerScore);
        state.computerScoreHistory.push_back(state.computerScore);
    }
    if (state.historyPos > 0) {
        --state.historyPos;
        RestorePosition(state, state.history[state.historyPos]);
    }
    // RestorePosition does not touch the scores, so they come from their own lists. The latest
    // entry includes a clearing bonus, so undo removes the bonus and redo returns it.
    state.playerScore = state.playerScoreHistory[state.historyPos];
    state.computerScore = state.computerScoreHistory[state.historyPos];
    return true;
}

bool Redo(GameState& state) {
    // Refuses both when nothing has been undone, where historyPos equals the size, and at the last
    // stored position.
    if (state.historyPos + 1 >= static_cast<std::int32_t>(state.history.size())) return false;
    ++state.historyPos;
    RestorePosition(state, state.history[state.historyPos]);
    state.playerScore = state.playerScoreHistory[state.historyPos];
    state.computerScore = state.computerScoreHistory[state.historyPos];
    return true;
}

// Scores, turn and historyPos are left to the caller.
void RestorePosition(GameState& state, const Node& stored) {
    Node& live = state.live;
    live.score = stored.score;
    live.depth = stored.depth;
    live.minBlock = stored.minBlock;
    live.maxBlock = stored.maxBlock;
    live.cells.clear();
    ClearChildren(live);
    // Stored positions carry no colour counts, so they are rebuilt from the board. A value outside
    // the colours becomes an empty cell and is not counted, which keeps board and counts in
    // agreement.
    state.colourCounts.fill(0);
    for (int cell = 0; cell < boardCells; ++cell) {
        const int colour = stored.board[cell];
        const bool valid = colour >= 1 && colour <= colourCount;
        live.board[cell] = valid ? static_cast<std::int8_t>(colour) : 0;
        if (valid) ++state.colourCounts[colour - 1];
    }
}
