// Bounded whole-file reads, whole-file replacement through a synced temporary file and an atomic
// rename, and kept copies of damaged files (POSIX calls). Touches only the target file, the file
// its links name, their temporary and kept siblings and, for syncing, their folder.
#include "DurableFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

template <typename Step> std::function<bool(Step)>& StepHook() {
    static std::function<bool(Step)> hook;
    return hook;
}

template <typename Step> bool StepAllowed(Step step) {
    const auto& hook = StepHook<Step>();
    return !hook || hook(step);
}

// The prefix of every temporary name of a target: `.<name>.tmp-`.
std::string TemporaryPrefix(const std::filesystem::path& target) {
    // Built by appending: GCC 12 sees a false overlap in chained additions (-Wrestrict).
    std::string prefix = ".";
    prefix += target.filename().string();
    prefix += ".tmp-";
    return prefix;
}

// Creates a fresh temporary file next to the target; O_EXCL guarantees it is ours alone.
int CreateTemporary(const std::filesystem::path& target, std::string& temporaryName) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = target.parent_path();
    std::string base = TemporaryPrefix(target);
    base += std::to_string(getpid());
    base += '-';
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path candidate = folder / (base + std::to_string(counter++));
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            temporaryName = candidate.string();
            return fd;
        }
        if (errno != EEXIST) return -1;
    }
    return -1;
}

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes a rename or a new name durable; the contents are already safe, so a failure here is not
// reported.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

// Whether a regular file stands under the name (links followed).
bool IsRegularFile(const std::string& fileName) {
    struct stat info {};
    return stat(fileName.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// The n-th name for a kept copy: `<name>.damaged`, then `<name>.damaged.1`, ...
std::string KeptName(const std::string& fileName, int n) {
    std::string name = fileName;
    name += ".damaged";
    if (n > 0) {
        name += '.';
        name += std::to_string(n);
    }
    return name;
}

constexpr int keptNames = 1000;

bool SameFile(const struct stat& a, const std::string& otherName) {
    struct stat b {};
    return lstat(otherName.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A second name for the file: exact, instant, and it keeps owner and mode. 1 kept, 0 impossible
// here, -1 no free name.
int KeepByLink(const std::string& fileName, const struct stat& original) {
    for (int n = 0; n < keptNames; ++n) {
        const std::string candidate = KeptName(fileName, n);
        if (SameFile(original, candidate)) return 1;
        if (!StepAllowed(WriteStep::Link)) return 0;
        if (link(fileName.c_str(), candidate.c_str()) == 0) return 1;
        if (errno != EEXIST) return 0;
    }
    return -1;
}

bool KeepByCopy(const std::string& fileName, const std::string& bytes) {
    for (int n = 0; n < keptNames; ++n) {
        const std::string candidate = KeptName(fileName, n);
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
        if (close(fd) == 0 && written) return true;
        unlink(candidate.c_str());
        return false;
    }
    return false;
}

bool KeepByMoving(const std::string& fileName) {
    for (int n = 0; n < keptNames; ++n) {
        const std::string candidate = KeptName(fileName, n);
        if (renameat2(AT_FDCWD, fileName.c_str(), AT_FDCWD, candidate.c_str(), RENAME_NOREPLACE) ==
            0)
            return true;
        if (errno != EEXIST) return false;
    }
    return false;
}

} // namespace

void SetWriteStepHookForTesting(std::function<bool(WriteStep)> hook) {
    StepHook<WriteStep>() = std::move(hook);
}

void SetReadStepHookForTesting(std::function<bool(ReadStep)> hook) {
    StepHook<ReadStep>() = std::move(hook);
}

ReadOutcome ReadWholeFile(const std::string& fileName, std::string& bytes, std::size_t limit) {
    bytes.clear();
    if (fileName.empty()) return ReadOutcome::Missing;
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = StepAllowed(ReadStep::Open)
                       ? open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                       : -1;
    if (fd < 0) return IsRegularFile(fileName) ? ReadOutcome::Unreadable : ReadOutcome::Missing;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return ReadOutcome::Missing;
    }
    ReadOutcome outcome = ReadOutcome::Read;
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > limit)
        outcome = ReadOutcome::Unreadable;
    // The file may grow while it is read: one byte past the limit is enough to tell.
    char chunk[10240];
    while (outcome == ReadOutcome::Read) {
        if (!StepAllowed(ReadStep::Read)) {
            outcome = ReadOutcome::Unreadable;
            break;
        }
        const ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) outcome = ReadOutcome::Unreadable;
        if (got <= 0) break;
        if (bytes.size() + static_cast<std::size_t>(got) > limit)
            outcome = ReadOutcome::Unreadable;
        else
            bytes.append(chunk, static_cast<std::size_t>(got));
    }
    close(fd);
    if (outcome != ReadOutcome::Read) bytes.clear();
    return outcome;
}

std::string LinkTarget(const std::string& fileName) {
    std::filesystem::path name(fileName);
    // The kernel's own bound on a chain of links; a loop ends here and then fails to open.
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code error;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(name, error))) break;
        const std::filesystem::path next = std::filesystem::read_symlink(name, error);
        if (error) break;
        name = next.is_absolute() ? next : name.parent_path() / next;
    }
    return name.string();
}

bool ReplaceFileContents(const std::string& fileName, std::string_view bytes) {
    if (fileName.empty()) return false;
    const std::filesystem::path target(LinkTarget(fileName));
    if (!target.has_filename()) return false;
    // A folder, a FIFO, a device: never ours to replace.
    struct stat existing {};
    const bool exists = lstat(target.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode)) return false;

    std::string temporaryName;
    const int fd = StepAllowed(WriteStep::Create) ? CreateTemporary(target, temporaryName) : -1;
    if (fd < 0) return false;

    // A replaced file keeps its permission bits, but its owner can always read and write it, so
    // that a file once made unreadable does not stay so. A new file gets the bits the umask
    // leaves, and the same two.
    struct stat created {};
    const mode_t mode = exists ? existing.st_mode : fstat(fd, &created) == 0 ? created.st_mode : 0;
    fchmod(fd, (mode & 0777) | S_IRUSR | S_IWUSR);

    bool written = StepAllowed(WriteStep::Write) && WriteAll(fd, bytes);
    written = written && StepAllowed(WriteStep::Sync) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && StepAllowed(WriteStep::Rename) &&
        std::rename(temporaryName.c_str(), target.c_str()) == 0) {
        SyncFolder(target.parent_path());
        return true;
    }
    // The caller may tell the player why: the failed step's errno outlives the clean-up.
    const int failure = errno;
    unlink(temporaryName.c_str());
    errno = failure;
    return false;
}

bool KeepCopyBeside(const std::string& fileName, const std::string* bytes) {
    struct stat original {};
    if (fileName.empty() || lstat(fileName.c_str(), &original) != 0) return false;
    if (!S_ISREG(original.st_mode)) return false;
    bool kept = false;
    const int linked = KeepByLink(fileName, original);
    if (linked > 0)
        kept = true;
    else if (linked == 0)
        // Another user's file, or a file system without hard links.
        kept = bytes != nullptr ? KeepByCopy(fileName, *bytes) : KeepByMoving(fileName);
    if (kept) SyncFolder(std::filesystem::path(fileName).parent_path());
    return kept;
}

void RemoveLeftoverTemporaries(const std::string& fileName) {
    const std::filesystem::path target(LinkTarget(fileName));
    if (!target.has_filename()) return;
    const std::string prefix = TemporaryPrefix(target);
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    if (error) return;
    for (const auto& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.compare(0, prefix.size(), prefix) != 0) continue;
        // `<pid>-<n>`: a replacement under way in a running process is left alone.
        const char* digits = name.c_str() + prefix.size();
        char* end = nullptr;
        const long pid = std::strtol(digits, &end, 10);
        if (end == digits || *end != '-' || pid <= 0) continue;
        if (pid == getpid() || kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        struct stat info {};
        if (lstat(entry.path().c_str(), &info) == 0 && S_ISREG(info.st_mode))
            unlink(entry.path().c_str());
    }
}
