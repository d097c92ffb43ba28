// The rules of the three game types over one game-state record: points, block bounds, turns, game
// over, undo and redo. The game window holds one GameState and calls these; so do the tests.
#pragma once

#include "Cubes.h"
#include "GameType.h"
#include "RandomSource.h"

#include <array>
#include <cstdint>
#include <vector>

// The upper block bound of Collector and Remover: a stored number that no board can reach.
constexpr std::int32_t unboundedBlock = 100000;

// The Remover bonus for clearing the whole board: clearBonus less clearBonusPerMove for each
// take-out of the line that cleared it.
constexpr std::int32_t clearBonus = 50000;
constexpr std::int32_t clearBonusPerMove = 500;

// The points of a block of n squares: n * 100 in Remover, n * n * n / 3 (truncated) otherwise.
int BlockPoints(int n, GameType gameType);

// The two score labels that go with a game type (its name, the game-type button's caption, is
// GameTypeName).
const char* FirstScoreLabel(GameType gameType);
const char* SecondScoreLabel(GameType gameType);

struct GameState {
    GameType gameType = GameType::Collector;
    std::uint32_t boardNumber = 0; // the board the game started on (BoardNumber.h)
    RandomSource random; // the game's own stream: the board's fill, then the computer's draws
    Node live;           // the position on the board
    std::int32_t playerScore = 0;
    std::int32_t computerScore = 0;
    bool playerTurn = true;                               // false only during the computer's turn
    std::int32_t turnCount = 0;                           // finished turns in Turn Play
    std::array<std::int32_t, colourCount> colourCounts{}; // squares left of each colour
    // The live node before each take-out of the line; after an undo also the latest position, so
    // that redo reaches every position that undo left.
    std::vector<Node> history;
    std::vector<std::int32_t> playerScoreHistory; // playerScore with each history entry
    std::vector<std::int32_t> computerScoreHistory;
    std::int32_t historyPos = 0; // take-outs behind the position on this line
    // The smallest cell of each take-out's block, in order, computer's included; the first
    // historyPos of them are the line that was played to the position, the rest can be redone.
    std::vector<std::int32_t> moves;
};

// Fills the board of the number (FillNumberedBoard, which seeds the game's stream), counts its
// colours and starts a game on it.
void NewGame(GameState& state, std::uint32_t boardNumber);
// The same on a board number drawn from the process-wide source.
void NewGame(GameState& state);

// The cells of one take-out of the line played so far: state.moves up to historyPos.
std::vector<std::int32_t> PlayedLine(const GameState& state);

// Starts a game on the board as it stands (colourCounts are left to the caller): bounds, scores,
// turns and history back to their start values.
void StartGame(GameState& state);

// Takes out the block held in live.cells when its size is legal: records the position for undo,
// credits the mover, raises minBlock in Turn Play, lowers colourCounts and settles the board (cells
// stay as the sorted list of removed cells). Returns false, changing nothing, for an illegal size.
// With settle, how every square moved is written there, for the window to play back.
bool TakeOutBlock(GameState& state, Settle* settle = nullptr);
// The same for a block given as its cells; live.cells is left empty either way.
bool TakeOutBlock(GameState& state, const std::vector<std::int32_t>& block, Settle* settle);

// The block of the live board that holds cell, of the given colour (1 ... 5), when its size is
// legal for the side to move; empty otherwise. Leaves live.cells empty and the visit marks clear.
std::vector<std::int32_t> LegalBlockAt(GameState& state, int cell, int colour);

enum class NextMove { Player, Computer, GameOver };

struct MoveOutcome {
    NextMove next;
    int moves;      // legal blocks for the side to move; 0 at game over
    bool celebrate; // game over with an empty Remover board, or a Turn Play win or draw
};

// The rules once a take-out has settled: continue, change turns or end the game (with the Remover
// board-clear bonus, or the Turn Play transfer of points). Leaves live.cells empty.
MoveOutcome FinishMove(GameState& state);

// The computer's choice for the rest of its turn, stored in live.cells; ties are broken by the
// game's own stream.
void ChooseComputerBlock(GameState& state);
// The same choice returned as the block's cells, leaving live.cells empty.
std::vector<std::int32_t> ComputerBlock(GameState& state);

// Undo and redo along the recorded line of play; false when nothing changed. Redo reaches every
// position that undo left, up to the latest one, until a take-out starts a new line. Undo does
// nothing in Turn Play.
bool Undo(GameState& state);
bool Redo(GameState& state);

// Makes `stored` the live position: board, score, depth and bounds, no cells, no children; any cell
// value outside 1 ... 5 becomes empty; colourCounts are counted again.
void RestorePosition(GameState& state, const Node& stored);
