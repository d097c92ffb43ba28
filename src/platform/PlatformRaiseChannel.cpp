// The raise request over a Unix stream socket: one listening thread in the running copy, one short
// connection from a second copy. POSIX calls only.
#include "PlatformRaiseChannel.h"

#include "PlatformInstance.h"

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// What a request says; anything else that connects is turned away.
constexpr char requestText[] = "raise\n";
constexpr int requestLength = sizeof requestText - 1;
// How long the listener waits for a connected peer to say what it wants.
constexpr int requestWaitMs = 500;

// The socket address of path; false when the path does not fit one.
bool AddressOf(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Reads the request of a connected peer, waiting a short while at most.
bool ReadRequest(int connection) {
    char text[requestLength] = {};
    int got = 0;
    while (got < requestLength) {
        pollfd ready{connection, POLLIN, 0};
        const int polled = ::poll(&ready, 1, requestWaitMs);
        if (polled < 0 && errno == EINTR) continue;
        if (polled <= 0) return false;
        const ssize_t count =
            ::read(connection, text + got, static_cast<size_t>(requestLength - got));
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) return false;
        got += static_cast<int>(count);
    }
    return std::memcmp(text, requestText, requestLength) == 0;
}

} // namespace

PlatformRaiseChannel::PlatformRaiseChannel(std::string socketPath) : path(std::move(socketPath)) {}

PlatformRaiseChannel::~PlatformRaiseChannel() {
    if (listener < 0) return;
    // Shutting the listening socket down wakes the thread from accept.
    ::shutdown(listener, SHUT_RDWR);
    if (thread.joinable()) thread.join();
    ::close(listener);
    ::unlink(path.c_str());
}

bool PlatformRaiseChannel::Listen(std::function<void()> onRaise) {
    if (listener >= 0) return true;
    sockaddr_un address;
    if (!AddressOf(path, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    // The caller holds the lock, so a socket at the path belongs to a copy that has ended.
    ::unlink(path.c_str());
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 4) != 0) {
        ::close(fd);
        return false;
    }
    listener = fd;
    raise = std::move(onRaise);
    thread = std::thread(&PlatformRaiseChannel::Serve, this);
    return true;
}

void PlatformRaiseChannel::Serve() {
    for (;;) {
        const int connection = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return; // shut down
        }
        const bool asked = ReadRequest(connection);
        ::close(connection);
        if (asked && raise) raise();
    }
}

bool PlatformRaiseChannel::Ask(const std::string& socketPath) {
    sockaddr_un address;
    if (!AddressOf(socketPath, address)) return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    bool sent = false;
    if (connected == 0) {
        // MSG_NOSIGNAL: a listener that went away must not end this process with SIGPIPE.
        sent = ::send(fd, requestText, requestLength, MSG_NOSIGNAL) == requestLength;
    }
    ::close(fd);
    return sent;
}

std::string PlatformRaiseChannel::DefaultPath() {
    const std::string lock = PlatformInstance::DefaultLockPath();
    const std::string name = "morvane.lock";
    if (lock.size() < name.size() ||
        lock.compare(lock.size() - name.size(), name.size(), name) != 0)
        return {};
    return lock.substr(0, lock.size() - name.size()) + "morvane.socket";
}
