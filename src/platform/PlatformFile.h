// Reading a whole data file (a clip, a sound, the icon) without ever waiting on a FIFO or a device
// and with a bound on its size; and the sides a BMP file claims. POSIX calls only, no SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class PlatformFile {
  public:
    // Far above any file of the game (the largest clip is a few hundred kilobytes), low enough
    // that reading one never takes much memory.
    static constexpr std::size_t dataLimit = std::size_t{64} << 20;

    // True when `path` names a regular file (links followed) of at most `limit` bytes that was
    // read whole into `bytes`. Anything else, a folder, a FIFO, a device such as /dev/zero, a file
    // that cannot be read or is larger, gives false and empty bytes, as a missing file does.
    static bool ReadRegular(const std::string& path, std::string& bytes,
                            std::size_t limit = dataLimit);

    // The width and the row count that the BMP file in `bytes` claims in its information header
    // (the 12-byte core header or any longer one); false when the bytes hold no such header.
    static bool BmpSides(std::string_view bytes, std::int64_t& width, std::int64_t& rows);
};
