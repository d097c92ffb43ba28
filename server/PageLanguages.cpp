// PageLanguages: the catalogues found in the locale folders, and the choice of one per request.
#include "PageLanguages.h"

#include "AcceptLanguage.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// The whole file, when it is a regular file of at most `limit` bytes.
bool ReadWhole(const std::filesystem::path& path, std::size_t limit, std::string& bytes) {
    // The overloads that take an error_code report a missing or unreadable path through it, where
    // the others would throw.
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return false;
    // Asking for the size first keeps an oversized file out of memory; the check after the read
    // covers a file that grew in between.
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > limit) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return bytes.size() <= limit && !in.bad();
}

} // namespace

// A name already in entries, from an earlier folder or an earlier call, keeps its catalogue. No
// lock guards entries and names, so loading must be over before other threads call For.
std::size_t PageLanguages::Load(const std::vector<std::string>& folders,
                                std::vector<std::string>* skipped) {
    namespace fs = std::filesystem;
    std::size_t read = 0;
    for (const std::string& folder : folders) {
        std::error_code error;
        if (folder.empty() || !fs::is_directory(folder, error)) continue;
        std::vector<fs::path> languages;
        // An error ends the walk, and the languages gathered so far are still loaded.
        for (fs::directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error))
            languages.push_back(it->path());
        // Directory order is unspecified; sorting gives the same order of loading and of `skipped`
        // on each run.
        std::sort(languages.begin(), languages.end());
        for (const fs::path& language : languages) {
            const std::string name = language.filename().string();
            const fs::path file = language / "LC_MESSAGES" / fileName;
            std::string bytes;
            // A folder without a readable catalogue is passed over without an entry in `skipped`.
            // One whose catalogue fails Read below does not claim its name, so a later folder can
            // still supply that language.
            if (entries.count(name) != 0 || !ReadWhole(file, MessageCatalogue::maxBytes, bytes))
                continue;
            MessageCatalogue catalogue;
            if (!MessageCatalogue::Read(bytes, catalogue)) {
                if (skipped != nullptr) skipped->push_back(file.string());
                continue;
            }
            Add(name, std::move(catalogue));
            ++read;
        }
    }
    return read;
}

void PageLanguages::Add(const std::string& name, MessageCatalogue catalogue) {
    // PageLanguage keeps a bare pointer, so the catalogue needs an address that survives the move
    // into the map.
    auto owned = std::make_unique<MessageCatalogue>(std::move(catalogue));
    const MessageCatalogue* pointer = owned.get();
    entries[name] = Entry{std::move(owned), PageLanguage(name, pointer)};
    // Rebuilt from the map's keys, which keeps the names sorted and free of duplicates.
    names.clear();
    for (const auto& [entryName, entry] : entries)
        names.push_back(entryName);
}

const PageLanguage& PageLanguages::For(std::string_view acceptLanguage) const {
    if (entries.empty() || acceptLanguage.empty()) return english;
    const auto found = entries.find(AcceptLanguage::Choose(acceptLanguage, names));
    return found == entries.end() ? english : found->second.language;
}

std::vector<std::string> PageLanguages::Names() const {
    return names;
}

std::vector<std::string> PageLanguages::Folders(const std::string& programPath,
                                                const std::string& installedFolder) {
    namespace fs = std::filesystem;
    std::vector<std::string> folders;
    std::error_code error;
    const fs::path program = fs::weakly_canonical(programPath, error);
    // For /usr/bin/prog the parent is /usr, which gives /usr/locale and /usr/share/locale. Neither
    // has to exist, since Load skips what is not a folder.
    if (!error && !programPath.empty()) {
        const fs::path parent = program.parent_path().parent_path();
        folders.push_back((parent / "locale").string());
        folders.push_back((parent / "share" / "locale").string());
    }
    folders.push_back(installedFolder);
    return folders;
}
