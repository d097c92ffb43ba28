// Whole games played by the rules on numbered boards, the player's blocks drawn at random and the
// computer's its own, for the suites that publish lines of play the service must accept.
#pragma once

#include "GameLine.h"
#include "Rules.h"

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

// The block the player may take out under each square of the live board, in cell order: a block of
// n squares stands there n times, once for each of its squares.
inline std::vector<std::vector<std::int32_t>> BlocksUnderSquares(GameState& state) {
    std::vector<std::vector<std::int32_t>> blocks;
    for (int cell = 0; cell < boardCells; ++cell) {
        const int colour = state.live.board[cell];
        if (colour == 0) continue;
        std::vector<std::int32_t> block = LegalBlockAt(state, cell, colour);
        if (!block.empty()) blocks.push_back(std::move(block));
    }
    return blocks;
}

// A whole game: the player clicks a random square of a legal block, the computer moves its own way.
// `choose` picks the player's block from BlocksUnderSquares, never given an empty list.
template <typename Choose>
GameState PlayedGameBy(GameType gameType, std::uint32_t board, Choose choose) {
    GameState state;
    state.gameType = gameType;
    NewGame(state, board);
    for (;;) {
        std::vector<std::int32_t> block;
        if (state.playerTurn) {
            const std::vector<std::vector<std::int32_t>> blocks = BlocksUnderSquares(state);
            if (blocks.empty()) break;
            block = choose(blocks);
        } else {
            block = ComputerBlock(state);
        }
        if (!TakeOutBlock(state, block, nullptr) || FinishMove(state).next == NextMove::GameOver)
            break;
    }
    return state;
}

inline GameState PlayedGame(GameType gameType, std::uint32_t board, std::mt19937& random) {
    return PlayedGameBy(gameType, board,
                        [&random](const auto& blocks) { return blocks[random() % blocks.size()]; });
}

inline GameLine LineOf(const GameState& state, std::int32_t hints = 0) {
    GameLine line;
    line.gameType = state.gameType;
    line.board = state.boardNumber;
    line.hints = hints;
    line.moves = PlayedLine(state);
    return line;
}

// A finished game's score and line, as the game publishes them.
struct HonestResult {
    std::int32_t score = 0;
    GameLine line;
};

// A whole game of the type on a board drawn from the seed.
inline HonestResult PlayHonest(GameType gameType, std::uint32_t seed) {
    std::mt19937 random(seed);
    const GameState game = PlayedGame(gameType, random() % 1000000000u, random);
    return {game.playerScore, LineOf(game)};
}

// The games of seeds 1, 2, ... of the type with `count` distinct scores, best first, and their
// seeds.
inline std::vector<std::pair<std::uint32_t, HonestResult>> RankedHonest(GameType gameType,
                                                                        std::size_t count) {
    std::vector<std::pair<std::uint32_t, HonestResult>> games;
    for (std::uint32_t seed = 1; games.size() < count && seed < 10000; ++seed) {
        const HonestResult game = PlayHonest(gameType, seed);
        bool taken = false;
        for (const auto& other : games)
            taken = taken || other.second.score == game.score;
        if (!taken) games.emplace_back(seed, game);
    }
    std::sort(games.begin(), games.end(),
              [](const auto& a, const auto& b) { return a.second.score > b.second.score; });
    return games;
}

// 64 whole games of each type on boards drawn from one fixed seed, for the load benchmarks, which
// publish them under ever new names.
inline std::vector<HonestResult> HonestPool() {
    std::vector<HonestResult> pool;
    std::mt19937 random(20270104);
    for (const GameType type : allGameTypes) {
        for (int i = 0; i < 64; ++i) {
            const GameState game = PlayedGame(type, random() % 1000000000u, random);
            pool.push_back({game.playerScore, LineOf(game)});
        }
    }
    return pool;
}
