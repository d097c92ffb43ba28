// A helper of the results service's browser and end-to-end checks. Every result is a whole game of
// the type on a board drawn from a seed, with its line of play. It prints the path and query the
// game publishes for it (the game's own encoder) or its score, seeds of games with distinct scores
// best first, writes a sealed table.dat and lines.dat that hold one result as the game's result
// window would, prints a whole game on a numbered board as the clicks that play it, or prints the
// board of the day of a date.
//   results_fixture path SEED TYPE NAME
//   results_fixture score SEED TYPE
//   results_fixture ranked TYPE COUNT     (COUNT lines "SEED SCORE", best first, scores distinct)
//   results_fixture table FOLDER SEED TYPE NAME   (prints the score)
//   results_fixture clicks BOARD TYPE    (the final score, then "x y" in the game window's client
//                                         area for each take-out, largest block first)
//   results_fixture daily YEAR MONTH DAY
#include "BoardNumber.h"
#include "HonestGames.h"
#include "FileKey.h"
#include "ResultsPayload.h"
#include "Rules.h"
#include "TGameLines.h"
#include "TScoresTable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A whole game on the board that always takes the largest legal block (the computer its own in
// Turn Play), printed as the centre of each block's smallest cell. Only the player's take-outs
// are clicks; the computer's are skipped.
int PrintClicks(std::uint32_t board, GameType gameType) {
    std::string clicks;
    const GameState state = PlayedGameBy(
        gameType, board, [&clicks](const std::vector<std::vector<std::int32_t>>& blocks) {
            std::size_t largest = 0;
            for (std::size_t i = 1; i < blocks.size(); ++i)
                if (blocks[i].size() > blocks[largest].size()) largest = i;
            const std::int32_t cell =
                *std::min_element(blocks[largest].begin(), blocks[largest].end());
            clicks += std::to_string(cell % boardColumns * 32 + 16) + " " +
                      std::to_string(cell / boardColumns * 32 + 16) + "\n";
            return blocks[largest];
        });
    std::printf("%d\n%s", state.playerScore, clicks.c_str());
    return 0;
}

std::uint32_t Seed(const char* text) {
    return static_cast<std::uint32_t>(std::strtoul(text, nullptr, 10));
}

// The game type named by its text, "1", "2" or "3"; Collector for anything else, which the usage
// line below never offers.
GameType Type(const char* text) {
    return GameTypeOfText(text).value_or(GameType::Collector);
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "path" && argc == 5) {
        const HonestResult game = PlayHonest(Type(argv[3]), Seed(argv[2]));
        const std::string address = ResultsPayload::Address(
            ResultsPayload::Text(game.score, Type(argv[3]), argv[4], game.line));
        std::printf("/cgi-bin/gameres.pl?e=%s\n", address.substr(address.find("e=") + 2).c_str());
        return 0;
    }
    if (mode == "score" && argc == 4) {
        std::printf("%d\n", PlayHonest(Type(argv[3]), Seed(argv[2])).score);
        return 0;
    }
    if (mode == "ranked" && argc == 4) {
        for (const auto& [seed, game] : RankedHonest(Type(argv[2]), Seed(argv[3])))
            std::printf("%u %d\n", seed, game.score);
        return 0;
    }
    if (mode == "table" && argc == 6) {
        const HonestResult game = PlayHonest(Type(argv[4]), Seed(argv[3]));
        const std::string folder = argv[2];
        TScoresTable table(BuiltInFileKey());
        const TScoresTableRec record{"2027-1-2", argv[5], Type(argv[4])};
        table.AddRecord(game.score, record);
        TGameLines lines(BuiltInFileKey());
        lines.Add(record, game.score, game.line);
        if (!table.Save(folder + "/table.dat") || !lines.Save(folder + "/lines.dat", table))
            return 1;
        std::printf("%d\n", game.score);
        return 0;
    }
    std::uint32_t board = 0;
    if (mode == "clicks" && argc == 4 && ParseBoardNumber(argv[2], board))
        return PrintClicks(board, Type(argv[3]));
    if (mode == "daily" && argc == 5) {
        std::printf("%u\n",
                    DailyBoardNumber(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
        return 0;
    }
    std::fputs("usage: results_fixture path SEED TYPE NAME | score SEED TYPE | ranked TYPE COUNT | "
               "table FOLDER SEED TYPE NAME | clicks BOARD TYPE | daily YEAR MONTH DAY\n",
               stderr);
    return 2;
}
