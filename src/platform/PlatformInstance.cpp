// The single-instance lock: flock on a file in a folder only the user can reach, the runtime
// directory or a private folder in the user's cache. POSIX calls only.
#include "PlatformInstance.h"

#include "PlatformFolders.h"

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

bool PlatformInstance::IsPrivateFolder(const std::string& folder) {
    struct stat info {};
    return !folder.empty() && ::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

std::string PlatformInstance::LockFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/' && IsPrivateFolder(runtime)) return runtime;
    // No usable runtime folder: a folder of our own in the cache, never a shared one such as
    // /tmp, where another user could plant the lock file first.
    std::string cache;
    const char* cacheHome = std::getenv("XDG_CACHE_HOME");
    if (cacheHome != nullptr && cacheHome[0] == '/') {
        cache = cacheHome;
    } else {
        const std::string home = PlatformFolders::Home();
        if (home.empty()) return {};
        cache = home + "/.cache";
    }
    const std::string folder = cache + "/morvane";
    if (!PlatformFolders::MakeFolderFor(folder + "/morvane.lock")) return {};
    // A folder of ours that others may enter is closed; one of anybody else, or a link, is not
    // used at all.
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
        info.st_uid == ::geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        ::chmod(folder.c_str(), S_IRWXU);
    return IsPrivateFolder(folder) ? folder : std::string();
}

std::string PlatformInstance::DefaultLockPath() {
    const std::string folder = LockFolder();
    return folder.empty() ? std::string() : folder + "/morvane.lock";
}

bool PlatformInstance::IsOnlyInstance() {
    // Held for the life of the process; the kernel drops the lock when the process ends.
    static PlatformInstance processLock(DefaultLockPath());
    // A lock file that cannot be used says nothing about other copies, so it does not stop
    // the game.
    static const bool only = processLock.Acquire() != Outcome::HeldElsewhere;
    return only;
}
