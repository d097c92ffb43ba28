// Where the game's files are: the choice of the data folder and of the score and settings files
// over real scratch folders, the user's folders made on the first write with owner-only modes,
// the inputs read from the environment, and the data folder in front of the game's file names.
#include "EnvironmentGuard.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Checks how data, score and settings locations are chosen, created and put in front of file
// names, using real folders below a scratch root. Tests of the choice pass plain inputs and
// compare the returned paths. Tests of writing and of name translation first store a choice with
// PlatformFolders::Use, which later calls read, so TearDown puts back the portable defaults for
// the next test. The root is taken from the scratch folder, which therefore has to be declared
// before it.
class FoldersTest : public testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    void TearDown() override {
        PlatformFolders::Use(
            {.dataFolder = "", .scoresFile = "table.dat", .settingsFile = "state.dat"});
    }

    // A folder below the scratch root, with a CLP folder when it is to hold the game's data.
    std::string Folder(const std::string& name, bool withData) const {
        // Parents are made too, so a name such as prefix/share/morvane works in one call; an empty
        // CLP folder is enough to mark a folder as holding data.
        fs::create_directories(root / name);
        if (withData) fs::create_directories(root / name / "CLP");
        return (root / name).string();
    }

    // A failed stat gives 0, so a folder that was never made fails the comparison with 0700
    // instead of passing unnoticed.
    static unsigned Mode(const fs::path& path) {
        struct stat info {};
        return stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
    }

    ScratchFolder scratch{"folders"};
    const fs::path root = scratch.path;
};

TEST_F(FoldersTest, DataComesFromTheOptionThenAPortableFolderThenTheInstalledTree) {
    const std::string portable = Folder("portable", true);
    const std::string empty = Folder("empty", false);
    const std::string installed = Folder("prefix/share/morvane", true);
    const std::string missing = (root / "moved/share/morvane").string();
    using Source = PlatformFolders::DataSource;
    struct Case {
        const char* what;
        std::string option, cwd;
        bool writable;
        std::vector<std::string> installedData;
        Source source;
        std::string dataFolder;
        bool portable;
    };
    // The relative option is joined to the working directory and tidied: root/portable plus
    // ../prefix/./share/morvane gives root/prefix/share/morvane. Data found in the working
    // directory leaves the data folder empty, so names stay relative. Being portable takes more
    // than that data: there must be no --data option, the directory must be writable, and it must
    // not be in the installed list.
    const Case cases[] = {
        {"--data wins over data in the working directory",
         installed,
         portable,
         true,
         {installed},
         Source::Option,
         installed,
         false},
        {"a relative --data is taken from the working directory",
         "../prefix/./share/morvane",
         portable,
         true,
         {},
         Source::Option,
         installed,
         false},
        {"a writable working directory with data is portable",
         "",
         portable,
         true,
         {installed},
         Source::WorkingDirectory,
         "",
         true},
        {"a read-only one lends its data but not its files",
         "",
         portable,
         false,
         {installed},
         Source::WorkingDirectory,
         "",
         false},
        {"the installed folder as working directory keeps no files",
         "",
         installed,
         true,
         {missing, installed},
         Source::WorkingDirectory,
         "",
         false},
        {"without data here the first installed folder that has it",
         "",
         empty,
         true,
         {missing, installed},
         Source::Installed,
         installed,
         false},
        {"no data anywhere", "", empty, true, {missing}, Source::NotFound, "", false},
    };
    const std::string dataHome = (root / "xdg-data").string();
    const std::string configHome = (root / "xdg-config").string();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Home is a path that appears in no expected result, so falling back to it while both base
        // folders are set would show.
        const PlatformFolders::Choice choice =
            PlatformFolders::Choose({.dataOption = c.option,
                                     .workingDirectory = c.cwd,
                                     .workingDirectoryWritable = c.writable,
                                     .installedData = c.installedData,
                                     .dataHome = dataHome,
                                     .configHome = configHome,
                                     .home = "/nowhere"});
        EXPECT_EQ(choice.source, c.source);
        EXPECT_EQ(choice.dataFolder, c.dataFolder);
        EXPECT_EQ(choice.portable, c.portable);
        // A portable copy uses bare names, which resolve in the working directory; otherwise each
        // file goes below its own base folder, even when no data was found.
        if (c.portable) {
            EXPECT_EQ(choice.scoresFile, "table.dat");
            EXPECT_EQ(choice.settingsFile, "state.dat");
        } else {
            EXPECT_EQ(choice.scoresFile, dataHome + "/morvane/table.dat");
            EXPECT_EQ(choice.settingsFile, configHome + "/morvane/state.dat");
        }
    }
}

TEST_F(FoldersTest, UserFilesFollowTheBaseDirectoryVariablesWithTheirHomeFallbacks) {
    struct Case {
        const char* what;
        std::string dataHome, configHome, home;
        std::string scores, settings;
    };
    // The two variables are judged separately: with only the data variable set and no home, the
    // scores get a path while the settings get none. A relative value counts as unset, and
    // /x//data/ is tidied to /x/data before the game's folder is added.
    const Case cases[] = {
        {"both set", "/x/data", "/x/config", "/home/p", "/x/data/morvane/table.dat",
         "/x/config/morvane/state.dat"},
        {"unset", "", "", "/home/p", "/home/p/.local/share/morvane/table.dat",
         "/home/p/.config/morvane/state.dat"},
        {"relative values are ignored", "data", "./config", "/home/p",
         "/home/p/.local/share/morvane/table.dat", "/home/p/.config/morvane/state.dat"},
        {"trailing and doubled slashes", "/x//data/", "/x/config//", "/home/p",
         "/x/data/morvane/table.dat", "/x/config/morvane/state.dat"},
        {"no home and nothing set: nothing is kept", "", "", "", "", ""},
        {"no home, one variable set", "/x/data", "", "", "/x/data/morvane/table.dat", ""},
    };
    // A CLP folder here would make this writable directory portable, and the results would be bare
    // names whatever the variables say.
    const std::string empty = Folder("empty", false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlatformFolders::Choice choice =
            PlatformFolders::Choose({.dataOption = "",
                                     .workingDirectory = empty,
                                     .workingDirectoryWritable = true,
                                     .installedData = {},
                                     .dataHome = c.dataHome,
                                     .configHome = c.configHome,
                                     .home = c.home});
        EXPECT_EQ(choice.scoresFile, c.scores);
        EXPECT_EQ(choice.settingsFile, c.settings);
    }
}

TEST_F(FoldersTest, TheFirstWriteMakesTheMissingFoldersForTheOwnerOnly) {
    // The umask must not widen or narrow what the folders get.
    const mode_t savedMask = umask(0);
    fs::create_directories(root / "home");
    // With the umask at 0 a new folder would get 0777, so the mode is set to a known value that
    // differs from 0700 for the check at the end.
    fs::permissions(root / "home", fs::perms(0755));
    const fs::path settings = root / "home/.config/morvane/state.dat";
    const fs::path scores = root / "home/.local/share/morvane/table.dat";
    PlatformFolders::Use(
        {.dataFolder = "", .scoresFile = scores.string(), .settingsFile = settings.string()});
    EXPECT_EQ(PlatformFolders::SettingsFile(), settings.string());
    EXPECT_FALSE(fs::exists(settings.parent_path())) << "reading alone makes no folder";

    // The ForWriting calls return the same path as the plain ones but first make the folders above
    // it.
    EXPECT_EQ(PlatformFolders::SettingsFileForWriting(), settings.string());
    EXPECT_EQ(PlatformFolders::ScoresFileForWriting(), scores.string());
    umask(savedMask);
    // Folders made on the way, such as .local, are checked too; with the umask at 0, a default
    // mode would show here as 0777.
    for (const char* made :
         {".config", ".config/morvane", ".local", ".local/share", ".local/share/morvane"})
        EXPECT_EQ(Mode(root / "home" / made), 0700u) << made;
    EXPECT_EQ(Mode(root / "home"), 0755u) << "a folder that exists keeps its mode";
    // A second write finds everything in place.
    EXPECT_TRUE(PlatformFolders::MakeFolderFor(settings.string()));
}

TEST_F(FoldersTest, AFolderThatCannotBeMadeIsReported) {
    // A regular file where a folder is needed makes creation fail for root as well, which denied
    // permissions would not.
    std::ofstream(root / "file") << "in the way";
    EXPECT_FALSE(PlatformFolders::MakeFolderFor((root / "file/morvane/state.dat").string()));
    // The empty name is what the choice gives when there is no home, so it must be refused rather
    // than taken as the working directory.
    EXPECT_FALSE(PlatformFolders::MakeFolderFor(""));
    EXPECT_TRUE(PlatformFolders::MakeFolderFor("state.dat")) << "the working directory exists";
}

TEST_F(FoldersTest, TheSystemInputsComeFromTheEnvironmentAndTheRunningBinary) {
    const EnvironmentGuard data("XDG_DATA_HOME", "/x/data");
    const EnvironmentGuard config("XDG_CONFIG_HOME", nullptr);
    {
        const EnvironmentGuard home("HOME", "/home/player");
        const PlatformFolders::Inputs inputs = PlatformFolders::FromSystem("given");
        EXPECT_EQ(inputs.dataOption, "given");
        EXPECT_EQ(inputs.workingDirectory, fs::current_path().string());
        EXPECT_EQ(inputs.dataHome, "/x/data");
        EXPECT_EQ(inputs.configHome, "");
        EXPECT_EQ(inputs.home, "/home/player");
        // First the tree around this very binary, then the install prefix of the build.
        ASSERT_EQ(inputs.installedData.size(), 2u);
        const fs::path self = fs::read_symlink("/proc/self/exe");
        // Normalising works on the text alone, so the folder need not exist: a binary in /a/bin
        // gives /a/share/morvane.
        EXPECT_EQ(inputs.installedData[0],
                  (self.parent_path() / "../share/morvane").lexically_normal().string());
        EXPECT_TRUE(inputs.installedData[1].ends_with("/share/morvane"));
    }
    // Without a usable HOME the password database still names a home folder.
    for (const char* value : {static_cast<const char*>(nullptr), "", "relative"}) {
        const EnvironmentGuard home("HOME", value);
        const std::string found = PlatformFolders::FromSystem("").home;
        EXPECT_TRUE(found.starts_with('/')) << (value ? value : "(unset)") << ": " << found;
    }
}

TEST_F(FoldersTest, TheDataFolderStandsInFrontOfTheGamesRelativeNames) {
    struct Case {
        const char* folder;
        const char* game;
        const char* native;
    };
    // Backslashes become slashes, exactly one slash joins folder and name whether or not the
    // folder ends in one, and an absolute name ignores the folder.
    const Case cases[] = {
        {"", "CLP\\cube.clp", "CLP/cube.clp"},
        {"/usr/share/morvane", "CLP\\cube.clp", "/usr/share/morvane/CLP/cube.clp"},
        {"/usr/share/morvane/", "WAV\\over.wav", "/usr/share/morvane/WAV/over.wav"},
        {"/usr/share/morvane", "icon.bmp", "/usr/share/morvane/icon.bmp"},
        {"/usr/share/morvane", "/tmp/fixture.clp", "/tmp/fixture.clp"},
    };
    for (const Case& c : cases) {
        PlatformFolders::Use(
            {.dataFolder = c.folder, .scoresFile = "table.dat", .settingsFile = "state.dat"});
        EXPECT_EQ(PlatformPath::DataFolder(), c.folder);
        EXPECT_EQ(PlatformPath::Native(c.game), c.native) << c.folder << " + " << c.game;
    }
}

} // namespace
