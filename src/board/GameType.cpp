// GameType: the numbers, texts and names of the three game types.
#include "GameType.h"

std::optional<GameType> GameTypeOfNumber(std::int64_t number) {
    for (const GameType type : allGameTypes)
        if (number == GameTypeNumber(type)) return type;
    return std::nullopt;
}

std::string_view GameTypeText(GameType type) {
    // The number's own digit, so that the text can never say another number.
    static constexpr std::string_view digits = "0123456789";
    return digits.substr(static_cast<std::size_t>(GameTypeNumber(type)), 1);
}

std::optional<GameType> GameTypeOfText(std::string_view text) {
    for (const GameType type : allGameTypes)
        if (text == GameTypeText(type)) return type;
    return std::nullopt;
}

const char* GameTypeName(GameType type) {
    switch (type) {
    case GameType::Remover:
        return "Remover";
    case GameType::TurnPlay:
        return "Turn Play";
    case GameType::Collector:
        break;
    }
    return "Collector";
}

GameType NextGameType(GameType type) {
    // The button's order is the types' own order, from the last back to the first.
    for (std::size_t i = 0; i + 1 < allGameTypes.size(); ++i)
        if (allGameTypes[i] == type) return allGameTypes[i + 1];
    return allGameTypes.front();
}
