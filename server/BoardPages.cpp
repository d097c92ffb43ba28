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
void AppendLines(const PageLanguage& text, std::string& page, std::uint32_t number,
                 const std::vector<BoardPages::Line>& best) {
    // Each type gathers its rows before anything reaches the page, because the heading and table
    // are written only once a row is known to exist. Lines keep the order they have in best, and
    // the rank shown is the stored line.rank, not a count of the rows.
    for (const GameType type : allGameTypes) {
        std::string rows;
        for (const BoardPages::Line& line : best) {
            if (line.gameType != type) continue;
            rows += "<tr><td class=\"rank\">" + std::to_string(line.rank) +
                    "</td><td class=\"name\">" + TextEscape::Html(line.name);
            // A line without hints gets no note. TrPlural picks the wording by the count and Fill
            // then puts in the digits, so in English 1 gives "(1 hint)" and 3 gives "(3 hints)".
            // The cast is reached only by positive counts.
            if (line.hints > 0)
                rows += " <span class=\"hint\" title=\"" + text.Tr("played with hints") + "\">" +
                        PageLanguage::Fill(text.TrPlural("(%d hint)", "(%d hints)",
                                                         static_cast<unsigned long>(line.hints)),
                                           {std::to_string(line.hints)}) +
                        "</span>";
            // The link opens the replay at step 0, the same place as the "Start" link on the board
            // page.
            rows += "</td><td class=\"score\">" + std::to_string(line.score) +
                    "</td><td class=\"date\">" + ResultPages::Day(line.arrivedMs) +
                    "</td><td><a href=\"" + BoardPages::LineAddress(number, line.id, 0) + "\">" +
                    text.Tr("Replay") + "</a></td></tr>\n";
        }
        if (rows.empty()) continue;
        page += "<h3>" + ResultPages::TypeName(text, GameTypeNumber(type)) +
                "</h3>\n<table><thead><tr><th class=\"rank\">" + text.Tr("Rank") + "</th><th>" +
                text.Tr("Name") + "</th><th class=\"score\">" + text.Tr("Score") +
                "</th><th class=\"date\">" + text.Tr("Date") + "</th><th>" +
                text.TrIn("results page", "Line") + "</th></tr></thead><tbody>\n" + rows +
                "</tbody></table>\n";
    }
}

// "Board 2 814 406" in the page's language.
std::string BoardTitle(const PageLanguage& text, std::uint32_t number) {
    // This form of the number is for reading only; addresses take the plain digits from
    // BoardAddress.
    return PageLanguage::Fill(text.Tr("Board %s"), {BoardNumberText(number)});
}

} // namespace

// The class names here must match those that Picture and AppendLines write. There is one colour
// rule for each of c1 to c5, so a further colour needs its own rule. The outline of a lit cell is
// drawn inward by its negative offset, so it neither moves nor covers the neighbouring cells.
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

// The ampersands are already written as HTML entities, so the result belongs in an href attribute
// as it stands. Escaping it again, or using it outside markup, would break the address.
std::string BoardPages::LineAddress(std::uint32_t number, std::int64_t id, std::size_t step) {
    return BoardAddress(number) + "&amp;line=" + std::to_string(id) +
           "&amp;step=" + std::to_string(step);
}

// Draws the board as a table with one cell per board cell, its look chosen by class alone; the
// rules come from Style.
std::string BoardPages::Picture(const PageLanguage& text, const Board& board,
                                const std::vector<std::int32_t>& lit) {
    std::vector<bool> isLit(boardCells, false);
    // Turns the list into one flag per cell, so the drawing loop needs no search. Indexes outside
    // the board are ignored and a repeated one changes nothing.
    for (const std::int32_t cell : lit)
        if (cell >= 0 && cell < boardCells) isLit[cell] = true;
    std::string table =
        "<table class=\"board\" aria-label=\"" + text.TrIn("board picture", "the board") + "\">";
    for (int row = 0; row < boardRows; ++row) {
        table += "<tr>";
        for (int column = 0; column < boardColumns; ++column) {
            // Cells are stored row by row: row 2, column 3 is index 2 * boardColumns + 3. The
            // indexes in lit count the same way.
            const int cell = row * boardColumns + column;
            const int colour = board[cell];
            table += "<td class=\"";
            // Colour 3 becomes class c3. Adding to '0' gives one digit, which holds only while
            // colourCount is at most 9. Any value outside the colours is drawn as an empty cell.
            if (colour >= 1 && colour <= colourCount) {
                table += 'c';
                table += static_cast<char>('0' + colour);
            } else {
                table += 'e';
            }
            // The leading space makes this a second class beside the colour, as in "c3 lit".
            if (isLit[cell]) table += " lit";
            table += "\"></td>";
        }
        table += "</tr>";
    }
    return table + "</table>\n";
}

// Builds the whole page. A null shown means the board alone: no moves are parsed, step is ignored
// and the line's text and links are left out.
std::string BoardPages::BoardPage(const PageLanguage& text, std::uint32_t number,
                                  const std::vector<Line>& best, const Line* shown,
                                  std::size_t step) {
    const std::string title = BoardTitle(text, number);
    std::string page = ResultPages::Head(text, "Morvane: " + title);
    page += "<h1>" + title + "</h1>\n";
    GameLine line;
    if (shown != nullptr) {
        line.gameType = shown->gameType;
        line.board = number;
        GameLine::ParseMoves(shown->moves, line.moves);
    } else {
        line.board = number;
    }
    // From here on the page goes by position.taken, not by the requested step, so the counter, the
    // links and the picture agree with each other.
    const GameLine::Step position = line.StepAt(shown != nullptr ? step : 0);
    if (shown != nullptr) {
        const std::size_t total = line.moves.size();
        // These are the points of the whole line, while the scores taken from position further
        // down are those at the step shown.
        const std::string points = PageLanguage::Fill(
            text.TrPlural("%d point", "%d points", static_cast<unsigned long>(shown->score)),
            {std::to_string(shown->score)});
        // Fill lets markup in its values through, which this element relies on; it is also why the
        // player's name is escaped before it is passed in.
        const std::string taken =
            "<strong id=\"step\">" + std::to_string(position.taken) + "</strong>";
        page += "<p class=\"line\">";
        if (shown->gameType == GameType::TurnPlay)
            // Translators: the game type, the player's name, the line's points, the take-outs
            // shown of all of them, then the player's and the computer's scores at that step.
            page += PageLanguage::Fill(
                text.Tr("%s, %s, %s: take-out %s of %s, score %s to the computer's %s."),
                {ResultPages::TypeName(text, GameTypeNumber(shown->gameType)),
                 TextEscape::Html(shown->name), points, taken, std::to_string(total),
                 std::to_string(position.playerScore), std::to_string(position.computerScore)});
        else
            // Translators: the game type, the player's name, the line's points, the take-outs
            // shown of all of them, then the score at that step.
            page +=
                PageLanguage::Fill(text.Tr("%s, %s, %s: take-out %s of %s, score %s."),
                                   {ResultPages::TypeName(text, GameTypeNumber(shown->gameType)),
                                    TextEscape::Html(shown->name), points, taken,
                                    std::to_string(total), std::to_string(position.playerScore)});
        page += "</p>\n<nav>";
        const auto link = [&](std::size_t target, const char* rel, const std::string& label) {
            page += "<a rel=\"";
            page += rel;
            page += "\" href=\"" + LineAddress(number, shown->id, target) + "\">" + label + "</a>";
        };
        // The check keeps the previous step from falling below zero. With 12 take-outs and 5
        // taken, the four links lead to 0, 4, 6 and 12; at 0 only those to 1 and 12 remain, and at
        // 12 only those to 0 and 11.
        if (position.taken > 0) {
            link(0, "first", text.TrIn("replay", "Start"));
            link(position.taken - 1, "prev", text.Tr("Previous"));
        }
        if (position.taken < total) {
            link(position.taken + 1, "next", text.Tr("Next"));
            link(total, "last", text.TrIn("replay", "End"));
        }
        // This address carries no line, so it leads out of the replay to the plain board.
        page += "<a href=\"" + BoardAddress(number) + "\">" + text.Tr("The board") + "</a></nav>\n";
    }
    page += Picture(text, position.board, position.nextBlock);
    page += "<p>" +
            text.Tr("Every line listed here was replayed by the service: its score is the one the "
                    "rules give on this board. A line may have been found by a program; it is "
                    "still a real game on this board.") +
            "</p>\n";
    if (best.empty()) {
        page += "<p class=\"empty\">" + text.Tr("No results on this board yet.") + "</p>\n";
    } else {
        page += "<h2>" + text.Tr("The best lines on this board") + "</h2>\n";
        AppendLines(text, page, number, best);
    }
    page += "<p><a href=\"/\">" + text.Tr("All leaderboards") + "</a></p>\n";
    page += ResultPages::Foot();
    return page;
}

// Returns a fragment without Head or Foot, to be placed inside a page. The date is put in
// unescaped, so it must be plain text.
std::string BoardPages::DaySection(const PageLanguage& text, const std::string& date,
                                   std::uint32_t number, const std::vector<Line>& best) {
    std::string page = "<section id=\"day\"><h2>" + text.Tr("Board of the day") + "</h2>\n<p>";
    // Translators: the date (YYYY-MM-DD), then a link to the board's page; "Today" is the boards
    // window's button, as the game's catalogue translates it.
    page += PageLanguage::Fill(
        text.Tr("%s: %s, the same for every player today. Play it in the game with the key D, or "
                "with “Today” in the boards window."),
        {date, "<a href=\"" + BoardAddress(number) + "\">" + BoardTitle(text, number) + "</a>"});
    page += "</p>\n";
    if (best.empty()) {
        page += "<p class=\"empty\">" + text.Tr("No results on today's board yet.") + "</p>\n";
    } else {
        AppendLines(text, page, number, best);
    }
    return page + "</section>\n";
}
