// BoardPages: the markup of board pictures, board pages and the board of the day; every name
// passes through TextEscape, every position comes from replaying the stored line.
#include "BoardPages.h"

#include "BoardNumber.h"
#include "GameLine.h"
#include "ResultPages.h"
#include "Rules.h"
#include "TextEscape.h"

namespace {

// The best lines of each type, as rows with a link to each line's replay.
void AppendLines(std::string& page, std::uint32_t number,
                 const std::vector<BoardPages::Line>& best) {
    for (int type = gameCollector; type <= gameTurnPlay; ++type) {
        std::string rows;
        for (const BoardPages::Line& line : best) {
            if (line.gameType != type) continue;
            rows += "<tr><td class=\"rank\">" + std::to_string(line.rank) +
                    "</td><td class=\"name\">" + TextEscape::Html(line.name);
            if (line.hints > 0)
                rows += " <span class=\"hint\" title=\"played with hints\">(" +
                        std::to_string(line.hints) + (line.hints == 1 ? " hint" : " hints") +
                        ")</span>";
            rows += "</td><td class=\"score\">" + std::to_string(line.score) +
                    "</td><td class=\"date\">" + ResultPages::Day(line.arrivedMs) +
                    "</td><td><a href=\"" + BoardPages::LineAddress(number, line.id, 0) +
                    "\">Replay</a></td></tr>\n";
        }
        if (rows.empty()) continue;
        page += "<h3>";
        page += GameTypeName(type);
        page += "</h3>\n<table><thead><tr><th class=\"rank\">Rank</th><th>Name</th>"
                "<th class=\"score\">Score</th><th class=\"date\">Date</th><th>Line</th></tr>"
                "</thead><tbody>\n" +
                rows + "</tbody></table>\n";
    }
}

} // namespace

const char* BoardPages::Style() {
    return "table.board{width:auto;border-spacing:1px;border-collapse:separate;"
           "background:#333}"
           "table.board td{width:1.3em;height:1.3em;padding:0;border:0}"
           "td.c1{background:#d33}td.c2{background:#3a3}td.c3{background:#36c}"
           "td.c4{background:#eb2}td.c5{background:#a4c}td.e{background:#111}"
           "td.lit{outline:3px solid #fff;outline-offset:-3px}"
           "span.hint{color:#777;font-size:.85em}";
}

std::string BoardPages::BoardAddress(std::uint32_t number) {
    return "/board?n=" + std::to_string(number);
}

std::string BoardPages::LineAddress(std::uint32_t number, std::int64_t id, std::size_t step) {
    return BoardAddress(number) + "&amp;line=" + std::to_string(id) +
           "&amp;step=" + std::to_string(step);
}

std::string BoardPages::Picture(const Board& board, const std::vector<std::int32_t>& lit) {
    std::vector<bool> isLit(boardCells, false);
    for (const std::int32_t cell : lit)
        if (cell >= 0 && cell < boardCells) isLit[cell] = true;
    std::string table = "<table class=\"board\" aria-label=\"the board\">";
    for (int row = 0; row < boardRows; ++row) {
        table += "<tr>";
        for (int column = 0; column < boardColumns; ++column) {
            const int cell = row * boardColumns + column;
            const int colour = board[cell];
            table += "<td class=\"";
            if (colour >= 1 && colour <= colourCount) {
                table += 'c';
                table += static_cast<char>('0' + colour);
            } else {
                table += 'e';
            }
            if (isLit[cell]) table += " lit";
            table += "\"></td>";
        }
        table += "</tr>";
    }
    return table + "</table>\n";
}

std::string BoardPages::BoardPage(std::uint32_t number, const std::vector<Line>& best,
                                  const Line* shown, std::size_t step) {
    const std::string title = "Board " + BoardNumberText(number);
    std::string page = ResultPages::Head("Morvane: " + title);
    page += "<h1>" + title + "</h1>\n";
    GameLine line;
    if (shown != nullptr) {
        line.gameType = shown->gameType;
        line.board = number;
        GameLine::ParseMoves(shown->moves, line.moves);
    } else {
        line.board = number;
    }
    const GameLine::Step position = line.StepAt(shown != nullptr ? step : 0);
    if (shown != nullptr) {
        const std::size_t total = line.moves.size();
        page += "<p class=\"line\">";
        page += GameTypeName(shown->gameType);
        page += ", " + TextEscape::Html(shown->name) + ", " + std::to_string(shown->score) +
                " points: take-out <strong id=\"step\">" + std::to_string(position.taken) +
                "</strong> of " + std::to_string(total) + ", score " +
                std::to_string(position.playerScore);
        if (shown->gameType == gameTurnPlay)
            page += " to the computer's " + std::to_string(position.computerScore);
        page += ".</p>\n<nav>";
        const auto link = [&](std::size_t target, const char* rel, const char* text) {
            page += "<a rel=\"";
            page += rel;
            page += "\" href=\"" + LineAddress(number, shown->id, target) + "\">" + text + "</a>";
        };
        if (position.taken > 0) {
            link(0, "first", "Start");
            link(position.taken - 1, "prev", "Previous");
        }
        if (position.taken < total) {
            link(position.taken + 1, "next", "Next");
            link(total, "last", "End");
        }
        page += "<a href=\"" + BoardAddress(number) + "\">The board</a></nav>\n";
    }
    page += Picture(position.board, position.nextBlock);
    page += "<p>Every line listed here was replayed by the service: its score is the one the rules "
            "give on this board. A line may have been found by a program; it is still a real "
            "game on this board.</p>\n";
    if (best.empty()) {
        page += "<p class=\"empty\">No results on this board yet.</p>\n";
    } else {
        page += "<h2>The best lines on this board</h2>\n";
        AppendLines(page, number, best);
    }
    page += "<p><a href=\"/\">All leaderboards</a></p>\n";
    page += ResultPages::Foot();
    return page;
}

std::string BoardPages::DaySection(const std::string& date, std::uint32_t number,
                                   const std::vector<Line>& best) {
    std::string page = "<section id=\"day\"><h2>Board of the day</h2>\n<p>" + date +
                       ": <a href=\"" + BoardAddress(number) + "\">Board " +
                       BoardNumberText(number) +
                       "</a>, the same for every player today. Play it from the game with "
                       "&ldquo;Board of the day&rdquo;.</p>\n";
    if (best.empty()) {
        page += "<p class=\"empty\">No results on today's board yet.</p>\n";
    } else {
        AppendLines(page, number, best);
    }
    return page + "</section>\n";
}
