// ResultService, the results service's answers: one request in, one reply out, with the routes,
// the checks, the rate limit and the store. Knows no sockets, so tests and the fuzz target call it
// directly; HttpFront puts it behind cpp-httplib.
#pragma once

#include "PageLanguages.h"
#include "RateLimiter.h"
#include "ResultStore.h"
#include "ServiceMetrics.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

class ResultService {
  public:
    struct Settings {
        double requestsPerSecond = 20;     // per client address; 0 turns the limit off
        std::int64_t sameWindowMs = 60000; // an identical result within this is stored once
    };

    struct Request {
        std::string method = "GET";
        std::string path;
        std::multimap<std::string, std::string> params; // the decoded query
        std::string remoteAddress;                      // the peer of the connection
        std::string forwardedFor;   // its X-Forwarded-For header, believed from trusted proxies
        std::string acceptLanguage; // its Accept-Language header: the language of the pages
        std::int64_t nowMs = 0;     // wall clock, milliseconds since 1970 (the arrival time)
        std::int64_t steadyMs = 0;  // a steady clock for the rate limit
    };

    struct Reply {
        int status = 200;
        std::string contentType = "text/html; charset=utf-8";
        std::string body;
        std::string note; // for the log only: why the request failed, when it is not plain
        // The language of a page ("en", "de", "pt-BR") for Content-Language and Vary:
        // Accept-Language; empty for an answer that is the same in every language.
        std::string language;
    };

    ResultService(ResultStore& store, Settings settings);

    // The reverse proxies whose X-Forwarded-For names the client; set before serving.
    void TrustProxies(std::vector<std::string> addresses);

    // The catalogues the pages are answered in (without them, English only); set before serving.
    void UseLanguages(const PageLanguages& catalogues);

    Reply Answer(const Request& request);

    // Answer in two steps, for a front that keeps the store's waits off its network threads:
    // AnswerAtOnce answers what needs no store (the rate limit, refusals, 404, a page still in
    // the read cache) and is false otherwise; AnswerFromStore then answers the rest.
    bool AnswerAtOnce(const Request& request, Reply& reply);
    Reply AnswerFromStore(const Request& request);

    // Keeps the games page and leaderboard answers for up to `ms` milliseconds (0, the default:
    // never); a result stored through this service drops them at once.
    void CacheReads(std::int64_t ms);

    // Whether answering the request reads or writes the store: such answers may wait for the
    // database, all others never do.
    static bool NeedsStore(const Request& request);

    // The client the request comes from: the connection's peer, or, when that is a trusted proxy,
    // the nearest address in X-Forwarded-For that is not one.
    std::string ClientAddress(const Request& request) const;

    // The counters behind /metrics; the front adds each answer's route, status and time.
    ServiceMetrics& Metrics() { return metrics; }

    // The short page (or JSON for the API) that goes with a refusal by the HTTP layer itself,
    // such as an over-long request line, in the language of the Accept-Language header.
    Reply Refusal(int status, const std::string& path, const std::string& acceptLanguage) const;

    // The longest offset and limit the leaderboard answers.
    static constexpr std::int64_t maxLimit = 100;
    static constexpr std::int64_t maxOffset = 1000000000;

  private:
    Reply Route(const Request& request);
    Reply Health();
    Reply Publish(const Request& request, const PageLanguage& text);
    Reply GamesPage(const Request& request, const PageLanguage& text);
    Reply Leaderboard(const Request& request);
    Reply BoardPage(const Request& request, const PageLanguage& text);

    ResultStore& store;
    Settings settings;
    RateLimiter limiter;
    ServiceMetrics metrics;

    // The read cache: answers by path and query, with the store's generation and the moment
    // they were made.
    struct Cached {
        Reply reply;
        std::uint64_t generation;
        std::int64_t madeMs;
    };
    std::string CacheKey(const Request& request) const;
    std::int64_t cacheMs = 0;
    std::mutex cacheMutex;
    std::map<std::string, Cached> cache;
    std::uint64_t generation = 0; // changes with every result this service stores
    std::vector<std::string> trustedProxies;
    PageLanguages englishOnly;
    const PageLanguages* languages = &englishOnly;
};
