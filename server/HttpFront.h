// HttpFront, the results service on the network: cpp-httplib's server with its worker threads,
// limits on request size and time, one log line per request, and a stop that lets requests in
// flight finish.
#pragma once

#include "ResultService.h"

#include <cstdio>
#include <memory>
#include <string>

namespace httplib {
class Server;
}

class HttpFront {
  public:
    // threads: requests served at once; log: where the request lines go (null: nowhere).
    HttpFront(ResultService& service, int threads, std::FILE* log);
    ~HttpFront();

    // Binds the address (port 0: any free port); the bound port, or -1 on failure.
    int Bind(const std::string& host, int port);

    // Serves until Stop; false when serving failed.
    bool Run();

    // True while Run serves.
    bool IsRunning() const;

    // Stops taking connections; Run returns once the requests in flight are answered.
    void Stop();

    // The longest request line the service reads, and the longest request body.
    static constexpr std::size_t maxBodyBytes = 1024;

  private:
    ResultService& service;
    std::FILE* log;
    std::unique_ptr<httplib::Server> server;
};
