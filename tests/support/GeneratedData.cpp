// GeneratedDataFolder and LinkGeneratedData: the one reader of MORVANE_DATA_DIR among the helpers.
#include "GeneratedData.h"

#include <cstdlib>
#include <system_error>

std::filesystem::path GeneratedDataFolder() {
    const char* data = std::getenv("MORVANE_DATA_DIR");
    if (data == nullptr || *data == '\0') return {};
    std::filesystem::path folder(data);
    std::error_code ignored;
    // The error_code overloads turn a missing or unreadable folder into false instead of an
    // exception. WAV is not checked here, so data without sounds still counts.
    if (!std::filesystem::is_directory(folder / "CLP", ignored) ||
        !std::filesystem::is_directory(folder / "SKINS", ignored)) {
        return {};
    }
    return folder;
}

bool LinkGeneratedData(const std::filesystem::path& folder) {
    const std::filesystem::path data = GeneratedDataFolder();
    if (data.empty()) return false;
    std::error_code failed;
    for (const char* part : {"CLP", "SKINS", "WAV"}) {
        // A link fails when folder already holds an entry of that name. The loop stops there and
        // leaves the links made before it in place.
        std::filesystem::create_directory_symlink(data / part, folder / part, failed);
        if (failed) return false;
    }
    return true;
}
