// Tests of the raise request between a second start and the running copy: delivery, requests that
// are not one, a socket left by a copy that ended, no listener, paths that cannot be sockets, and
// the path beside the lock.
#include "EnvironmentGuard.h"
#include "PlatformRaiseChannel.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Counts the raise requests the channel's thread reports.
struct Raises {
    std::mutex mutex;
    std::condition_variable changed;
    int count = 0;

    std::function<void()> Callback() {
        return [this] {
            std::lock_guard guard(mutex);
            ++count;
            changed.notify_all();
        };
    }
    // Waits until at least `wanted` requests arrived, at most two seconds.
    bool WaitFor(int wanted) {
        std::unique_lock guard(mutex);
        return changed.wait_for(guard, std::chrono::seconds(2), [&] { return count >= wanted; });
    }
    int Count() {
        std::lock_guard guard(mutex);
        return count;
    }
};

// Connects to path and sends the bytes given, as a stranger to the protocol would.
void SendRaw(const std::string& path, const std::string& bytes) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    if (!bytes.empty()) {
        ASSERT_EQ(::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), ssize_t(bytes.size()));
    }
    ::close(fd);
}

class PlatformRaiseChannelTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_FALSE(scratch.path.empty()); }
    ScratchFolder scratch{"raise"};
    const std::string path = (scratch.path / "morvane.socket").string();
};

TEST_F(PlatformRaiseChannelTest, EveryRequestReachesTheRunningCopyAndOnlyRequestsDo) {
    Raises raises;
    {
        PlatformRaiseChannel channel(path);
        ASSERT_TRUE(channel.Listen(raises.Callback()));
        EXPECT_TRUE(PlatformRaiseChannel::Ask(path));
        ASSERT_TRUE(raises.WaitFor(1));
        EXPECT_TRUE(PlatformRaiseChannel::Ask(path));
        ASSERT_TRUE(raises.WaitFor(2));
        // A connection that says nothing, or something else, raises nothing; the channel goes on.
        SendRaw(path, "");
        SendRaw(path, "lower\n");
        EXPECT_TRUE(PlatformRaiseChannel::Ask(path));
        ASSERT_TRUE(raises.WaitFor(3));
        EXPECT_EQ(raises.Count(), 3);
    }
    // The channel ended with its copy: the socket is gone and nobody answers.
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(PlatformRaiseChannel::Ask(path));
}

TEST_F(PlatformRaiseChannelTest, ASocketLeftByACopyThatEndedIsReplaced) {
    // A copy killed with -9 leaves its socket file behind; so does anything else at the path.
    std::ofstream(path) << "left over";
    EXPECT_FALSE(PlatformRaiseChannel::Ask(path));
    Raises raises;
    PlatformRaiseChannel channel(path);
    ASSERT_TRUE(channel.Listen(raises.Callback()));
    EXPECT_TRUE(PlatformRaiseChannel::Ask(path));
    EXPECT_TRUE(raises.WaitFor(1));
}

TEST_F(PlatformRaiseChannelTest, PathsThatCannotBeSocketsAreRefused) {
    const std::string tooLong = (scratch.path / std::string(120, 'x')).string();
    const std::string noFolder = (scratch.path / "missing" / "morvane.socket").string();
    for (const std::string& bad : {std::string(), tooLong, noFolder}) {
        SCOPED_TRACE(bad);
        PlatformRaiseChannel channel(bad);
        EXPECT_FALSE(channel.Listen([] {}));
        EXPECT_FALSE(PlatformRaiseChannel::Ask(bad));
    }
}

TEST_F(PlatformRaiseChannelTest, DefaultPathIsBesideTheLock) {
    ASSERT_EQ(::chmod(scratch.path.c_str(), 0700), 0);
    const std::string cache = (scratch.path / "cache").string();
    EnvironmentGuard environment;
    environment.Set("XDG_RUNTIME_DIR", scratch.path.c_str());
    EXPECT_EQ(PlatformRaiseChannel::DefaultPath(), path);
    environment.Set("XDG_RUNTIME_DIR", nullptr);
    environment.Set("XDG_CACHE_HOME", cache.c_str());
    EXPECT_EQ(PlatformRaiseChannel::DefaultPath(), cache + "/morvane/morvane.socket");
}

} // namespace
