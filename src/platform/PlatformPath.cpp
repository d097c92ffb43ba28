// Mapping of the game's backslash file names to native paths. Standard library only.
#include "PlatformPath.h"

#include <algorithm>

std::string PlatformPath::Native(std::string_view gameName) {
    std::string path(gameName);
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}
