// BoardPages, the pages of numbered boards: a board drawn as a table of coloured squares, the best
// lines played on it with a line shown take-out by take-out, and the board of the day's tables, in
// the answer's language.
#pragma once

#include "Cubes.h"
#include "GameType.h"
#include "PageLanguage.h"

#include <cstdint>
#include <string>
#include <vector>

class BoardPages {
  public:
    // One stored result with its line of play, as the board pages list it.
    struct Line {
        std::int64_t id = 0;
        std::int64_t rank = 0; // among the results of its type on its board
        GameType gameType = GameType::Collector;
        std::int64_t score = 0;
        std::string name; // UTF-8
        std::int64_t arrivedMs = 0;
        std::int32_t hints = 0;
        std::string moves; // GameLine::MovesText
    };

    // The board as a table of 15 x 15 cells, each cell classed by its colour (c1 ... c5, or e for
    // an empty one); the cells of `lit` are marked as the block taken out next.
    static std::string Picture(const PageLanguage& text, const Board& board,
                               const std::vector<std::int32_t>& lit);

    // The page of board `number`: its picture, then per game type the best lines on it. With
    // `shown`, that line at `step` take-outs instead: the position, the block the next take-out
    // removes, the scores so far and links to the first, previous, next and last step.
    static std::string BoardPage(const PageLanguage& text, std::uint32_t number,
                                 const std::vector<Line>& best, const Line* shown,
                                 std::size_t step);

    // The games page's first section: the board of the day of `date` (YYYY-MM-DD, UTC), a link
    // to its board page and its best lines per game type.
    static std::string DaySection(const PageLanguage& text, const std::string& date,
                                  std::uint32_t number, const std::vector<Line>& best);

    // The address of a board's page, and of a line shown at a step on it.
    static std::string BoardAddress(std::uint32_t number);
    static std::string LineAddress(std::uint32_t number, std::int64_t id, std::size_t step);

    // The style rules of the board pictures, for the pages' style sheet.
    static const char* Style();
};
