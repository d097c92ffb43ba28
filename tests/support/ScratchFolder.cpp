// ScratchFolder: mkdtemp for a name nobody else holds, and a removal that cannot fail the test.
#include "ScratchFolder.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

ScratchFolder::ScratchFolder(const std::string& label) {
    const std::string pattern =
        (std::filesystem::temp_directory_path() / ("morvane-" + label + "-XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X characters, so it needs a writable copy that
    // ends in a null character.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) != nullptr) path = buffer.data();
}

ScratchFolder::~ScratchFolder() {
    std::error_code ignored;
    // The working directory moves out before the removal, and before the check for an empty path.
    if (!previousFolder.empty()) std::filesystem::current_path(previousFolder, ignored);
    if (path.empty()) return;
    // A test may have taken the owner's rights away to make writes fail; give them back first.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             path, std::filesystem::directory_options::skip_permission_denied, ignored)) {
        // is_directory follows links, so without the second test a link would have the rights of
        // its target, perhaps outside this folder, changed. The iterator enters a directory only
        // on its next step, after the body has given the rights back.
        if (entry.is_directory(ignored) && !entry.is_symlink(ignored)) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add, ignored);
        }
    }
    // The iteration yields only what is inside the folder, so the folder itself is handled
    // separately.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path, ignored);
}

void ScratchFolder::Enter() {
    // A second Enter keeps the first remembered folder; otherwise the destructor would return to
    // the scratch folder itself.
    if (previousFolder.empty()) previousFolder = std::filesystem::current_path();
    std::filesystem::current_path(path);
}

std::string ScratchFolder::File(const std::string& name) const {
    return (path / name).string();
}

std::vector<std::string> ScratchFolder::Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path))
        names.push_back(entry.path().filename().string());
    // Directory iteration has no specified order, so sorting makes the result comparable.
    std::sort(names.begin(), names.end());
    return names;
}
