// HttpFront, the results service on the network: GNU libmicrohttpd's event-driven server on a few
// threads, the answers that need the store on a separate queue of workers, limits on connections,
// a deadline for every request, one log line per request, and a stop that ends in bounded time.
#pragma once

#include "ResultService.h"

#include <cstdio>
#include <memory>
#include <string>

class HttpFront {
  public:
    struct Settings {
        int networkThreads = 2;    // threads that serve the connections
        int storeThreads = 8;      // workers that run the answers that need the store
        int perAddress = 64;       // connections open at once from one client address
        int maxConnections = 4096; // connections open at once in all
        int requestSeconds = 5;    // reading a whole request, or waiting idle for the next one
        std::FILE* log = nullptr;  // where the request lines go (null: nowhere)
    };

    HttpFront(ResultService& service, Settings settings);
    ~HttpFront();
    HttpFront(const HttpFront&) = delete;
    HttpFront& operator=(const HttpFront&) = delete;

    // Binds the address (port 0: any free port) and listens; the bound port, or -1 on failure.
    int Bind(const std::string& host, int port);

    // Serves until Stop; false when serving could not start.
    bool Run();

    // True while Run serves.
    bool IsRunning() const;

    // Stops taking connections; Run returns once the requests in flight are answered, idle
    // connections are closed and every other one has reached its deadline.
    void Stop();

    // The longest request target (path and query) the service reads.
    static constexpr std::size_t maxTargetBytes = 8192;

    struct Impl;

  private:
    std::unique_ptr<Impl> impl;
};
