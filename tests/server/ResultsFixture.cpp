// A helper of the results service's browser and end-to-end checks: prints the path and query the
// game publishes for a result (the game's own encoder), writes a sealed table.dat that holds one
// result as the game's result window would, prints a whole game on a numbered board as the
// clicks that play it, or prints the board of the day of a date.
//   results_fixture path SCORE TYPE NAME
//   results_fixture table FILE SCORE TYPE NAME
//   results_fixture clicks BOARD TYPE    (the final score, then "x y" in the game window's client
//                                         area for each take-out, largest block first)
//   results_fixture daily YEAR MONTH DAY
#include "BoardNumber.h"
#include "FileKey.h"
#include "ResultsPayload.h"
#include "Rules.h"
#include "TScoresTable.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A whole game on the board that always takes the largest legal block (the computer its own in
// Turn Play), printed as the centre of each block's smallest cell. Only the player's take-outs
// are clicks; the computer's are skipped.
int PrintClicks(std::uint32_t board, int gameType) {
    GameState state;
    state.gameType = gameType;
    NewGame(state, board);
    std::string clicks;
    for (;;) {
        Node& live = state.live;
        const bool player = state.playerTurn;
        if (player) {
            std::vector<std::int32_t> best;
            for (int cell = 0; cell < boardCells; ++cell) {
                if (live.board[cell] == 0) continue;
                live.cells.clear();
                ClearVisitMarks();
                const int n = FloodFill(live, cell, live.board[cell], 1);
                if (n >= live.minBlock && n <= live.maxBlock && n > static_cast<int>(best.size()))
                    best = live.cells;
            }
            if (best.empty()) break;
            live.cells = best;
        } else {
            ChooseComputerBlock(state);
        }
        if (!TakeOutBlock(state)) break;
        const std::int32_t cell = state.moves.back();
        if (player)
            clicks += std::to_string(cell % boardColumns * 32 + 16) + " " +
                      std::to_string(cell / boardColumns * 32 + 16) + "\n";
        if (FinishMove(state).next == NextMove::GameOver) break;
    }
    std::printf("%d\n%s", state.playerScore, clicks.c_str());
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "path" && argc == 5) {
        const std::string address = ResultsPayload::Address(
            ResultsPayload::Text(static_cast<std::int32_t>(std::atol(argv[2])), argv[3], argv[4]));
        std::printf("/cgi-bin/gameres.pl?e=%s\n", address.substr(address.find("e=") + 2).c_str());
        return 0;
    }
    if (mode == "table" && argc == 6) {
        TScoresTable table(BuiltInFileKey());
        table.AddRecord(std::string("2027-1-2\t") + argv[5] + "\t" + argv[4] + "\t" + argv[3]);
        return table.Save(argv[2]) ? 0 : 1;
    }
    std::uint32_t board = 0;
    if (mode == "clicks" && argc == 4 && ParseBoardNumber(argv[2], board))
        return PrintClicks(board, std::atoi(argv[3]));
    if (mode == "daily" && argc == 5) {
        std::printf("%u\n",
                    DailyBoardNumber(std::atoi(argv[2]), std::atoi(argv[3]), std::atoi(argv[4])));
        return 0;
    }
    std::fputs("usage: results_fixture path SCORE TYPE NAME | table FILE SCORE TYPE NAME | "
               "clicks BOARD TYPE | daily YEAR MONTH DAY\n",
               stderr);
    return 2;
}
