// Tests of the single-instance lock: two descriptors, other processes, inheritance, odd paths.
#include "PlatformInstance.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <signal.h>
#include <spawn.h>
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
    void SetUp() override {
        // A writable array, because mkdtemp replaces the six X characters in place with the name
        // it picked.
        char pattern[] = "/tmp/morvane-instance-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(folder); }
    std::string folder;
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

TEST(PlatformInstanceDefaultPath, RuntimeFolderOrTmpWithTheUserId) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied because setenv and unsetenv may invalidate the pointer from getenv; afterwards saved
    // only tells whether the variable was set.
    const std::string savedValue = saved ? saved : "";
    const std::string fallback = "/tmp/morvane-" + std::to_string(getuid()) + ".lock";
    struct Case {
        const char* runtime; // null: unset
        std::string expected;
    };
    // Only an absolute folder counts. An empty or relative value is treated like an unset one, and
    // the user id in the fallback keeps users who share /tmp apart.
    const Case cases[] = {
        {"/run/user/1000", "/run/user/1000/morvane.lock"},
        {nullptr, fallback},
        {"", fallback},
        {"relative/folder", fallback},
    };
    for (const Case& c : cases) {
        if (c.runtime)
            setenv("XDG_RUNTIME_DIR", c.runtime, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        EXPECT_EQ(PlatformInstance::DefaultLockPath(), c.expected)
            << (c.runtime ? c.runtime : "unset");
    }
    if (saved)
        setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// IsOnlyInstance answers once per process, so each answer is asked for in a child of its own.
TEST_F(PlatformInstanceTest, IsOnlyInstanceIsFalseExactlyWhileAnotherCopyHoldsTheLock) {
    setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
    auto askChild = [] {
        std::fflush(stdout); // the child must not print the parent's buffered output again
        const pid_t child = fork();
        // _exit skips the exit handlers and buffer flushes the child copied from the test program.
        // The codes 10 and 20 stand apart from the usual 0 and 1, so a child that ends some other
        // way does not pass for an answer.
        if (child == 0) _exit(PlatformInstance::IsOnlyInstance() ? 10 : 20);
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    };
    EXPECT_EQ(askChild(), 10);
    {
        // This can be acquired because the first child's lock ended with that child. The path is
        // the one DefaultLockPath builds from the folder set above.
        PlatformInstance otherCopy(folder + "/morvane.lock");
        ASSERT_EQ(otherCopy.Acquire(), PlatformInstance::Outcome::Acquired);
        EXPECT_EQ(askChild(), 20);
    }
    EXPECT_EQ(askChild(), 10);
    unsetenv("XDG_RUNTIME_DIR");
}

} // namespace
