// The single-instance lock: flock on a file in the user's runtime directory. POSIX calls only.
#include "PlatformInstance.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

PlatformInstance::PlatformInstance(std::string lockPath) : path(std::move(lockPath)) {}

PlatformInstance::~PlatformInstance() {
    Release();
}

PlatformInstance::Outcome PlatformInstance::Acquire() {
    if (descriptor >= 0) return Outcome::Acquired;
    // O_CLOEXEC keeps a browser started by the game from inheriting the lock and holding it
    // after the game ends; O_NOFOLLOW refuses a symbolic link planted in a shared /tmp.
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, S_IRUSR | S_IWUSR);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return Outcome::Unavailable;
    int result;
    do {
        result = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
        const int error = errno;
        ::close(fd);
        return error == EWOULDBLOCK ? Outcome::HeldElsewhere : Outcome::Unavailable;
    }
    descriptor = fd;
    return Outcome::Acquired;
}

void PlatformInstance::Release() {
    if (descriptor < 0) return;
    // Closing the only descriptor of the open file drops the flock with it.
    ::close(descriptor);
    descriptor = -1;
}

std::string PlatformInstance::DefaultLockPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') return std::string(runtime) + "/morvane.lock";
    return "/tmp/morvane-" + std::to_string(::getuid()) + ".lock";
}

bool PlatformInstance::IsOnlyInstance() {
    // Held for the life of the process; the kernel drops the lock when the process ends.
    static PlatformInstance processLock(DefaultLockPath());
    // A lock file that cannot be used says nothing about other copies, so it does not stop
    // the game.
    static const bool only = processLock.Acquire() != Outcome::HeldElsewhere;
    return only;
}
