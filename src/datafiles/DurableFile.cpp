// Whole-file replacement through a synced temporary file and an atomic rename (POSIX calls).
// Touches only the target file, its temporary sibling and, for syncing, their folder.
#include "DurableFile.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::function<bool(WriteStep)>& StepHook() {
    static std::function<bool(WriteStep)> hook;
    return hook;
}

bool StepAllowed(WriteStep step) {
    const auto& hook = StepHook();
    return !hook || hook(step);
}

// Creates a fresh temporary file next to the target; O_EXCL guarantees it is ours alone.
int CreateTemporary(const std::filesystem::path& target, std::string& temporaryName) {
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path folder = target.parent_path();
    std::string base = ".";
    base += target.filename().string();
    base += ".tmp-" + std::to_string(getpid()) + "-";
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

// Makes the rename itself durable; the new contents are already safe, so a failure here is not
// reported.
void SyncFolder(const std::filesystem::path& folder) {
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    fsync(fd);
    close(fd);
}

} // namespace

void SetWriteStepHookForTesting(std::function<bool(WriteStep)> hook) {
    StepHook() = std::move(hook);
}

bool ReplaceFileContents(const std::string& fileName, std::string_view bytes) {
    if (fileName.empty()) return false;
    const std::filesystem::path target(fileName);
    if (!target.has_filename()) return false;

    std::string temporaryName;
    const int fd = StepAllowed(WriteStep::Create) ? CreateTemporary(target, temporaryName) : -1;
    if (fd < 0) return false;

    // A replaced file keeps the permission bits it had.
    struct stat existing {};
    if (stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        fchmod(fd, existing.st_mode & 07777);

    bool written = StepAllowed(WriteStep::Write) && WriteAll(fd, bytes);
    written = written && StepAllowed(WriteStep::Sync) && fsync(fd) == 0;
    written = close(fd) == 0 && written;
    if (written && StepAllowed(WriteStep::Rename) &&
        std::rename(temporaryName.c_str(), target.c_str()) == 0) {
        SyncFolder(target.parent_path());
        return true;
    }
    unlink(temporaryName.c_str());
    return false;
}
