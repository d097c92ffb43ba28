// HttpFront: libmicrohttpd reads and writes the connections on its epoll threads; an answer that
// needs the store suspends its connection and runs on the work queue, so a slow or frozen database
// never holds a network thread. A sweeper closes every connection whose request has not arrived
// whole within its deadline, which libmicrohttpd's own timeout (restarted by every byte) cannot.
#include "HttpFront.h"

#include "ResultPages.h"
#include "WorkQueue.h"

#include <microhttpd.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>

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

// A value as one log line can hold it: control bytes become '?', so no request writes lines of
// its own into the log.
std::string Loggable(const std::string& text, bool spaces = false) {
    std::string out = text.substr(0, 200);
    for (char& c : out) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 || b == 0x7f || (c == ' ' && !spaces)) c = '?';
    }
    return out;
}

std::string AddressText(const sockaddr* address) {
    char text[INET6_ADDRSTRLEN] = "?";
    if (address == nullptr) return text;
    if (address->sa_family == AF_INET)
        inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text,
                  sizeof text);
    else if (address->sa_family == AF_INET6)
        inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr, text,
                  sizeof text);
    return text;
}

// One open connection, as the sweeper sees it.
struct Link {
    int fd = -1;
    std::int64_t sinceMs = 0; // when its present request (or its wait for one) began
    bool busy = false;        // a request is being answered: its deadline does not run
    bool reading = false;     // the request line has arrived, the rest of the request not yet
};

// One request, from its request line to the end of its answer.
struct Exchange {
    HttpFront::Impl* front = nullptr;
    Link* link = nullptr;
    std::chrono::steady_clock::time_point began = std::chrono::steady_clock::now();
    std::size_t targetBytes = 0;
    std::size_t bodyBytes = 0;
    bool seen = false;    // the access handler has been called for the headers
    bool started = false; // the answer is being made
    std::atomic<bool> ready{false};
    ResultService::Request request;
    ResultService::Reply reply;
};

} // namespace

struct HttpFront::Impl {
    ResultService& service;
    Settings settings;
    int listenFd = -1;
    MHD_Daemon* daemon = nullptr;
    std::unique_ptr<WorkQueue> workers;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    std::mutex stopMutex;
    std::condition_variable stopAsked;
    bool stopRequested = false;
    std::mutex linksMutex;
    std::set<Link*> links;

    Impl(ResultService& resultService, Settings frontSettings)
        : service(resultService), settings(frontSettings) {}

    void Log(const Exchange& exchange) {
        if (settings.log == nullptr) return;
        // The query stays out of the log: it holds the player's name.
        const ResultService::Request& r = exchange.request;
        std::string line = ResultPages::Moment(r.nowMs) + " " + service.ClientAddress(r) + " " +
                           Loggable(r.method) + " " + Loggable(r.path) + " " +
                           std::to_string(exchange.reply.status) + " " +
                           std::to_string(exchange.reply.body.size());
        if (!exchange.reply.note.empty()) line += " (" + Loggable(exchange.reply.note, true) + ")";
        line += "\n";
        std::fputs(line.c_str(), settings.log);
    }

    MHD_Result Send(MHD_Connection* connection, Exchange& exchange) {
        const ResultService::Reply& reply = exchange.reply;
        MHD_Response* response = MHD_create_response_from_buffer(
            reply.body.size(), const_cast<char*>(reply.body.data()), MHD_RESPMEM_MUST_COPY);
        if (response == nullptr) return MHD_NO;
        MHD_add_response_header(response, "Content-Type", reply.contentType.c_str());
        // The pages run no script and load nothing: a name that slipped through would stay inert.
        MHD_add_response_header(
            response, "Content-Security-Policy",
            "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
        MHD_add_response_header(response, "X-Content-Type-Options", "nosniff");
        MHD_add_response_header(response, "Cache-Control", "no-store");
        // A page in the language the request's Accept-Language chose.
        if (!reply.language.empty()) {
            MHD_add_response_header(response, "Content-Language", reply.language.c_str());
            MHD_add_response_header(response, "Vary", "Accept-Language");
        }
        // The leaderboards are public: pages of other sites may read the JSON.
        if (reply.contentType.rfind("application/json", 0) == 0)
            MHD_add_response_header(response, "Access-Control-Allow-Origin", "*");
        // A refill of the bucket takes well under a second at any sensible rate.
        if (reply.status == 429) MHD_add_response_header(response, "Retry-After", "1");
        if (reply.status == 405) MHD_add_response_header(response, "Allow", "GET, HEAD");
        if (stopping.load()) MHD_add_response_header(response, "Connection", "close");
        const MHD_Result queued =
            MHD_queue_response(connection, static_cast<unsigned>(reply.status), response);
        MHD_destroy_response(response);
        service.Metrics().Answered(
            exchange.request.path, reply.status,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - exchange.began)
                .count());
        Log(exchange);
        return queued;
    }

    ResultService::Request Read(MHD_Connection* connection, const char* url, const char* method) {
        ResultService::Request request;
        request.method = method != nullptr ? method : "";
        request.path = url != nullptr ? url : "";
        MHD_get_connection_values(
            connection, MHD_GET_ARGUMENT_KIND,
            [](void* into, MHD_ValueKind, const char* key, const char* value) -> MHD_Result {
                static_cast<std::multimap<std::string, std::string>*>(into)->emplace(
                    key != nullptr ? key : "", value != nullptr ? value : "");
                return MHD_YES;
            },
            &request.params);
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CLIENT_ADDRESS);
        request.remoteAddress = AddressText(info != nullptr ? info->client_addr : nullptr);
        const char* forwarded =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "X-Forwarded-For");
        if (forwarded != nullptr) request.forwardedFor = forwarded;
        const char* languages =
            MHD_lookup_connection_value(connection, MHD_HEADER_KIND, "Accept-Language");
        if (languages != nullptr) request.acceptLanguage = languages;
        request.nowMs = WallMs();
        request.steadyMs = SteadyMs();
        return request;
    }

    MHD_Result Handle(MHD_Connection* connection, const char* url, const char* method,
                      std::size_t* uploadSize, Exchange& exchange) {
        if (exchange.ready.load()) return Send(connection, exchange);
        if (exchange.started) return MHD_YES;
        // The first call brings the headers; the answer waits for the end of the body, so that
        // the connection can serve the next request. No route takes a body: it is dropped, and
        // one over maxBodyBytes is refused (the request's deadline bounds its reading).
        if (!exchange.seen || *uploadSize != 0) {
            exchange.seen = true;
            exchange.bodyBytes += *uploadSize;
            *uploadSize = 0;
            return MHD_YES;
        }
        exchange.started = true;
        if (exchange.link != nullptr) {
            const std::lock_guard<std::mutex> guard(linksMutex);
            exchange.link->busy = true;
        }
        exchange.request = Read(connection, url, method);
        if (exchange.targetBytes > maxTargetBytes || exchange.bodyBytes > maxBodyBytes) {
            const int status = exchange.targetBytes > maxTargetBytes ? 414 : 413;
            exchange.reply =
                service.Refusal(status, exchange.request.path, exchange.request.acceptLanguage);
            return Send(connection, exchange);
        }
        if (service.AnswerAtOnce(exchange.request, exchange.reply))
            return Send(connection, exchange);
        MHD_suspend_connection(connection);
        workers->Post([this, connection, &exchange] {
            // An answer that waited in the queue behind a stalled store is refused at once: the
            // client gets its 503 in time instead of a late page.
            if (SteadyMs() - exchange.request.steadyMs > queueWaitMs) {
                exchange.reply =
                    service.Refusal(503, exchange.request.path, exchange.request.acceptLanguage);
                exchange.reply.note = "waited too long for a free worker";
            } else {
                exchange.reply = service.AnswerFromStore(exchange.request);
            }
            exchange.ready.store(true);
            MHD_resume_connection(connection);
        });
        return MHD_YES;
    }

    // Closes the connections past their deadline (and, while stopping, the idle ones). The lock
    // is held over the shutdown: libmicrohttpd reports a closed connection (taking the same lock)
    // before it closes the socket, so the number always names the connection it was read from.
    void Sweep() {
        const std::int64_t now = SteadyMs();
        const std::int64_t deadline = static_cast<std::int64_t>(settings.requestSeconds) * 1000;
        const bool closeIdle = stopping.load();
        const std::lock_guard<std::mutex> guard(linksMutex);
        for (Link* link : links) {
            if (link->busy || link->fd < 0) continue;
            if (now - link->sinceMs > deadline || (closeIdle && !link->reading)) {
                shutdown(link->fd, SHUT_RDWR);
                link->fd = -1;
            }
        }
    }

    std::size_t OpenLinks() {
        const std::lock_guard<std::mutex> guard(linksMutex);
        return links.size();
    }

    static constexpr std::int64_t queueWaitMs = 2000;
    static constexpr std::size_t maxBodyBytes = 1024;
};

namespace {

void* Begin(void* cls, const char* uri, MHD_Connection* connection) {
    auto* front = static_cast<HttpFront::Impl*>(cls);
    auto* exchange = new Exchange();
    exchange->front = front;
    exchange->targetBytes = uri != nullptr ? std::strlen(uri) : 0;
    const MHD_ConnectionInfo* info =
        MHD_get_connection_info(connection, MHD_CONNECTION_INFO_SOCKET_CONTEXT);
    if (info != nullptr && info->socket_context != nullptr) {
        exchange->link = static_cast<Link*>(info->socket_context);
        const std::lock_guard<std::mutex> guard(front->linksMutex);
        exchange->link->reading = true;
    }
    return exchange;
}

MHD_Result Handle(void* cls, MHD_Connection* connection, const char* url, const char* method,
                  const char*, const char*, std::size_t* uploadSize, void** context) {
    auto* front = static_cast<HttpFront::Impl*>(cls);
    if (*context == nullptr) return MHD_NO;
    return front->Handle(connection, url, method, uploadSize, *static_cast<Exchange*>(*context));
}

void Completed(void* cls, MHD_Connection*, void** context, MHD_RequestTerminationCode) {
    auto* front = static_cast<HttpFront::Impl*>(cls);
    auto* exchange = static_cast<Exchange*>(*context);
    if (exchange == nullptr) return;
    if (exchange->link != nullptr) {
        // The deadline of the next request, and of the wait for it, starts now.
        const std::lock_guard<std::mutex> guard(front->linksMutex);
        exchange->link->busy = false;
        exchange->link->reading = false;
        exchange->link->sinceMs = SteadyMs();
    }
    delete exchange;
    *context = nullptr;
}

void Linked(void* cls, MHD_Connection* connection, void** socketContext,
            MHD_ConnectionNotificationCode code) {
    auto* front = static_cast<HttpFront::Impl*>(cls);
    const std::lock_guard<std::mutex> guard(front->linksMutex);
    if (code == MHD_CONNECTION_NOTIFY_STARTED) {
        auto* link = new Link();
        const MHD_ConnectionInfo* info =
            MHD_get_connection_info(connection, MHD_CONNECTION_INFO_CONNECTION_FD);
        link->fd = info != nullptr ? info->connect_fd : -1;
        link->sinceMs = SteadyMs();
        front->links.insert(link);
        *socketContext = link;
    } else {
        auto* link = static_cast<Link*>(*socketContext);
        front->links.erase(link);
        delete link;
        *socketContext = nullptr;
    }
}

} // namespace

HttpFront::HttpFront(ResultService& service, Settings settings)
    : impl(std::make_unique<Impl>(service, settings)) {}

HttpFront::~HttpFront() {
    if (impl->daemon != nullptr) MHD_stop_daemon(impl->daemon);
    if (impl->listenFd >= 0) close(impl->listenFd);
}

int HttpFront::Bind(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    const std::string service = std::to_string(port);
    if (getaddrinfo(host.c_str(), service.c_str(), &hints, &found) != 0 || found == nullptr)
        return -1;
    const int fd = socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int on = 1;
    // A backlog well above the kernel's usual 128, so that a burst of new connections waits in
    // the queue instead of being retried by the clients a second later.
    constexpr int backlog = 1024;
    const bool bound = fd >= 0 && setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                       bind(fd, found->ai_addr, found->ai_addrlen) == 0 && listen(fd, backlog) == 0;
    freeaddrinfo(found);
    if (!bound) {
        if (fd >= 0) close(fd);
        return -1;
    }
    sockaddr_storage at{};
    socklen_t size = sizeof at;
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size);
    impl->listenFd = fd;
    if (at.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&at)->sin6_port);
    return ntohs(reinterpret_cast<sockaddr_in*>(&at)->sin_port);
}

bool HttpFront::Run() {
    Impl& f = *impl;
    if (f.listenFd < 0) return false;
    f.workers = std::make_unique<WorkQueue>(f.settings.storeThreads);
    const unsigned flags =
        MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_ALLOW_SUSPEND_RESUME;
    f.daemon = MHD_start_daemon(
        flags, 0, nullptr, nullptr, &Handle, &f, MHD_OPTION_LISTEN_SOCKET, f.listenFd,
        MHD_OPTION_THREAD_POOL_SIZE, static_cast<unsigned>(f.settings.networkThreads),
        MHD_OPTION_CONNECTION_TIMEOUT, static_cast<unsigned>(f.settings.requestSeconds),
        MHD_OPTION_PER_IP_CONNECTION_LIMIT, static_cast<unsigned>(f.settings.perAddress),
        MHD_OPTION_CONNECTION_LIMIT, static_cast<unsigned>(f.settings.maxConnections),
        // Room for a request line of maxTargetBytes and its headers; more is refused.
        MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<std::size_t>(32 * 1024),
        MHD_OPTION_URI_LOG_CALLBACK, &Begin, &f, MHD_OPTION_NOTIFY_COMPLETED, &Completed, &f,
        MHD_OPTION_NOTIFY_CONNECTION, &Linked, &f, MHD_OPTION_END);
    if (f.daemon == nullptr) return false;
    f.running.store(true);
    {
        std::unique_lock<std::mutex> guard(f.stopMutex);
        while (!f.stopRequested) {
            f.stopAsked.wait_for(guard, std::chrono::milliseconds(100));
            guard.unlock();
            f.Sweep();
            guard.lock();
        }
    }
    // No new connections; idle ones close now, the others once answered or past their deadline.
    f.stopping.store(true);
    const MHD_socket listening = MHD_quiesce_daemon(f.daemon);
    if (listening != MHD_INVALID_SOCKET) close(listening);
    f.listenFd = -1;
    const std::int64_t end =
        SteadyMs() + static_cast<std::int64_t>(f.settings.requestSeconds) * 1000 + 200;
    while (SteadyMs() < end && (f.OpenLinks() > 0 || f.workers->Pending() > 0)) {
        f.Sweep();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // Answers still running resume their connections: they must be done before the daemon goes.
    f.workers->WaitIdle(10000);
    MHD_stop_daemon(f.daemon);
    f.daemon = nullptr;
    f.workers.reset();
    f.running.store(false);
    return true;
}

bool HttpFront::IsRunning() const {
    return impl->running.load();
}

void HttpFront::Stop() {
    {
        const std::lock_guard<std::mutex> guard(impl->stopMutex);
        impl->stopRequested = true;
    }
    impl->stopAsked.notify_all();
}
