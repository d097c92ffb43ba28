// GameType, the three game types, with the one number and the one text that every file, payload
// and page writes for each, and the name the game shows for it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

// Numbered as state.dat, table.dat, lines.dat, the published results and the results service's
// store write them; the text form is that number's one digit.
enum class GameType : std::int32_t { Collector = 1, Remover = 2, TurnPlay = 3 };

// Every game type in the order of its number, which is also the game-type button's order.
constexpr std::array<GameType, 3> allGameTypes = {GameType::Collector, GameType::Remover,
                                                  GameType::TurnPlay};

// The stored number of a game type, and the type a stored number names (none for any other).
constexpr std::int32_t GameTypeNumber(GameType type) {
    return static_cast<std::int32_t>(type);
}
std::optional<GameType> GameTypeOfNumber(std::int64_t number);

// The text form, "1", "2" or "3", and the type that a text names: one of those three exactly,
// nothing before or after it.
std::string_view GameTypeText(GameType type);
std::optional<GameType> GameTypeOfText(std::string_view text);

// The English name on the game-type button and the scores window's tabs ("Collector", "Remover",
// "Turn Play"), which the translations look up.
const char* GameTypeName(GameType type);

// The type the game-type button switches to: Collector, Remover, Turn Play, then Collector again.
GameType NextGameType(GameType type);
