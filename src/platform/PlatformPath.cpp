// Mapping of the game's backslash file names to native paths below the data folder. Standard
// library only.
#include "PlatformPath.h"

#include <algorithm>

namespace {

std::string& Folder() {
    static std::string folder;
    return folder;
}

} // namespace

std::string PlatformPath::Native(std::string_view gameName) {
    std::string path(gameName);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::string& folder = Folder();
    if (folder.empty() || path.starts_with('/')) return path;
    return folder.ends_with('/') ? folder + path : folder + '/' + path;
}

void PlatformPath::SetDataFolder(std::string folder) {
    Folder() = std::move(folder);
}

const std::string& PlatformPath::DataFolder() {
    return Folder();
}
