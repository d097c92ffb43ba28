// Tests of the single-instance lock: two descriptors, other processes, inheritance, odd paths.
#include "EnvironmentGuard.h"
#include "PlatformInstance.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

// Checks the lock from inside one process, with two objects on one path, and from outside it, with
// the flock command, a spawned child and forked copies that report through their exit codes. The
// fixture's tests lock files in a temporary folder of their own, so they disturb neither each
// other nor a running game. XDG_RUNTIME_DIR belongs to the whole process, so the tests that change
// it must not overlap with others that read it.
extern char** environ;

namespace {

// A fresh folder per test, removed afterwards.
class PlatformInstanceTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    ScratchFolder scratch{"instance"};
    const std::string folder = scratch.path.string();
};

// Runs a program with arguments and returns its exit code.
int RunProgram(std::initializer_list<const char*> arguments) {
    std::vector<char*> argv;
    for (const char* argument : arguments)
        argv.push_back(const_cast<char*>(argument));
    // The argument array has to end with a null pointer, which is how posix_spawn finds its
    // length.
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(PlatformInstanceTest, SecondDescriptorIsRefusedUntilTheFirstLetsGo) {
    const std::string path = folder + "/game.lock";
    PlatformInstance first(path);
    // Both objects live in this process, so the lock must belong to the open file and not to the
    // process: a classic fcntl record lock would let the second one in.
    PlatformInstance second(path);
    EXPECT_EQ(first.Acquire(), PlatformInstance::Outcome::Acquired);
    EXPECT_EQ(first.Acquire(), PlatformInstance::Outcome::Acquired); // repeated: still held
    EXPECT_EQ(second.Acquire(), PlatformInstance::Outcome::HeldElsewhere);
    EXPECT_FALSE(second.Held());
    first.Release();
    EXPECT_EQ(second.Acquire(), PlatformInstance::Outcome::Acquired);
    // The mask keeps the nine read, write and execute bits; what is left must be 0600, the owner
    // alone.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST_F(PlatformInstanceTest, OtherProcessesSeeTheLockAndItsEnd) {
    const std::string path = folder + "/game.lock";
    {
        PlatformInstance lock(path);
        ASSERT_EQ(lock.Acquire(), PlatformInstance::Outcome::Acquired);
        // With -n flock does not wait: it exits with 1 when the lock is taken, and otherwise runs
        // the command and passes on its code, 0 for true.
        EXPECT_EQ(RunProgram({"/usr/bin/flock", "-n", path.c_str(), "/bin/true"}), 1);
    }
    // The destructor gave the lock back.
    EXPECT_EQ(RunProgram({"/usr/bin/flock", "-n", path.c_str(), "/bin/true"}), 0);
}

TEST_F(PlatformInstanceTest, ChildProcessesDoNotInheritTheLock) {
    const std::string path = folder + "/game.lock";
    PlatformInstance lock(path);
    ASSERT_EQ(lock.Acquire(), PlatformInstance::Outcome::Acquired);
    // A long-running child, as a browser started by the game would be.
    pid_t child = 0;
    char* argv[] = {const_cast<char*>("/bin/sleep"), const_cast<char*>("30"), nullptr};
    ASSERT_EQ(posix_spawn(&child, argv[0], nullptr, nullptr, argv, environ), 0);
    // The child is still asleep here. Had it inherited the descriptor, closing the parent's copy
    // alone would leave the lock held, and next would get HeldElsewhere.
    lock.Release();
    PlatformInstance next(path);
    EXPECT_EQ(next.Acquire(), PlatformInstance::Outcome::Acquired);
    kill(child, SIGKILL);
    // Collects the killed child so that it does not stay behind as a zombie.
    waitpid(child, nullptr, 0);
}

TEST_F(PlatformInstanceTest, UnusableLockFilesAreUnavailableNotAnotherCopy) {
    PlatformInstance missingFolder(folder + "/no/such/folder/game.lock");
    EXPECT_EQ(missingFolder.Acquire(), PlatformInstance::Outcome::Unavailable);
    // A symbolic link planted where the lock file belongs is not followed.
    const std::string target = folder + "/elsewhere";
    const std::string link = folder + "/game.lock";
    // The target does not exist, so the link dangles. Opening it with creation through the link
    // would make the target, which the last check would notice.
    std::filesystem::create_symlink(target, link);
    PlatformInstance planted(link);
    EXPECT_EQ(planted.Acquire(), PlatformInstance::Outcome::Unavailable);
    EXPECT_FALSE(std::filesystem::exists(target));
}

// The lock lives where no other user can plant it first: the runtime folder when it is private,
// otherwise a folder of mode 0700 in the user's cache; never the shared /tmp.
TEST_F(PlatformInstanceTest, DefaultPathIsInAFolderOnlyTheUserCanReach) {
    const std::string runtime = folder + "/runtime";
    ASSERT_EQ(mkdir(runtime.c_str(), 0700), 0);
    const std::string openRuntime = folder + "/open-runtime";
    ASSERT_EQ(mkdir(openRuntime.c_str(), 0700), 0);
    ASSERT_EQ(chmod(openRuntime.c_str(), 0755), 0);
    const std::string cache = folder + "/cache";
    const std::string home = folder + "/home";
    ASSERT_EQ(mkdir(home.c_str(), 0755), 0);
    const struct {
        const char* what;
        const char* runtime; // null: unset
        const char* cacheHome;
        std::string expected;
    } cases[] = {
        {"private runtime folder", runtime.c_str(), cache.c_str(), runtime + "/morvane.lock"},
        {"runtime folder others may enter", openRuntime.c_str(), cache.c_str(),
         cache + "/morvane/morvane.lock"},
        {"no runtime folder", nullptr, cache.c_str(), cache + "/morvane/morvane.lock"},
        {"empty runtime folder", "", cache.c_str(), cache + "/morvane/morvane.lock"},
        {"relative runtime folder", "relative/folder", cache.c_str(),
         cache + "/morvane/morvane.lock"},
        {"no cache folder set", nullptr, nullptr, home + "/.cache/morvane/morvane.lock"},
        {"relative cache folder", nullptr, "relative", home + "/.cache/morvane/morvane.lock"},
    };
    EnvironmentGuard environment;
    environment.Set("HOME", home.c_str());
    for (const auto& c : cases) {
        environment.Set("XDG_RUNTIME_DIR", c.runtime);
        environment.Set("XDG_CACHE_HOME", c.cacheHome);
        const std::string path = PlatformInstance::DefaultLockPath();
        EXPECT_EQ(path, c.expected) << c.what;
        const std::string lockFolder = std::filesystem::path(path).parent_path().string();
        EXPECT_TRUE(PlatformInstance::IsPrivateFolder(lockFolder)) << c.what;
        PlatformInstance lock(path);
        EXPECT_EQ(lock.Acquire(), PlatformInstance::Outcome::Acquired) << c.what;
    }
}

TEST_F(PlatformInstanceTest, ACacheFolderThatIsNotTheUsersOwnIsNotUsed) {
    EnvironmentGuard environment;
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    const std::string cache = folder + "/cache";
    ASSERT_EQ(mkdir(cache.c_str(), 0755), 0);
    environment.Set("XDG_CACHE_HOME", cache.c_str());
    const std::string lockFolder = cache + "/morvane";

    // A folder of the user's that others may enter is closed first.
    ASSERT_EQ(mkdir(lockFolder.c_str(), 0777), 0);
    ASSERT_EQ(chmod(lockFolder.c_str(), 0777), 0);
    EXPECT_EQ(PlatformInstance::DefaultLockPath(), lockFolder + "/morvane.lock");
    struct stat info {};
    ASSERT_EQ(stat(lockFolder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A link planted in its place, even to a private folder, is not followed.
    ASSERT_EQ(rmdir(lockFolder.c_str()), 0);
    const std::string elsewhere = folder + "/elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);
    std::filesystem::create_symlink(elsewhere, lockFolder);
    EXPECT_EQ(PlatformInstance::DefaultLockPath(), "");
    std::filesystem::remove(lockFolder);

    // Another user's folder: only root can make one here, and root's own test of it.
    if (geteuid() == 0) {
        ASSERT_EQ(mkdir(lockFolder.c_str(), 0700), 0);
        ASSERT_EQ(chown(lockFolder.c_str(), 65534, 65534), 0);
        EXPECT_EQ(PlatformInstance::DefaultLockPath(), "");
        EXPECT_FALSE(PlatformInstance::IsPrivateFolder(lockFolder));
    }
    EXPECT_FALSE(PlatformInstance::IsPrivateFolder(cache)) << "mode 0755";
    PlatformInstance none("");
    EXPECT_EQ(none.Acquire(), PlatformInstance::Outcome::Unavailable);
}

// IsOnlyInstance answers once per process, so each answer is asked for in a child of its own.
TEST_F(PlatformInstanceTest, IsOnlyInstanceIsFalseExactlyWhileAnotherCopyHoldsTheLock) {
    const EnvironmentGuard runtime("XDG_RUNTIME_DIR", folder.c_str());
    auto askChild = [] {
        std::fflush(stdout); // the child must not print the parent's buffered output again
        const pid_t child = fork();
        if (child == 0) _exit(PlatformInstance::IsOnlyInstance() ? 10 : 20);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(askChild(), 10);
    {
        PlatformInstance otherCopy(folder + "/morvane.lock");
        ASSERT_EQ(otherCopy.Acquire(), PlatformInstance::Outcome::Acquired);
        EXPECT_EQ(askChild(), 20);
    }
    EXPECT_EQ(askChild(), 10);
}

} // namespace
