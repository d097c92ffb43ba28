// The built-in file key, taken from the build setting and checked for its form at compile time.
#include "FileKey.h"

#include <string_view>

#ifndef MORVANE_FILE_KEY
#error "MORVANE_FILE_KEY must be defined by the build"
#endif

namespace {

constexpr std::string_view configuredKey = MORVANE_FILE_KEY;

constexpr bool IsSevenLowerCaseLetters(std::string_view key) {
    if (key.size() != 7) return false;
    for (char letter : key)
        if (letter < 'a' || letter > 'z') return false;
    return true;
}

static_assert(IsSevenLowerCaseLetters(configuredKey),
              "the file key must be seven lower-case ASCII letters");

} // namespace

FileKey BuiltInFileKey() {
    FileKey key{};
    for (std::size_t i = 0; i < configuredKey.size(); ++i)
        key[i] = static_cast<std::uint8_t>(configuredKey[i]);
    // key[7] stays zero.
    return key;
}
