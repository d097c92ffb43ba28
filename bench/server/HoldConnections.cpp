// results_hold, the hostile clients of the front benchmark: it keeps idle connections (that
// send nothing) and slow ones (one header byte every few seconds, never finishing) open against a
// server for a while, opening a new one whenever the server closes one, and reports how many stay.
//   results_hold --port P [--host 127.0.0.1] [--idle N] [--slow N] [--seconds S]
//                      [--sources K] [--byte-every S]
// The connections come from K loopback source addresses (127.0.0.2 and up), spread evenly.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Link {
    int fd = -1;
    bool slow = false;
    int source = 0;
    std::size_t sent = 0;
};

constexpr const char* slowHead = "GET / HTTP/1.1\r\nHost: x\r\nX-Wait: ";

int Open(const std::string& host, int port, int source) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(INADDR_LOOPBACK + 1 + static_cast<std::uint32_t>(source));
    bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, host.c_str(), &to.sin_addr);
    timeval wait{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the server has closed the link (a read of zero bytes or an error; data is dropped).
bool Closed(int fd) {
    char buffer[4096];
    const ssize_t got = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    return got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK);
}

} // namespace

int main(int argc, char** argv) {
    std::string host = "127.0.0.1";
    int port = 0;
    int idle = 256;
    int slow = 256;
    double seconds = 20;
    int sources = 8;
    double byteEvery = 3;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const char* value = argv[i + 1];
        if (flag == "--port") port = std::atoi(value);
        if (flag == "--host") host = value;
        if (flag == "--idle") idle = std::clamp(std::atoi(value), 0, 20000);
        if (flag == "--slow") slow = std::clamp(std::atoi(value), 0, 20000);
        if (flag == "--seconds") seconds = std::clamp(std::atof(value), 1.0, 3600.0);
        if (flag == "--sources") sources = std::clamp(std::atoi(value), 1, 250);
        if (flag == "--byte-every") byteEvery = std::clamp(std::atof(value), 0.1, 60.0);
    }
    if (port <= 0) {
        std::fputs("usage: results_hold --port P [--idle N] [--slow N] [--seconds S]\n", stderr);
        return 2;
    }
    std::vector<Link> links(static_cast<std::size_t>(idle + slow));
    for (std::size_t i = 0; i < links.size(); ++i) {
        links[i].slow = static_cast<int>(i) >= idle;
        links[i].source = static_cast<int>(i) % sources;
    }
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    const auto end =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    auto nextByte = start;
    long reopened = 0;
    long minOpen = -1;
    while (Clock::now() < end) {
        const bool byteDue = Clock::now() >= nextByte;
        if (byteDue)
            nextByte = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                          std::chrono::duration<double>(byteEvery));
        long open = 0;
        for (Link& link : links) {
            if (link.fd >= 0 && Closed(link.fd)) {
                close(link.fd);
                link.fd = -1;
                ++reopened;
            }
            if (link.fd < 0) {
                link.fd = Open(host, port, link.source);
                link.sent = 0;
                if (link.fd >= 0 && link.slow) {
                    const std::string head = slowHead;
                    link.sent = static_cast<std::size_t>(std::max<ssize_t>(
                        0, send(link.fd, head.data(), head.size(), MSG_NOSIGNAL)));
                }
            } else if (link.slow && byteDue) {
                send(link.fd, "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                ++link.sent;
            }
            if (link.fd >= 0) ++open;
        }
        if (Clock::now() - start > std::chrono::seconds(1))
            minOpen = minOpen < 0 ? open : std::min(minOpen, open);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    long open = 0;
    for (Link& link : links) {
        if (link.fd >= 0 && !Closed(link.fd)) ++open;
        if (link.fd >= 0) close(link.fd);
    }
    std::printf(
        "hold: %d idle + %d slow asked, %ld open at the end, fewest open %ld, %ld closed by "
        "the server and opened again\n",
        idle, slow, open, minOpen, reopened);
    return 0;
}
