// GameLine, one finished game as the service can check it: game type, board number, hints used
// and one cell of each take-out in order; its text form and its replay by the rules.
#pragma once

#include "Cubes.h"
#include "GameType.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class GameLine {
  public:
    // The most take-outs a game can have: every block has two squares or more.
    static constexpr std::size_t longestLine = 112;

    enum class Replay {
        ok,
        badBoard,      // a board number of ten digits or more
        tooLong,       // more take-outs than any game has
        badCell,       // a cell outside the board, or an empty one
        illegalMove,   // a lone square, or a block outside the turn's bounds
        wrongComputer, // a computer's take-out that its search does not choose
        afterGameOver, // a take-out after the game ended
        notFinished,   // the line stops before the game ends
    };

    struct Outcome {
        Replay status = Replay::notFinished;
        std::int32_t playerScore = 0;   // the final score of the player (bonus and transfer in)
        std::int32_t computerScore = 0; // Turn Play only
        std::vector<std::int32_t> canonical; // each take-out's smallest cell: the line's one form
    };

    GameType gameType = GameType::Collector;
    std::uint32_t board = 0;
    std::int32_t hints = 0;
    std::vector<std::int32_t> moves; // cell indices, row * 15 + column, row 0 at the top

    // The line's three fields as the payload and lines.dat write them: board TAB hints TAB
    // take-outs, the numbers in plain decimal.
    std::string FieldsText() const;
    // Reads the three fields: a board of one to nine digits, hints of one to four, take-outs as
    // ParseMoves reads them; false, changing nothing, for anything else.
    bool ReadFields(std::string_view boardText, std::string_view hintsText,
                    std::string_view movesText);

    // Two letters a-o a take-out: its column, then its row (a the top row).
    static std::string MovesText(const std::vector<std::int32_t>& moves);
    // Reads MovesText; false for an odd length, a letter outside a-o or more than longestLine.
    static bool ParseMoves(std::string_view text, std::vector<std::int32_t>& moves);

    // Plays the line from the numbered board by the rules of the game type: each take-out must be
    // legal where it stands, the computer's the one its search chooses from the game's stream, and
    // the line must end the game.
    Outcome Check() const;

    // The position after the first `taken` take-outs of a line already checked, for showing it
    // step by step: the board, the block the next take-out removes (empty at the end) and both
    // scores so far. Stops early at a take-out that is not a block.
    struct Step {
        Board board{};
        std::vector<std::int32_t> nextBlock;
        std::int32_t playerScore = 0;
        std::int32_t computerScore = 0;
        std::size_t taken = 0; // how many take-outs the position is after
    };
    Step StepAt(std::size_t taken) const;

    // A short English sentence for the outcome, for a refusal page.
    static const char* Describe(Replay status);
};
