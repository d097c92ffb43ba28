// Bounded, non-blocking whole-file reads of regular files, and the sides in a BMP header. POSIX
// calls only.
#include "PlatformFile.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t count) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < count; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

} // namespace

bool PlatformFile::ReadRegular(const std::string& path, std::string& bytes, std::size_t limit) {
    bytes.clear();
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size >= 0 &&
              static_cast<unsigned long long>(info.st_size) <= limit;
    // The file may grow while it is read: one byte past the limit is enough to tell.
    char chunk[16384];
    while (ok) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = bytes.size() + static_cast<std::size_t>(got) <= limit;
        if (ok) bytes.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(fd);
    if (!ok) bytes.clear();
    return ok;
}

bool PlatformFile::BmpSides(std::string_view bytes, std::int64_t& width, std::int64_t& rows) {
    // "BM", the 14-byte file header, then the information header with its own size first.
    constexpr std::size_t infoAt = 14;
    if (bytes.size() < infoAt + 4 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const std::uint32_t headerSize = Little(bytes, infoAt, 4);
    if (headerSize == 12 && bytes.size() >= infoAt + 12) {
        width = Little(bytes, infoAt + 4, 2);
        rows = Little(bytes, infoAt + 6, 2);
        return true;
    }
    if (headerSize < 40 || bytes.size() < infoAt + 40) return false;
    width = std::int32_t(Little(bytes, infoAt + 4, 4));
    rows = std::llabs(std::int32_t(Little(bytes, infoAt + 8, 4)));
    return true;
}
