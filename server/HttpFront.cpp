// HttpFront: every GET goes to ResultService::Answer; refusals of the HTTP layer itself (unknown
// method, over-long request) get the service's short page through the error handler.
#include "HttpFront.h"

#include "ResultPages.h"

#include <httplib.h>

#include <chrono>
#include <mutex>

namespace {

std::int64_t WallMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

std::int64_t SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void Fill(httplib::Response& response, const ResultService::Reply& reply) {
    response.status = reply.status;
    response.set_content(reply.body, reply.contentType.c_str());
    // The pages run no script and load nothing: a name that slipped through would stay inert.
    response.set_header("Content-Security-Policy",
                        "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_header("Cache-Control", "no-store");
    // The leaderboards are public: pages of other sites may read the JSON.
    if (reply.contentType.rfind("application/json", 0) == 0)
        response.set_header("Access-Control-Allow-Origin", "*");
    // A refill of the bucket takes well under a second at any sensible rate.
    if (reply.status == 429) response.set_header("Retry-After", "1");
}

// A value as one log line can hold it: control bytes become '?', so no request writes lines of
// its own into the log.
std::string Loggable(const std::string& text) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f || c == ' ') c = '?';
    }
    return out;
}

} // namespace

HttpFront::HttpFront(ResultService& resultService, int threads, std::FILE* logFile)
    : service(resultService), log(logFile), server(std::make_unique<httplib::Server>()) {
    const auto count = static_cast<std::size_t>(threads);
    server->new_task_queue = [count] { return new httplib::ThreadPool(count); };
    server->set_payload_max_length(maxBodyBytes);
    server->set_read_timeout(5, 0);
    server->set_write_timeout(5, 0);
    server->set_keep_alive_timeout(5);
    server->set_keep_alive_max_count(1000);
    // Answers go out at once: with Nagle's algorithm a keep-alive client that acknowledges late
    // would wait some 40 ms for every reply.
    server->set_tcp_nodelay(true);

    server->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        ResultService::Request asked;
        asked.method = request.method;
        asked.path = request.path;
        asked.params.insert(request.params.begin(), request.params.end());
        asked.remoteAddress = request.remote_addr;
        asked.nowMs = WallMs();
        asked.steadyMs = SteadyMs();
        Fill(response, service.Answer(asked));
    });
    server->set_error_handler([](const httplib::Request& request, httplib::Response& response) {
        // Only the refusals of the HTTP layer arrive here with an empty body.
        if (!response.body.empty()) return;
        Fill(response, ResultService::Refusal(response.status, request.path));
    });
    server->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        if (log == nullptr) return;
        // The query stays out of the log: it holds the player's name.
        const std::string line = ResultPages::Moment(WallMs()) + " " + request.remote_addr + " " +
                                 Loggable(request.method) + " " + Loggable(request.path) + " " +
                                 std::to_string(response.status) + " " +
                                 std::to_string(response.body.size()) + "\n";
        std::fputs(line.c_str(), log);
    });
}

HttpFront::~HttpFront() = default;

int HttpFront::Bind(const std::string& host, int port) {
    if (port == 0) return server->bind_to_any_port(host);
    return server->bind_to_port(host, port) ? port : -1;
}

bool HttpFront::Run() {
    return server->listen_after_bind();
}

void HttpFront::Stop() {
    server->stop();
}

bool HttpFront::IsRunning() const {
    return server->is_running();
}
