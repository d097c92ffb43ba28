// Tests of the sound player on SDL's disk audio driver, which writes what it plays to a file:
// the played samples, sounds mixed when they overlap, other formats converted, refusals of
// missing and broken files, and the device closed after a quiet while and opened again.
#include "PlatformSound.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The process number keeps test runs at the same time apart. The three constants here are
// initialised in the order they are written, so folder must stay above output, and both above
// driverChosen, which uses them.
const std::string folder = "/tmp/morvane-sound-" + std::to_string(getpid());
const std::string output = folder + "/played.raw";

// The driver is chosen when the player first opens audio, so it is set before any test runs.
const bool driverChosen = [] {
    // The folder has to exist before the disk driver creates its output file in it.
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
    // What the device wrote; closing it writes out what the driver still holds.
    static std::vector<std::int16_t> Played() {
        PlatformSound::Stop();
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
    const std::vector<std::int16_t> signal = TestSignal(PlatformSound::MixRate / 4);
    WriteWave(path, signal, PlatformSound::MixRate);
    ASSERT_TRUE(PlatformSound::Play(path));
    EXPECT_TRUE(PlatformSound::IsPlaying()); // returned before the quarter second was over
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_TRUE(Contains(Played(), signal));
}

TEST_F(PlatformSoundTest, ASoundStartedWhileAnotherPlaysIsMixedWithIt) {
    const std::string first = folder + "/long.wav";
    const std::string second = folder + "/short.wav";
    // A steady level under a short signal: the mix is their sum, sample by sample.
    const std::vector<std::int16_t> level(PlatformSound::MixRate, 1000);
    const std::vector<std::int16_t> signal = TestSignal(2000);
    std::vector<std::int16_t> sum = signal;
    for (std::int16_t& sample : sum)
        sample = static_cast<std::int16_t>(sample + 1000);
    WriteWave(first, level, PlatformSound::MixRate);
    WriteWave(second, signal, PlatformSound::MixRate);
    ASSERT_TRUE(PlatformSound::Play(first));
    ASSERT_TRUE(PlatformSound::Play(second));
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::int16_t> played = Played();
    EXPECT_TRUE(Contains(played, sum)) << "the second sound is not heard over the first";
    EXPECT_FALSE(Contains(played, signal)) << "the second sound played alone";
    // The first goes on after the second has ended.
    EXPECT_TRUE(Contains(played, std::vector<std::int16_t>(PlatformSound::MixRate / 4, 1000)));
}

TEST_F(PlatformSoundTest, LoudSoundsTogetherClipInsteadOfWrappingAround) {
    const std::string path = folder + "/loud.wav";
    WriteWave(path, std::vector<std::int16_t>(PlatformSound::MixRate / 2, 30000),
              PlatformSound::MixRate);
    ASSERT_TRUE(PlatformSound::Play(path));
    ASSERT_TRUE(PlatformSound::Play(path));
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::int16_t> played = Played();
    EXPECT_TRUE(Contains(played, std::vector<std::int16_t>(1000, 32767)));
    EXPECT_EQ(std::count_if(played.begin(), played.end(), [](std::int16_t v) { return v < 0; }), 0);
}

TEST_F(PlatformSoundTest, OtherRatesAndSampleSizesAreConverted) {
    // Half a second of a steady level at 22050 Hz plays as a steady level at the mix's rate (the
    // resampler's filter leaves it a few steps off).
    const std::string path = folder + "/slow.wav";
    WriteWave(path, std::vector<std::int16_t>(22050 / 2, 3000), 22050);
    ASSERT_TRUE(PlatformSound::Play(path));
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::int16_t> played = Played();
    int longest = 0, run = 0;
    for (const std::int16_t sample : played) {
        run = std::abs(sample - 3000) <= 12 ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    EXPECT_GT(longest, PlatformSound::MixRate / 2 - 200);
    EXPECT_LT(longest, PlatformSound::MixRate / 2 + 200);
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

// A quiet player closes its device, so that SDL's audio thread stops waking, and the next sound
// opens it again and is heard whole. The disk driver starts its file afresh on every open, so the
// file then holds the second sound and not the first.
TEST_F(PlatformSoundTest, AQuietPlayerClosesItsDeviceAndTheNextSoundOpensItAgain) {
    const std::string first = folder + "/first.wav";
    const std::string second = folder + "/second.wav";
    const std::vector<std::int16_t> one = TestSignal(3000);
    std::vector<std::int16_t> two(one.rbegin(), one.rend());
    WriteWave(first, one, PlatformSound::MixRate);
    WriteWave(second, two, PlatformSound::MixRate);
    ASSERT_TRUE(PlatformSound::Play(first));
    ASSERT_TRUE(WaitUntilQuiet());
    std::this_thread::sleep_for(std::chrono::milliseconds(3000));
    ASSERT_TRUE(PlatformSound::Play(second));
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::int16_t> played = Played();
    EXPECT_TRUE(Contains(played, two)) << "the sound after the close is heard whole";
    EXPECT_FALSE(Contains(played, one)) << "the device stayed open through the quiet";
}

TEST_F(PlatformSoundTest, StopEndsTheSoundAtOnce) {
    const std::string path = folder + "/end.wav";
    WriteWave(path, TestSignal(22050 * 5));
    ASSERT_TRUE(PlatformSound::Play(path));
    PlatformSound::Stop();
    EXPECT_FALSE(PlatformSound::IsPlaying());
    // Five seconds of sound were far from over, so this succeeds only if Stop really freed the
    // player.
    EXPECT_TRUE(PlatformSound::Play(path));
    PlatformSound::Stop();
}

TEST_F(PlatformSoundTest, EverySoundOfRacingThreadsJoinsTheMixEvenPastTheVoiceLimit) {
    const std::string path = folder + "/over.wav";
    WriteWave(path, TestSignal(PlatformSound::MixRate / 2), PlatformSound::MixRate);
    std::atomic<int> mixed{0};
    PlatformSound::SetMixObserver([&](const std::string& played) {
        if (played == path) ++mixed;
    });
    const int count = PlatformSound::MaxVoices + 8;
    std::atomic<int> started{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([&] {
            for (int k = 0; k < count / 4; ++k)
                started += PlatformSound::Play(path) ? 1 : 0;
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(started, count);
    EXPECT_TRUE(WaitUntilQuiet());
    PlatformSound::SetMixObserver({});
    EXPECT_EQ(mixed, count);
}

} // namespace
