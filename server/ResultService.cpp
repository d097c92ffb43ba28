// ResultService: routing, the publish checks and answers, the games page and the leaderboard API.
// Nothing is stored unless every check of the result passed.
#include "ResultService.h"

#include "ResultPages.h"
#include "BoardNumber.h"
#include "BoardPages.h"
#include "GameLine.h"
#include "GameType.h"
#include "Submission.h"
#include "TextEscape.h"

#include <algorithm>
#include <optional>

namespace {

// Paths are compared whole, so "/board/" is not boardPath. A new path needs a branch in Route and,
// when its answer uses the store, a place in NeedsStore; otherwise AnswerAtOnce would do its store
// work.
constexpr std::string_view publishPath = "/cgi-bin/gameres.pl";
constexpr std::string_view leaderboardPath = "/api/v1/leaderboard";
constexpr std::string_view boardPath = "/board";
constexpr std::string_view healthPath = "/healthz";
constexpr std::string_view metricsPath = "/metrics";
constexpr std::int64_t linesPerBoard = 10; // a board page lists the ten best of each game type
constexpr std::int64_t rowsAround = 5;     // rows shown above and below a published result

// A refusal page; the sentence is marked for the catalogue where it is written (TrMark) and
// translated on the page.
ResultService::Reply Html(const PageLanguage& text, int status, const std::string& sentence) {
    return {status,
            "text/html; charset=utf-8",
            ResultPages::Refusal(text, status, sentence),
            {},
            text.Tag()};
}

// A page in the answer's language.
ResultService::Reply Page(const PageLanguage& text, std::string body) {
    return {200, "text/html; charset=utf-8", std::move(body), {}, text.Tag()};
}

// Marks a refusal's sentence for the catalogue.
constexpr const char* TrMark(const char* english) {
    // Nothing is translated here: the English text stays the key that ResultPages::Refusal looks
    // up later, and a JSON error sends it in English.
    return PageLanguage::TrMark(english);
}

// Stored results as the board pages list them; the store holds only the three game types.
std::vector<BoardPages::Line> BoardLines(const std::vector<StoredResult>& rows) {
    std::vector<BoardPages::Line> lines;
    // Rows whose number is no game type are dropped, so the list can be shorter than the input, or
    // empty. BoardPage checks for that before it takes the first line.
    for (const StoredResult& row : rows)
        if (const std::optional<GameType> type = GameTypeOfNumber(row.gameType))
            lines.push_back({row.id, row.rank, *type, row.score, row.name, row.arrivedMs, row.hints,
                             row.moves});
    return lines;
}

// The last field, where Html and Page put the language tag, stays empty because the JSON is the
// same in every language.
ResultService::Reply Json(int status, std::string body) {
    return {status, "application/json; charset=utf-8", std::move(body), {}, {}};
}

// A 503 with the store's reason for the log.
ResultService::Reply Unavailable(ResultService::Reply reply) {
    // The reason goes into the note and not into the body, so the reader sees only the general
    // sentence already in the reply.
    reply.note = ResultStore::LastFailure();
    return reply;
}

// A count as plain decimal digits, at most `highest`; false for anything else.
bool ReadCount(const std::string& text, std::int64_t highest, std::int64_t& value) {
    // Ten digits at most keep the sum below far from overflowing 64 bits; the range is checked
    // afterwards. Leading zeros count as digits: "007" reads as 7, but eleven zeros are refused.
    // On failure value keeps what the caller put there.
    if (text.empty() || text.size() > 10) return false;
    std::int64_t result = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    if (result > highest) return false;
    value = result;
    return true;
}

// The one value of a query key; false when it is given more than once. Absent leaves value as is.
bool OnlyValue(const std::multimap<std::string, std::string>& params, const std::string& key,
               const std::string*& value) {
    // An absent key is a success that leaves the pointer null, so a caller that requires the key
    // also tests for null. "p1=1&p1=2" fails, as neither value is preferred. The pointer leads
    // into params and is valid only as long as the request is.
    const auto [first, last] = params.equal_range(key);
    if (first == last) return true;
    if (std::next(first) != last) return false;
    value = &first->second;
    return true;
}

} // namespace

// The store is used by reference and has to outlive the service. A rate of 0 in the settings turns
// the limiter off.
ResultService::ResultService(ResultStore& resultStore, Settings serviceSettings)
    : store(resultStore), settings(serviceSettings), limiter(serviceSettings.requestsPerSecond) {}

// This decides which half answers a request: for these paths AnswerAtOnce can give only a refusal
// or a cached reply and leaves the rest to AnswerFromStore. The health check belongs here because
// it reads from the store.
bool ResultService::NeedsStore(const Request& request) {
    return request.path == publishPath || request.path == "/" || request.path == leaderboardPath ||
           request.path == boardPath || request.path == healthPath;
}

// Replaces the whole list. ClientAddress compares the entries as text, so a proxy has to be listed
// in the same spelling in which its address arrives.
void ResultService::TrustProxies(std::vector<std::string> addresses) {
    trustedProxies = std::move(addresses);
}

void ResultService::UseLanguages(const PageLanguages& catalogues) {
    // Only a pointer is kept, so the catalogues have to outlive the service.
    languages = &catalogues;
}

// The result is the key of the rate limiter. With proxies b and c trusted, a request from c with
// the header "f, a, b" gives a: b is skipped as trusted, and f is never looked at, since the
// client may have written it.
std::string ResultService::ClientAddress(const Request& request) const {
    const auto trusted = [this](std::string_view address) {
        return std::find(trustedProxies.begin(), trustedProxies.end(), address) !=
               trustedProxies.end();
    };
    // The header counts only when the direct peer is a trusted proxy. Otherwise a client could
    // name a new address in each request and get a full bucket every time.
    if (request.forwardedFor.empty() || !trusted(request.remoteAddress))
        return request.remoteAddress;
    // Each proxy appends the peer it saw, so the nearest untrusted entry from the right is the
    // first one no trusted proxy could have written itself.
    std::string_view rest = request.forwardedFor;
    while (!rest.empty()) {
        const auto comma = rest.rfind(',');
        std::string_view entry = comma == std::string_view::npos ? rest : rest.substr(comma + 1);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
        while (!entry.empty() && entry.front() == ' ')
            entry.remove_prefix(1);
        while (!entry.empty() && entry.back() == ' ')
            entry.remove_suffix(1);
        // This checks length and characters, not that the text is a real address. An entry such as
        // "unknown", or an empty one, makes the whole header count for nothing, and the peer's
        // address is used. The limit also bounds the keys in the limiter's table.
        const bool address =
            !entry.empty() && entry.size() <= 45 &&
            entry.find_first_not_of("0123456789abcdefABCDEF.:") == std::string_view::npos;
        if (!address) return request.remoteAddress;
        // When every entry is a trusted proxy, the leftmost one is the answer, since nothing
        // further out is known.
        if (!trusted(entry) || rest.empty()) return std::string(entry);
    }
    return request.remoteAddress;
}

// The order matters for callers that run the two halves themselves: AnswerFromStore checks neither
// the rate nor the method, so it may follow only after AnswerAtOnce has returned false.
ResultService::Reply ResultService::Answer(const Request& request) {
    Reply reply;
    if (AnswerAtOnce(request, reply)) return reply;
    return AnswerFromStore(request);
}

// Zero or less turns the cache off, both for looking up and for keeping replies.
void ResultService::CacheReads(std::int64_t ms) {
    cacheMs = ms;
}

std::string ResultService::CacheKey(const Request& request) const {
    // A page is kept once per language it is answered in (the JSON is the same in all), so the
    // key takes the chosen catalogue rather than the header, which has countless spellings.
    std::string key = request.path;
    if (request.path == "/") key += "\nlanguage=" + languages->For(request.acceptLanguage).Name();
    // The multimap is sorted by key, so "type=1&offset=20" and "offset=20&type=1" share one entry.
    // Parameters that no handler reads are part of the key too, and each spelling of them makes
    // its own entry.
    for (const auto& [name, value] : request.params) {
        key += '\n';
        key += name;
        key += '=';
        key += value;
    }
    return key;
}

// True means that reply is filled; false leaves the request to AnswerFromStore. The limiter comes
// first, so requests with a wrong method, unknown paths and cached pages also use up the address's
// allowance.
bool ResultService::AnswerAtOnce(const Request& request, Reply& reply) {
    if (!limiter.Allow(ClientAddress(request), request.steadyMs)) {
        reply = Html(languages->For(request.acceptLanguage), 429,
                     TrMark("Too many requests from your address; please wait a moment."));
        return true;
    }
    // HEAD takes the same way as GET from here on and gets the same reply, body included.
    if (request.method != "GET" && request.method != "HEAD") {
        reply = Html(languages->For(request.acceptLanguage), 405,
                     TrMark("This service answers GET requests only."));
        return true;
    }
    if (!NeedsStore(request)) {
        reply = Route(request);
        return true;
    }
    // Only the games page and the leaderboard are cached. A publish and a health check have to
    // reach the store each time, and board pages are read afresh.
    if (cacheMs <= 0 || (request.path != "/" && request.path != leaderboardPath)) return false;
    const std::lock_guard<std::mutex> guard(cacheMutex);
    const auto found = cache.find(CacheKey(request));
    // An entry counts while no newer result has raised the generation and its age is below
    // cacheMs: with 1000, a page made at 5000 is served at 5999 and made anew at 6000. An outdated
    // entry stays until its key is written again or the cache is cleared.
    if (found == cache.end() || found->second.generation != generation ||
        request.steadyMs - found->second.madeMs >= cacheMs)
        return false;
    reply = found->second.reply;
    return true;
}

ResultService::Reply ResultService::AnswerFromStore(const Request& request) {
    Reply reply = Route(request);
    // On this way a 503 comes only from a failed store call, so the status alone is enough to
    // count failures.
    if (reply.status == 503) metrics.StoreFailed();
    // Only successes are kept; a cached 503 would outlast the failure that caused it.
    if (cacheMs > 0 && reply.status == 200 &&
        (request.path == "/" || request.path == leaderboardPath)) {
        // A bounded cache: a flood of distinct queries clears it rather than growing it.
        constexpr std::size_t mostEntries = 1024;
        const std::lock_guard<std::mutex> guard(cacheMutex);
        if (cache.size() >= mostEntries) cache.clear();
        // The age counts from the request's own clock reading, the same clock that AnswerAtOnce
        // compares with, and not from the end of the store's work.
        cache[CacheKey(request)] = {reply, generation, request.steadyMs};
    }
    return reply;
}

// A page of no rows is enough to learn whether the store answers; the total is ignored. A failure
// is also counted by AnswerFromStore, as for any other 503.
ResultService::Reply ResultService::Health() {
    std::vector<StoredResult> none;
    std::int64_t total = 0;
    if (!store.Page(1, 0, 0, none, total))
        return Unavailable({503, "text/plain; charset=utf-8", "unavailable\n", {}, {}});
    return {200, "text/plain; charset=utf-8", "ok\n", {}, {}};
}

// Both halves of Answer end here: AnswerAtOnce for paths without the store, AnswerFromStore for
// the others. Neither the rate nor the method is checked again.
ResultService::Reply ResultService::Route(const Request& request) {
    const PageLanguage& text = languages->For(request.acceptLanguage);
    if (request.path == publishPath) return Publish(request, text);
    if (request.path == "/") return GamesPage(request, text);
    if (request.path == leaderboardPath) return Leaderboard(request);
    if (request.path == boardPath) return BoardPage(request, text);
    if (request.path == healthPath) return Health();
    if (request.path == metricsPath)
        return {200, "text/plain; version=0.0.4; charset=utf-8", metrics.Text(), {}, {}};
    return Html(text, 404, TrMark("There is no page at this address."));
}

// Takes the path and the language header alone, so it needs no complete request. A status without
// a sentence of its own, such as 500, keeps the general one.
ResultService::Reply ResultService::Refusal(int status, const std::string& path,
                                            const std::string& acceptLanguage) const {
    const char* sentence = TrMark("The request was refused.");
    if (status == 414 || status == 413 || status == 431)
        sentence = TrMark("The request is too long.");
    if (status == 404) sentence = TrMark("There is no page at this address.");
    if (status == 400) sentence = TrMark("The request is not valid.");
    if (status == 405) sentence = TrMark("This service answers GET requests only.");
    if (status == 503)
        sentence = TrMark("The service is busy at the moment; please try again later.");
    // Clients of the leaderboard expect JSON, so they get the English sentence in an error object
    // instead of a page.
    if (path == leaderboardPath) return Json(status, ResultPages::ErrorJson(sentence));
    return Html(languages->For(acceptLanguage), status, sentence);
}

// All checks of the result come before store.Add, so a refused one leaves no trace but its count.
// After Add the result is stored, whatever happens to the rest of the answer.
ResultService::Reply ResultService::Publish(const Request& request, const PageLanguage& text) {
    const std::string* digits = nullptr;
    if (!OnlyValue(request.params, "e", digits) || digits == nullptr)
        return Html(text, 400, TrMark("The address holds no result (e=...), or more than one."));
    const Submission submission = Submission::FromDigits(*digits);
    // Explain gives a sentence already in the page's language, so it goes to RefusalHtml; Html
    // would look it up in the catalogue once more.
    if (submission.status != Submission::Status::ok) {
        metrics.Published(ServiceMetrics::Publish::refused);
        return {400,
                "text/html; charset=utf-8",
                ResultPages::RefusalHtml(text, 400, submission.Explain(text)),
                {},
                text.Tag()};
    }
    // Only a result whose line replays to its score is ranked; the older form carries none.
    if (!submission.hasLine) {
        metrics.Published(ServiceMetrics::Publish::refused);
        return Html(text, 400,
                    TrMark("This result could not be checked: it carries no line of play. Results "
                           "are ranked with the line of the game that was played."));
    }

    NewResult result;
    result.gameType = GameTypeNumber(submission.gameType);
    result.score = submission.score;
    // The name arrives in Windows-1252 and is stored as UTF-8, the charset that the pages and the
    // JSON declare, so they only have to escape it.
    result.name = TextEscape::Utf8FromWindows1252(submission.name);
    result.arrivedMs = request.nowMs;
    if (submission.hasLine) {
        result.board = submission.line.board;
        result.hints = submission.line.hints;
        result.moves = GameLine::MovesText(submission.line.moves);
    }
    AddOutcome added;
    // A repeated publish is no failure: Add succeeds and sets duplicate, and the reader gets a
    // normal page with a note that the result is listed once.
    if (!store.Add(result, settings.sameWindowMs, added))
        return Unavailable(
            Html(text, 503,
                 TrMark("The results cannot be stored at the moment; please try again later.")));
    metrics.Published(added.duplicate ? ServiceMetrics::Publish::repeated
                                      : ServiceMetrics::Publish::stored);
    // Raising the generation makes every cached reply outdated at once, so the next reader sees
    // the new result. It reaches only this service's cache: another process on the same database
    // may serve its own pages until cacheMs has passed. The mutex is the one under which
    // AnswerAtOnce compares the generation.
    if (!added.duplicate) {
        const std::lock_guard<std::mutex> guard(cacheMutex);
        ++generation;
    }
    std::vector<StoredResult> around;
    std::int64_t total = 0;
    // The result is already stored and counted here, so this failure has its own sentence, which
    // does not ask the reader to publish again.
    if (!store.Around(GameTypeNumber(submission.gameType), added, rowsAround, rowsAround, around,
                      total))
        return Unavailable(
            Html(text, 503,
                 TrMark("The result is stored, but the table cannot be read at the moment.")));
    return Page(text, ResultPages::Published(text, GameTypeNumber(submission.gameType), added.rank,
                                             total, added.id, added.duplicate, around));
}

ResultService::Reply ResultService::GamesPage(const Request& request, const PageLanguage& text) {
    std::vector<ResultPages::Board> boards;
    for (const GameType type : allGameTypes) {
        ResultPages::Board board;
        board.gameType = GameTypeNumber(type);
        const std::string* page = nullptr;
        // The key has to match the one that the links in ResultPages::Games write, such as p1=2.
        std::string key = "p";
        key += GameTypeText(type);
        // An absent key leaves page 0. The highest page is chosen so that the offset below stays
        // within maxOffset: if that were 1010, page 50 would be the last, with offset 1000.
        if (!OnlyValue(request.params, key, page) ||
            (page != nullptr && !ReadCount(*page, maxOffset / ResultPages::boardRows, board.page)))
            return Html(text, 400, TrMark("A page number is not valid."));
        // One failed read gives up the whole page, so a board is never shown as empty because the
        // store failed.
        if (!store.Page(board.gameType, board.page * ResultPages::boardRows, ResultPages::boardRows,
                        board.rows, board.total))
            return Unavailable(
                Html(text, 503,
                     TrMark("The results cannot be read at the moment; please try again later.")));
        boards.push_back(std::move(board));
    }
    // The board of the day of the UTC date now leads the page.
    const std::uint32_t today = DailyBoardNumberAt(request.nowMs / 1000);
    std::vector<StoredResult> best;
    if (!store.OnBoard(today, linesPerBoard, best))
        return Unavailable(
            Html(text, 503,
                 TrMark("The results cannot be read at the moment; please try again later.")));
    const std::string day =
        BoardPages::DaySection(text, ResultPages::Day(request.nowMs), today, BoardLines(best));
    return Page(text, ResultPages::Games(text, boards, day));
}

ResultService::Reply ResultService::BoardPage(const Request& request, const PageLanguage& text) {
    const std::string* numberText = nullptr;
    const std::string* lineText = nullptr;
    const std::string* stepText = nullptr;
    std::int64_t number = 0, lineId = 0, step = 0;
    // ReadCount alone would pass ten digits; the limit is what keeps the number in range for the
    // 32-bit cast at the end.
    if (!OnlyValue(request.params, "n", numberText) || numberText == nullptr ||
        !ReadCount(*numberText, boardNumberLimit - 1, number))
        return Html(text, 400, TrMark("The board number is not valid: it has one to nine digits."));
    // Line and step are optional. The step is held only to the longest possible line, not to the
    // length of the line shown, so BoardPages::BoardPage can receive a step beyond its last move.
    if (!OnlyValue(request.params, "line", lineText) ||
        !OnlyValue(request.params, "step", stepText) ||
        (lineText != nullptr && !ReadCount(*lineText, maxOffset, lineId)) ||
        (stepText != nullptr && !ReadCount(*stepText, GameLine::longestLine, step)))
        return Html(text, 400, TrMark("The line or the step is not valid."));
    std::vector<StoredResult> best;
    if (!store.OnBoard(number, linesPerBoard, best))
        return Unavailable(
            Html(text, 503,
                 TrMark("The results cannot be read at the moment; please try again later.")));
    StoredResult shown;
    bool found = false;
    // Find reports two things: its return value says whether the store answered, found whether the
    // id exists. The first failure is a 503, the second a 404.
    if (lineText != nullptr && !store.Find(lineId, found, shown))
        return Unavailable(
            Html(text, 503,
                 TrMark("The results cannot be read at the moment; please try again later.")));
    // Without the comparison, the address of one board could show a line played on another. A
    // result without a board has a negative number and is refused here as well.
    if (lineText != nullptr && (!found || shown.board != number))
        return Html(text, 404, TrMark("There is no such line on this board."));
    const std::vector<BoardPages::Line> lines = BoardLines(best);
    // Without a line parameter, shown is an empty row, so found decides below whether it counts.
    // The pointer into shownLine is needed only during the call, which returns finished text.
    const std::vector<BoardPages::Line> shownLine = BoardLines({shown});
    return Page(text,
                BoardPages::BoardPage(text, static_cast<std::uint32_t>(number), lines,
                                      found && !shownLine.empty() ? &shownLine.front() : nullptr,
                                      static_cast<std::size_t>(step)));
}

ResultService::Reply ResultService::Leaderboard(const Request& request) {
    const std::string* typeText = nullptr;
    const std::string* offsetText = nullptr;
    const std::string* limitText = nullptr;
    std::int64_t typeNumber = 0;
    std::int64_t offset = 0;
    std::int64_t limit = 20;
    // ReadCount lets 0 through, as it checks only the upper end; GameTypeOfNumber turns it away.
    if (!OnlyValue(request.params, "type", typeText) || typeText == nullptr ||
        !ReadCount(*typeText, 3, typeNumber) || !GameTypeOfNumber(typeNumber))
        return Json(400, ResultPages::ErrorJson("type must be 1, 2 or 3"));
    const auto type = static_cast<std::int32_t>(typeNumber);
    if (!OnlyValue(request.params, "offset", offsetText) ||
        (offsetText != nullptr && !ReadCount(*offsetText, maxOffset, offset)))
        return Json(400, ResultPages::ErrorJson("offset must be a whole number from 0 to " +
                                                std::to_string(maxOffset)));
    // An absent limit stays at 20. The lower bound is tested separately, because ReadCount accepts
    // 0.
    if (!OnlyValue(request.params, "limit", limitText) ||
        (limitText != nullptr && (!ReadCount(*limitText, maxLimit, limit) || limit < 1)))
        return Json(400, ResultPages::ErrorJson("limit must be a whole number from 1 to " +
                                                std::to_string(maxLimit)));
    std::vector<StoredResult> rows;
    std::int64_t total = 0;
    if (!store.Page(type, offset, limit, rows, total))
        return Unavailable(
            Json(503, ResultPages::ErrorJson("the results cannot be read at the moment")));
    return Json(200, ResultPages::LeaderboardJson(type, offset, limit, total, rows));
}
