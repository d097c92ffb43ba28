// ResultPages, the HTML pages and JSON documents the results service answers with. Every value
// shown passes through TextEscape.
#pragma once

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
    static std::string Games(const std::vector<Board>& boards, const std::string& before = {});

    // The answer to a publish: the rank among total results of the type and the rows around it,
    // the row of entryId highlighted.
    static std::string Published(int gameType, std::int64_t rank, std::int64_t total,
                                 std::int64_t entryId, bool duplicate,
                                 const std::vector<StoredResult>& around);

    // A short page for a refusal: the status line and one sentence.
    static std::string Refusal(int status, const std::string& sentence);

    // The JSON of one page of a board.
    static std::string LeaderboardJson(int gameType, std::int64_t offset, std::int64_t limit,
                                       std::int64_t total, const std::vector<StoredResult>& rows);

    // {"error": sentence}
    static std::string ErrorJson(const std::string& sentence);

    // The start of every page, up to its body (the title escaped, the style sheet inline), and
    // its end.
    static std::string Head(const std::string& title);
    static const char* Foot();

    // The name of a game type, "Collector", "Remover" or "Turn Play".
    static const char* TypeName(int gameType);

    // The day of an arrival time, YYYY-MM-DD in UTC, and the moment, YYYY-MM-DDTHH:MM:SSZ.
    static std::string Day(std::int64_t arrivedMs);
    static std::string Moment(std::int64_t arrivedMs);
};
