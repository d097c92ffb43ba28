// ResultPages, the HTML pages and JSON documents the results service answers with. Every value
// shown passes through TextEscape; the pages' own texts are in the answer's language, the JSON's
// stay English.
#pragma once

#include "PageLanguage.h"
#include "ResultStore.h"

#include <cstdint>
#include <string>
#include <vector>

class ResultPages {
  public:
    // One game type's board on the games page: its rows and where they stand.
    struct Board {
        int gameType = 0;
        std::int64_t page = 0; // 0 for the first page
        std::int64_t total = 0;
        std::vector<StoredResult> rows;
    };

    static constexpr std::int64_t boardRows = 20;

    // The games page: the game, its three types and a paged board for each. Each board's links
    // turn its own page and keep the other boards' pages.
    // `before` (the board of the day's section) comes first, after the page's introduction.
    static std::string Games(const PageLanguage& text, const std::vector<Board>& boards,
                             const std::string& before = {});

    // The answer to a publish: the rank among total results of the type and the rows around it,
    // the row of entryId highlighted.
    static std::string Published(const PageLanguage& text, int gameType, std::int64_t rank,
                                 std::int64_t total, std::int64_t entryId, bool duplicate,
                                 const std::vector<StoredResult>& around);

    // A short page for a refusal: the status and one sentence, an English text that the
    // catalogue translates when it holds it.
    static std::string Refusal(const PageLanguage& text, int status, const std::string& sentence);
    // The same with the sentence already in the page's language, as HTML.
    static std::string RefusalHtml(const PageLanguage& text, int status,
                                   const std::string& sentenceHtml);

    // The JSON of one page of a board.
    static std::string LeaderboardJson(int gameType, std::int64_t offset, std::int64_t limit,
                                       std::int64_t total, const std::vector<StoredResult>& rows);

    // {"error": sentence}
    static std::string ErrorJson(const std::string& sentence);

    // The start of every page, up to its body (the title, HTML already; the language; the style
    // sheet inline), and its end.
    static std::string Head(const PageLanguage& text, const std::string& titleHtml);
    static const char* Foot();

    // The name of a game type, "Collector", "Remover" or "Turn Play" as the JSON names it, and as
    // a page shows it in its language.
    static const char* TypeName(int gameType);
    static std::string TypeName(const PageLanguage& text, int gameType);

    // The day of an arrival time, YYYY-MM-DD in UTC, and the moment, YYYY-MM-DDTHH:MM:SSZ.
    static std::string Day(std::int64_t arrivedMs);
    static std::string Moment(std::int64_t arrivedMs);
};
