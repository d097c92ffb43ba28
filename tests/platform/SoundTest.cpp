// Tests of the sound player on SDL's disk audio driver, which writes what it plays to a file:
// the played samples, one sound at a time, and refusals of missing and broken files.
#include "PlatformSound.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

const std::string folder = "/tmp/morvane-sound-" + std::to_string(getpid());
const std::string output = folder + "/played.raw";

// The driver is chosen when the player first opens audio, so it is set before any test runs.
const bool driverChosen = [] {
    std::filesystem::create_directories(folder);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    return true;
}();

class PlatformSoundTest : public ::testing::Test {
  protected:
    static void TearDownTestSuite() {
        PlatformSound::Stop();
        std::filesystem::remove_all(folder);
    }
    void SetUp() override {
        ASSERT_TRUE(driverChosen);
        PlatformSound::Stop();
    }
    static bool WaitUntilQuiet(std::chrono::seconds patience = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (PlatformSound::IsPlaying()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }
    static std::vector<std::int16_t> Played() {
        std::ifstream in(output, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        std::vector<std::int16_t> samples(bytes.size() / 2);
        for (std::size_t i = 0; i < samples.size(); ++i)
            samples[i] =
                static_cast<std::int16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                          static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
        return samples;
    }
    static bool Contains(const std::vector<std::int16_t>& haystack,
                         const std::vector<std::int16_t>& needle) {
        return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end()) !=
               haystack.end();
    }
};

TEST_F(PlatformSoundTest, PlaysTheWholeFileAsynchronously) {
    const std::string path = folder + "/check.wav";
    const std::vector<std::int16_t> signal = TestSignal(22050 / 4);
    WriteWave(path, signal);
    ASSERT_TRUE(PlatformSound::Play(path));
    EXPECT_TRUE(PlatformSound::IsPlaying()); // returned before the quarter second was over
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_TRUE(Contains(Played(), signal));
}

TEST_F(PlatformSoundTest, SoundStillPlayingIsNotInterrupted) {
    const std::string first = folder + "/long.wav";
    const std::string second = folder + "/short.wav";
    const std::vector<std::int16_t> signal = TestSignal(22050);
    std::vector<std::int16_t> other = TestSignal(2000);
    for (std::int16_t& sample : other)
        sample = static_cast<std::int16_t>(-sample);
    WriteWave(first, signal);
    WriteWave(second, other);
    ASSERT_TRUE(PlatformSound::Play(first));
    // Dropped, not queued: the first sound plays on and the second never reaches the device.
    EXPECT_FALSE(PlatformSound::Play(second));
    EXPECT_FALSE(PlatformSound::Play(first));
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::int16_t> played = Played();
    EXPECT_TRUE(Contains(played, signal));
    EXPECT_FALSE(Contains(played, other));
    // Once it has ended the next sound plays.
    ASSERT_TRUE(PlatformSound::Play(second));
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_TRUE(Contains(Played(), other));
}

TEST_F(PlatformSoundTest, MissingAndBrokenFilesPlayNothingAndBlockNothing) {
    const std::string garbage = folder + "/garbage.wav";
    std::ofstream(garbage) << "this is not a RIFF file at all";
    const std::string truncated = folder + "/truncated.wav";
    WriteWave(truncated, TestSignal(1000));
    std::filesystem::resize_file(truncated, 30);
    const std::string empty = folder + "/empty.wav";
    WriteWave(empty, {});
    // A FIFO would make a plain open wait for a writer for ever; /dev/zero never ends.
    const std::string fifo = folder + "/fifo.wav";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zero = folder + "/zero.wav";
    std::filesystem::create_symlink("/dev/zero", zero);
    for (const std::string& path :
         {folder + "/missing.wav", garbage, truncated, empty, folder, fifo, zero, std::string()}) {
        EXPECT_FALSE(PlatformSound::Play(path)) << path;
        EXPECT_FALSE(PlatformSound::IsPlaying()) << path;
    }
}

TEST_F(PlatformSoundTest, StopEndsTheSoundAtOnce) {
    const std::string path = folder + "/end.wav";
    WriteWave(path, TestSignal(22050 * 5));
    ASSERT_TRUE(PlatformSound::Play(path));
    PlatformSound::Stop();
    EXPECT_FALSE(PlatformSound::IsPlaying());
    EXPECT_TRUE(PlatformSound::Play(path));
    PlatformSound::Stop();
}

TEST_F(PlatformSoundTest, ThreadsRacingToPlayStartExactlyOneSound) {
    const std::string path = folder + "/over.wav";
    WriteWave(path, TestSignal(22050 / 2));
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] { started += PlatformSound::Play(path) ? 1 : 0; });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(WaitUntilQuiet());
}

} // namespace
