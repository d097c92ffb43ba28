// The key of the sealed data files: eight bytes, seven lower-case letters and a zero byte.
// Its value is a build setting; nothing here reads files.
#pragma once

#include <array>
#include <cstdint>

using FileKey = std::array<std::uint8_t, 8>;

// The key this build was configured with (the MORVANE_FILE_KEY cache variable).
FileKey BuiltInFileKey();
