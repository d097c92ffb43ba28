// Fuzz target: any bytes as the board text. Whatever is read is also used: each board is played
// out greedily by the solver's playout, the line replayed by the board model, and written back.
#include "BeamSearch.h"
#include "BoardText.h"
#include "LineReplay.h"
#include "Position.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const BoardTextResult read = ParseBoardText(text);
    if (!read.error.empty() != read.boards.empty()) std::abort();
    BeamSearch search;
    for (const Board& board : read.boards) {
        for (const std::int8_t cell : board)
            if (cell < 1 || cell > colourCount) std::abort();
        const SolverLine line = search.Greedy(Position::FromBoard(board), BeamSettings{});
        const auto replay = ReplayLine(board, line.moves, ScoringRule::SameGame);
        if (!replay || replay->score != line.score) std::abort();
        const BoardTextResult again = ParseBoardText(WriteBoardText(board));
        if (again.boards.size() != 1 || again.boards.front() != board) std::abort();
    }
    return 0;
}
