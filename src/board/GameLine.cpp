// GameLine: the text form of a line of play and its replay through the rules.
#include "GameLine.h"

#include "BoardNumber.h"
#include "Rules.h"

namespace {

// Marks a sentence for the catalogues of the results service's pages, which translate it where
// they show it; the board library itself shows no text.
constexpr const char* TrMark(const char* english) {
    return english;
}

// One to `longest` digits 0-9 and nothing else.
bool ReadDigits(std::string_view text, std::size_t longest, std::int64_t& value) {
    // The length limit is tested before any arithmetic, so the sum cannot overflow: nine digits
    // give at most 999999999. A sign or a space is refused, while leading zeros pass, so "007"
    // reads as 7.
    if (text.empty() || text.size() > longest) return false;
    std::int64_t read = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        read = read * 10 + (c - '0');
    }
    // Written only once every character has passed, so a refused text leaves the caller's value
    // alone.
    value = read;
    return true;
}

} // namespace

// The game type is not among the fields, so whoever stores this text has to keep the type beside
// it.
std::string GameLine::FieldsText() const {
    return std::to_string(board) + '\t' + std::to_string(hints) + '\t' + MovesText(moves);
}

bool GameLine::ReadFields(std::string_view boardText, std::string_view hintsText,
                          std::string_view movesText) {
    // The fields are read into locals first, so that a bad third field cannot leave the line half
    // changed.
    std::int64_t readBoard = 0, readHints = 0;
    std::vector<std::int32_t> readMoves;
    if (!ReadDigits(boardText, 9, readBoard) || !ReadDigits(hintsText, 4, readHints) ||
        !ParseMoves(movesText, readMoves))
        return false;
    board = static_cast<std::uint32_t>(readBoard);
    hints = static_cast<std::int32_t>(readHints);
    moves = std::move(readMoves);
    return true;
}

std::string GameLine::MovesText(const std::vector<std::int32_t>& moves) {
    std::string text;
    text.reserve(moves.size() * 2);
    for (const std::int32_t cell : moves) {
        // A cell outside the board is written as cell 0, "aa", because the sums below would
        // otherwise give characters outside the letters a-o.
        const int safe = cell >= 0 && cell < boardCells ? cell : 0;
        // With 15 columns, cell 37 is column 7 and row 2, which gives "hc".
        text += static_cast<char>('a' + safe % boardColumns);
        text += static_cast<char>('a' + safe / boardColumns);
    }
    return text;
}

bool GameLine::ParseMoves(std::string_view text, std::vector<std::int32_t>& moves) {
    // An odd length has to be refused before the loop, which reads two letters at a time. Empty
    // text passes and gives a line without take-outs.
    if (text.size() % 2 != 0 || text.size() / 2 > longestLine) return false;
    std::vector<std::int32_t> read;
    read.reserve(text.size() / 2);
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int column = text[i] - 'a';
        const int row = text[i + 1] - 'a';
        if (column < 0 || column >= boardColumns || row < 0 || row >= boardRows) return false;
        read.push_back(row * boardColumns + column);
    }
    moves = std::move(read);
    return true;
}

// Replays the line on a fresh GameState, so the line itself stays unchanged. The first rule broken
// sets the status and ends the replay; scores and canonical form are filled in only for a line
// that passes.
GameLine::Outcome GameLine::Check() const {
    Outcome outcome;
    if (board >= boardNumberLimit) {
        outcome.status = Replay::badBoard;
        return outcome;
    }
    if (moves.size() > longestLine) {
        outcome.status = Replay::tooLong;
        return outcome;
    }
    GameState state;
    // Set before NewGame, because StartGame takes the largest allowed block from the game type.
    state.gameType = gameType;
    NewGame(state, board);
    Node& live = state.live;
    // A board without a legal block at the start ends the game before any take-out.
    NextMove next = CountMoves(live) > 0 ? NextMove::Player : FinishMove(state).next;
    for (const std::int32_t cell : moves) {
        // Tested before the cell, so a surplus take-out is reported as such even if its cell is
        // also bad.
        if (next == NextMove::GameOver) {
            outcome.status = Replay::afterGameOver;
            return outcome;
        }
        // The range tests come first because they guard the index into the board.
        if (cell < 0 || cell >= boardCells || live.board[cell] == 0) {
            outcome.status = Replay::badCell;
            return outcome;
        }
        // The search leaves its block sorted, so the line must name a computer's block by its
        // smallest cell. A player's take-out may name any cell of the block.
        if (next == NextMove::Computer) {
            ChooseComputerBlock(state);
            if (live.cells.empty() || live.cells.front() != cell) {
                outcome.status = Replay::wrongComputer;
                return outcome;
            }
        } else {
            // The previous take-out leaves its cells here, and they must not be counted into the
            // new block.
            live.cells.clear();
            ClearVisitMarks();
            FloodFill(live, cell, live.board[cell], 1);
        }
        if (!TakeOutBlock(state)) {
            outcome.status = Replay::illegalMove;
            return outcome;
        }
        // Needed after every take-out: it passes the turn, adds the closing points and tells who
        // makes the next one.
        next = FinishMove(state).next;
    }
    if (next != NextMove::GameOver) {
        outcome.status = Replay::notFinished;
        return outcome;
    }
    outcome.status = Replay::ok;
    // FinishMove has already added any bonus or transfer by now. The moves recorded by
    // TakeOutBlock are smallest cells, so two lines that name different cells of the same blocks
    // get one canonical form.
    outcome.playerScore = state.playerScore;
    outcome.computerScore = state.computerScore;
    outcome.canonical = state.moves;
    return outcome;
}

// The computer's take-outs are replayed from their cells like the player's, without running its
// search.
GameLine::Step GameLine::StepAt(std::size_t taken) const {
    GameState state;
    state.gameType = gameType;
    NewGame(state, board < boardNumberLimit ? board : 0);
    Node& live = state.live;
    // Leaves the block in live.cells, or no cells when there is none. A lone square also counts as
    // found here; TakeOutBlock checks the size.
    const auto blockAt = [&live](std::int32_t cell) {
        live.cells.clear();
        if (cell < 0 || cell >= boardCells || live.board[cell] == 0) return false;
        ClearVisitMarks();
        FloodFill(live, cell, live.board[cell], 1);
        return true;
    };
    Step step;
    for (std::size_t i = 0; i < taken && i < moves.size(); ++i) {
        if (!blockAt(moves[i]) || !TakeOutBlock(state)) break;
        FinishMove(state);
        ++step.taken;
    }
    // Uses the count really replayed, not `taken`, which may be larger than the line.
    if (step.taken < moves.size() && blockAt(moves[step.taken])) step.nextBlock = live.cells;
    step.board = live.board;
    step.playerScore = state.playerScore;
    step.computerScore = state.computerScore;
    return step;
}

const char* GameLine::Describe(Replay status) {
    switch (status) {
    case Replay::ok:
        return TrMark("The line of play was replayed and gives this score.");
    case Replay::badBoard:
        return TrMark("The board number is out of range.");
    case Replay::tooLong:
        return TrMark("The line has more take-outs than any game.");
    case Replay::badCell:
        return TrMark("A take-out names a cell outside the board or an empty one.");
    case Replay::illegalMove:
        return TrMark("A take-out is not allowed where it stands.");
    case Replay::wrongComputer:
        return TrMark("A take-out of the computer is not the one it makes.");
    case Replay::afterGameOver:
        return TrMark("A take-out follows the end of the game.");
    case Replay::notFinished:
        return TrMark("The line stops before the game ends.");
    }
    // Reached only by a value outside the enumeration, since each named status returns above.
    return TrMark("The line of play could not be checked.");
}
