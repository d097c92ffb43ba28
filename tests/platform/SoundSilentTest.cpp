// Tests of the sound player when no audio device can be opened: sounds are accepted and silent.
#include "PlatformSound.h"
#include "WaveFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

const bool driverChosen = [] {
    setenv("SDL_AUDIODRIVER", "no-such-audio-driver", 1);
    return true;
}();

TEST(PlatformSoundSilentTest, WithoutADeviceSoundsEndAtOnceAndTheGameGoesOn) {
    ASSERT_TRUE(driverChosen);
    const std::string path = "/tmp/morvane-silent-" + std::to_string(getpid()) + ".wav";
    WriteWave(path, TestSignal(22050 * 10));
    for (int round = 0; round < 3; ++round) {
        EXPECT_TRUE(PlatformSound::Play(path));
        // Ten seconds of sound, but nothing to play it on: the player is free again soon.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (PlatformSound::IsPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        EXPECT_FALSE(PlatformSound::IsPlaying());
    }
    std::filesystem::remove(path);
}

} // namespace
