// The choice of the data folder and of the user's files, and what it reads from the process:
// the working directory, the environment, the password database and /proc/self/exe.
#include "PlatformFolders.h"

#include "PlatformPath.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

// The build passes where it installs the data; these defaults serve a build without install
// rules, such as a test that compiles this unit on its own.
#ifndef MORVANE_INSTALLED_DATA_DIR
#define MORVANE_INSTALLED_DATA_DIR "/usr/local/share/morvane"
#endif
#ifndef MORVANE_DATA_FROM_BINARY
#define MORVANE_DATA_FROM_BINARY "../share/morvane"
#endif

namespace {

namespace fs = std::filesystem;

constexpr const char* ScoresName = "table.dat";
constexpr const char* SettingsName = "state.dat";

struct Current {
    std::string scoresFile = ScoresName;
    std::string settingsFile = SettingsName;
};

Current& InUse() {
    static Current current;
    return current;
}

bool IsAbsolute(const std::string& path) {
    return !path.empty() && path.front() == '/';
}

// name in the morvane folder of the XDG base folder, or of home/fallback when the variable is
// not an absolute path (the base directory rules ignore relative ones).
std::string UserFile(const std::string& xdgBase, const std::string& home, const char* fallback,
                     const char* name) {
    fs::path base;
    if (IsAbsolute(xdgBase))
        base = xdgBase;
    else if (IsAbsolute(home))
        base = fs::path(home) / fallback;
    else
        return {};
    return (base / "morvane" / name).lexically_normal().string();
}

bool SameFolder(const std::string& a, const std::string& b) {
    std::error_code error;
    return fs::equivalent(a, b, error);
}

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && IsAbsolute(home)) return home;
    // Without a usable HOME (a service, a scrubbed environment) the password database knows it.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::string buffer(size > 0 ? static_cast<std::size_t>(size) : 16384, '\0');
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr && IsAbsolute(found->pw_dir))
        return found->pw_dir;
    return {};
}

std::string RunningBinary() {
    std::string buffer(4096, '\0');
    const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

std::string Getenv(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

bool PlatformFolders::HoldsGameData(const std::string& folder) {
    std::error_code error;
    return !folder.empty() && fs::is_directory(fs::path(folder) / "CLP", error);
}

PlatformFolders::Choice PlatformFolders::Choose(const Inputs& inputs) {
    Choice choice;
    choice.scoresFile = UserFile(inputs.dataHome, inputs.home, ".local/share", ScoresName);
    choice.settingsFile = UserFile(inputs.configHome, inputs.home, ".config", SettingsName);

    if (!inputs.dataOption.empty()) {
        choice.source = DataSource::Option;
        choice.dataFolder =
            (fs::path(inputs.workingDirectory) / inputs.dataOption).lexically_normal().string();
        return choice;
    }
    if (HoldsGameData(inputs.workingDirectory)) {
        choice.source = DataSource::WorkingDirectory;
        // An installed folder, or one the player cannot write, would lose every score and
        // setting: those go to the user's folders, and only the data is read from here.
        bool installed = false;
        for (const std::string& folder : inputs.installedData)
            installed = installed || SameFolder(folder, inputs.workingDirectory);
        if (inputs.workingDirectoryWritable && !installed) {
            choice.portable = true;
            choice.scoresFile = ScoresName;
            choice.settingsFile = SettingsName;
        }
        return choice;
    }
    for (const std::string& folder : inputs.installedData) {
        if (HoldsGameData(folder)) {
            choice.source = DataSource::Installed;
            choice.dataFolder = fs::path(folder).lexically_normal().string();
            return choice;
        }
    }
    return choice;
}

PlatformFolders::Inputs PlatformFolders::FromSystem(const std::string& dataOption) {
    Inputs inputs;
    inputs.dataOption = dataOption;
    std::error_code error;
    inputs.workingDirectory = fs::current_path(error).string();
    inputs.workingDirectoryWritable = access(".", W_OK) == 0;
    // Next to the binary first: a moved installed tree, or a second installation under another
    // prefix, reads the data of its own version.
    if (const std::string binary = RunningBinary(); !binary.empty())
        inputs.installedData.push_back((fs::path(binary).parent_path() / MORVANE_DATA_FROM_BINARY)
                                           .lexically_normal()
                                           .string());
    const std::string prefixData = fs::path(MORVANE_INSTALLED_DATA_DIR).lexically_normal().string();
    if (inputs.installedData.empty() || inputs.installedData.front() != prefixData)
        inputs.installedData.push_back(prefixData);
    inputs.dataHome = Getenv("XDG_DATA_HOME");
    inputs.configHome = Getenv("XDG_CONFIG_HOME");
    inputs.home = HomeFolder();
    return inputs;
}

void PlatformFolders::Use(const Choice& choice) {
    PlatformPath::SetDataFolder(choice.dataFolder);
    InUse().scoresFile = choice.scoresFile;
    InUse().settingsFile = choice.settingsFile;
}

const std::string& PlatformFolders::ScoresFile() {
    return InUse().scoresFile;
}

const std::string& PlatformFolders::SettingsFile() {
    return InUse().settingsFile;
}

const std::string& PlatformFolders::ScoresFileForWriting() {
    MakeFolderFor(InUse().scoresFile);
    return InUse().scoresFile;
}

const std::string& PlatformFolders::SettingsFileForWriting() {
    MakeFolderFor(InUse().settingsFile);
    return InUse().settingsFile;
}

std::string PlatformFolders::Home() {
    return HomeFolder();
}

bool PlatformFolders::MakeFolderFor(const std::string& file) {
    if (file.empty()) return false;
    const fs::path folder = fs::path(file).lexically_normal().parent_path();
    if (folder.empty()) return true;
    std::error_code error;
    fs::path reached;
    for (const fs::path& part : folder) {
        reached /= part;
        if (fs::is_directory(reached, error)) continue;
        if (mkdir(reached.c_str(), S_IRWXU) != 0) {
            if (errno == EEXIST && fs::is_directory(reached, error)) continue;
            return false;
        }
        // The mode given to mkdir passes through the umask; the folder must be the owner's only.
        chmod(reached.c_str(), S_IRWXU);
    }
    return fs::is_directory(folder, error);
}
