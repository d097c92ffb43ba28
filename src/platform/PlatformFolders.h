// Where the game's files are: the folder its data is read from, and the files of its score table
// and settings, chosen once at start-up. POSIX and the standard library; nothing here sees SDL.
#pragma once

#include <string>
#include <vector>

class PlatformFolders {
  public:
    // Everything the choice depends on; FromSystem fills it in from the running process.
    struct Inputs {
        std::string dataOption;       // the folder given with --data, empty when none was
        std::string workingDirectory; // absolute
        bool workingDirectoryWritable = false;
        std::vector<std::string> installedData; // installed data folders, the first found wins
        std::string dataHome;   // $XDG_DATA_HOME as it is set (may be empty or relative)
        std::string configHome; // $XDG_CONFIG_HOME as it is set
        std::string home;       // the user's home folder
    };

    enum class DataSource { Option, WorkingDirectory, Installed, NotFound };

    struct Choice {
        DataSource source = DataSource::NotFound;
        // Empty: the working directory, with names kept relative.
        std::string dataFolder;
        // The score table and the settings; relative names in the working directory when the
        // copy is portable, otherwise in the user's folders. Empty when the user has no home
        // folder at all: nothing is read or written then.
        std::string scoresFile;
        std::string settingsFile;
        bool portable = false;
    };

    // True when folder holds the game's data (its CLP folder).
    static bool HoldsGameData(const std::string& folder);

    // The data folder comes from --data, else the working directory when it holds the data,
    // else the first installed folder that does. The score table and the settings stay in the
    // working directory only when the data was found there and the folder is the player's own
    // (writable, not an installed one); otherwise they live in $XDG_DATA_HOME/morvane and
    // $XDG_CONFIG_HOME/morvane, or ~/.local/share/morvane and ~/.config/morvane when those are
    // not set to absolute paths.
    static Choice Choose(const Inputs& inputs);

    // The inputs of this process: the working directory, the environment, the home folder of
    // the password database when HOME is not absolute, and the installed data folders found
    // relative to the running binary and at the install prefix of the build.
    static Inputs FromSystem(const std::string& dataOption);

    // Makes choice the process's own: the data folder of PlatformPath and the two files below.
    // At start-up only, before any window or thread exists.
    static void Use(const Choice& choice);

    // The score table and the settings to read: "table.dat" and "state.dat" in the working
    // directory until Use is called.
    static const std::string& ScoresFile();
    static const std::string& SettingsFile();

    // The same files to write: first creates each missing folder above the file with
    // owner-only permissions (0700), so the first save also makes the user's folders.
    static const std::string& ScoresFileForWriting();
    static const std::string& SettingsFileForWriting();

    // The user's home folder: HOME when it is absolute, else the password database's; empty
    // when neither knows one.
    static std::string Home();

    // Creates the missing folders on the way to file's folder, each with mode 0700; folders that
    // exist are left as they are. True when file's folder exists afterwards.
    static bool MakeFolderFor(const std::string& file);
};
