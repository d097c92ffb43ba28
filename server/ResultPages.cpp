// ResultPages: the markup of the games page, the publish answer and the refusal page, and the
// leaderboard JSON. The pages carry their own small style sheet and no script.
#include "ResultPages.h"

#include "BoardNumber.h"
#include "BoardPages.h"
#include "Rules.h"
#include "TextEscape.h"

#include <ctime>

namespace {

// Head writes this sheet inline into each page it starts, so an edit here reaches all of them. The
// class names score, rank, date, name and new are the ones AppendRows and Published write, and
// have to change in both places together. overflow-wrap lets a long name without spaces break
// inside its cell instead of widening the table.
constexpr const char* style =
    "body{font-family:sans-serif;margin:2em auto;max-width:44em;color:#222;background:#f4f1ea}"
    "h1{color:#8a1c1c}h2{margin-top:1.5em}"
    "table{border-collapse:collapse;width:100%;background:#fff}"
    "th,td{padding:.3em .6em;border-bottom:1px solid #ddd;text-align:left}"
    "td.score,th.score,td.rank,th.rank{text-align:right}"
    "th.rank{width:4em}th.score{width:6em}th.date{width:7em}td.date{white-space:nowrap}"
    "td.name{overflow-wrap:anywhere}"
    "tr.new td{background:#ffd84d;font-weight:bold}"
    "nav a{margin-right:1em}p.rank{font-size:1.4em}";

constexpr const char* foot = "</body></html>\n";

// Only the name is escaped here, since the other row values are numbers, dates and built links.
// The row whose id equals highlight is marked; an id that no row has marks nothing.
void AppendRows(const PageLanguage& text, std::string& page, const std::vector<StoredResult>& rows,
                std::int64_t highlight) {
    page += "<table><thead><tr><th class=\"rank\">" + text.Tr("Rank") + "</th><th>" +
            text.Tr("Name") + "</th><th class=\"score\">" + text.Tr("Score") +
            "</th><th class=\"date\">" + text.Tr("Date") + "</th><th>" +
            text.TrIn("results page", "Board") + "</th></tr></thead><tbody>\n";
    for (const StoredResult& row : rows) {
        // The id lets an address ending in #new jump to the row. Ids must be unique within a page,
        // which holds as long as no two rows share a result id.
        page += row.id == highlight ? "<tr class=\"new\" id=\"new\">" : "<tr>";
        page += "<td class=\"rank\">" + std::to_string(row.rank) + "</td><td class=\"name\">";
        page += TextEscape::Html(row.name);
        page +=
            "</td><td class=\"score\">" + std::to_string(row.score) + "</td><td class=\"date\">";
        page += ResultPages::Day(row.arrivedMs);
        page += "</td><td class=\"board\">";
        // A result with its line links to its board, where the line is shown step by step.
        if (row.board >= 0) {
            // A negative board means a result without a line of play, so the check has to come
            // before this cast: -1 would turn into 4294967295.
            const auto number = static_cast<std::uint32_t>(row.board);
            page += "<a href=\"" + BoardPages::LineAddress(number, row.id, 0) + "\">";
            page += BoardNumberText(number);
            page += "</a>";
            // The count picks the plural form and is then filled in: in English, 1 gives "(1
            // hint)" and 3 gives "(3 hints)". Zero shows nothing, and the check also keeps a
            // negative count out of the unsigned cast.
            if (row.hints > 0)
                page += " <span class=\"hint\">" +
                        PageLanguage::Fill(text.TrPlural("(%d hint)", "(%d hints)",
                                                         static_cast<unsigned long>(row.hints)),
                                           {std::to_string(row.hints)}) +
                        "</span>";
        }
        page += "</td></tr>\n";
    }
    page += "</tbody></table>\n";
}

// The day, or the day and the time of day, in UTC. The two formats stand as literals, so that the
// compiler checks them.
std::string Utc(std::int64_t arrivedMs, bool withTime) {
    // The division drops the milliseconds: 1999 becomes second 1.
    const std::time_t seconds = static_cast<std::time_t>(arrivedMs / 1000);
    std::tm parts{};
    // gmtime_r fills the caller's own struct; plain gmtime uses a shared one, which threads
    // building pages at the same time could overwrite.
    gmtime_r(&seconds, &parts);
    char text[32];
    // The longer form takes 20 characters and a terminator, so 32 bytes are enough for four-digit
    // years. The string is built from the returned length.
    const std::size_t length = withTime
                                   ? std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &parts)
                                   : std::strftime(text, sizeof text, "%Y-%m-%d", &parts);
    return std::string(text, length);
}

} // namespace

// The body is left open: the caller appends its content and then foot. The title goes in
// unescaped, so a caller with plain text has to escape it first.
std::string ResultPages::Head(const PageLanguage& text, const std::string& titleHtml) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"" + text.Tag() +
                       "\"><head><meta charset=\"utf-8\">"
                       "<meta name=\"viewport\" content=\"width=device-width\"><title>";
    page += titleHtml;
    page += "</title><style>";
    // The board pages' rules come second, so they win over the rules above wherever both are
    // equally specific.
    page += style;
    page += BoardPages::Style();
    page += "</style></head><body>\n";
    return page;
}

const char* ResultPages::Foot() {
    return foot;
}

// A number that is no game type gets the name of Collector rather than an error, so callers have
// to check the number before they come here.
const char* ResultPages::TypeName(int gameType) {
    return GameTypeName(GameTypeOfNumber(gameType).value_or(GameType::Collector));
}

// The English name is the key of the translation. As Tr receives it in a variable, the array
// repeats the three names as marked literals; they have to match what GameTypeName returns.
std::string ResultPages::TypeName(const PageLanguage& text, int gameType) {
    // The names as the game's own windows show them, from the same catalogue.
    [[maybe_unused]] static constexpr const char* names[] = {PageLanguage::TrMark("Collector"),
                                                             PageLanguage::TrMark("Remover"),
                                                             PageLanguage::TrMark("Turn Play")};
    return text.Tr(TypeName(gameType));
}

std::string ResultPages::Day(std::int64_t arrivedMs) {
    return Utc(arrivedMs, false);
}

std::string ResultPages::Moment(std::int64_t arrivedMs) {
    return Utc(arrivedMs, true);
}

std::string ResultPages::Games(const PageLanguage& text, const std::vector<Board>& boards,
                               const std::string& before) {
    std::string page = Head(text, text.Tr("Morvane: leaderboards"));
    page += "<h1>Morvane</h1>\n<p>";
    // The three names fill the %s places in order. Their bold tags are part of the values, which
    // keeps markup out of the sentence to be translated.
    page += PageLanguage::Fill(
        text.Tr("A tile puzzle on a 15 × 15 board of five colours: take out blocks of two or more "
                "squares of one colour. Three game types: %s (a block of n squares is worth n × n "
                "× n / 3 points), %s (n × 100 points and a bonus for clearing the board in few "
                "moves) and %s (turns against the computer with growing blocks). Publish your "
                "best result from the game's scores window to appear here."),
        {"<b>" + TypeName(text, 1) + "</b>", "<b>" + TypeName(text, 2) + "</b>",
         "<b>" + TypeName(text, 3) + "</b>"});
    page += "</p>\n";
    page += before;
    if (!before.empty()) page += "<h2>" + text.Tr("All boards") + "</h2>\n";
    for (const Board& board : boards) {
        const std::string type = std::to_string(board.gameType);
        page += "<section id=\"type" + type + "\"><h2>";
        page += TypeName(text, board.gameType);
        page += "</h2>\n";
        if (board.rows.empty()) {
            page += "<p class=\"empty\">" + text.Tr("No results on this page yet.") + "</p>\n";
        } else {
            AppendRows(text, page, board.rows, -1);
        }
        // Each link turns one board's page and keeps the others where they are.
        auto link = [&boards, &board](std::int64_t target) {
            // With the boards on pages 0, 2 and 1, the next link of the second gives
            // "/?p1=0&amp;p2=3&amp;p3=1#type2"; the fragment returns the reader to the section of
            // that board.
            std::string href = "/?";
            for (const Board& other : boards) {
                // "/?" is two characters long, so the first key gets no separator.
                if (href.size() > 2) href += "&amp;";
                href += 'p';
                href += std::to_string(other.gameType);
                href += '=';
                // The current board is recognised by its address in the vector. Both loops must
                // therefore take their elements by reference; with copies no board would match and
                // the link would stay on the same page.
                href += std::to_string(&other == &board ? target : other.page);
            }
            return href + "#type" + std::to_string(board.gameType);
        };
        page += "<nav>";
        if (board.page > 0)
            page += "<a rel=\"prev\" href=\"" + link(board.page - 1) + "\">" + text.Tr("Previous") +
                    "</a>";
        // With 20 rows a page and 40 results, page 0 has a next page (20 < 40) and page 1 has none
        // (40 < 40 is false); a 41st result would add one.
        if ((board.page + 1) * boardRows < board.total)
            page +=
                "<a rel=\"next\" href=\"" + link(board.page + 1) + "\">" + text.Tr("Next") + "</a>";
        page += "<span>" +
                PageLanguage::Fill(text.TrPlural("%d result", "%d results",
                                                 static_cast<unsigned long>(board.total)),
                                   {std::to_string(board.total)}) +
                "</span></nav></section>\n";
    }
    page += foot;
    return page;
}

// The rank and the total are printed as given and not compared with the rows in around. The three
// values fill the sentence in the order type, rank, total.
std::string ResultPages::Published(const PageLanguage& text, int gameType, std::int64_t rank,
                                   std::int64_t total, std::int64_t entryId, bool duplicate,
                                   const std::vector<StoredResult>& around) {
    std::string page = Head(text, text.Tr("Morvane: your rank"));
    page += "<h1>Morvane</h1>\n<p class=\"rank\">";
    // Translators: the game type, the rank (a number in bold) and the number of results.
    page += PageLanguage::Fill(text.Tr("Your rank in %s: %s of %s"),
                               {TypeName(text, gameType),
                                "<strong id=\"rank\">" + std::to_string(rank) + "</strong>",
                                std::to_string(total)});
    page += "</p>\n";
    if (duplicate)
        page += "<p>" + text.Tr("This result was already published; it is listed once.") + "</p>\n";
    AppendRows(text, page, around, entryId);
    page += "<p><a href=\"/\">" + text.Tr("All leaderboards") + "</a></p>\n";
    page += foot;
    return page;
}

// The sentence itself is the catalogue key, so it has to match the marked English text letter for
// letter. It reaches the page as HTML, without escaping here.
std::string ResultPages::Refusal(const PageLanguage& text, int status,
                                 const std::string& sentence) {
    return RefusalHtml(text, status, text.Tr(sentence.c_str()));
}

// The sentence is inserted as it stands, so whoever builds it from request data has to escape that
// data first.
std::string ResultPages::RefusalHtml(const PageLanguage& text, int status,
                                     const std::string& sentenceHtml) {
    const std::string code = std::to_string(status);
    std::string page = Head(text, "Morvane: " + code);
    page += "<h1>" + code + "</h1>\n<p>" + sentenceHtml + "</p>\n<p><a href=\"/\">" +
            text.Tr("Leaderboards") + "</a></p>\n";
    page += foot;
    return page;
}

std::string ResultPages::LeaderboardJson(int gameType, std::int64_t offset, std::int64_t limit,
                                         std::int64_t total,
                                         const std::vector<StoredResult>& rows) {
    std::string json = "{\"type\":" + std::to_string(gameType) + ",\"name\":\"";
    json += TextEscape::Json(TypeName(gameType));
    json += "\",\"total\":" + std::to_string(total) + ",\"offset\":" + std::to_string(offset) +
            ",\"limit\":" + std::to_string(limit) + ",\"entries\":[";
    // The comma goes before each entry except the first, so an empty page gives "entries":[] and
    // no trailing comma is left.
    bool first = true;
    for (const StoredResult& row : rows) {
        if (!first) json += ',';
        first = false;
        json += "{\"rank\":" + std::to_string(row.rank) + ",\"name\":\"" +
                TextEscape::Json(row.name) + "\",\"score\":" + std::to_string(row.score) +
                ",\"date\":\"" + Day(row.arrivedMs) + "\",\"arrived\":\"" + Moment(row.arrivedMs) +
                "\"";
        // The board and the line of play, for a result that carries them.
        if (row.board >= 0)
            json += ",\"board\":" + std::to_string(row.board) +
                    ",\"hints\":" + std::to_string(row.hints) + ",\"line\":\"" +
                    TextEscape::Json(row.moves) + "\"";
        // The entry is closed only after the optional fields: a result without a board has no
        // board, hints or line key at all, rather than null values.
        json += '}';
    }
    json += "]}\n";
    return json;
}

std::string ResultPages::ErrorJson(const std::string& sentence) {
    return "{\"error\":\"" + TextEscape::Json(sentence) + "\"}\n";
}
