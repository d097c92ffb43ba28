// The sound player: one background thread that opens the audio device for each sound, plays it
// to the end and closes the device again. The only file of the sound service that sees SDL.
#include "PlatformSound.h"

#include "PlatformFile.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A decoded WAV file: its format and its samples, ready for the device.
struct Sound {
    SDL_AudioSpec format{};
    std::vector<Uint8> samples;
};

bool LoadWave(const std::string& path, Sound& sound) {
    // Only a regular file of sane size: a FIFO or a device in its place would hang the player.
    std::string bytes;
    if (!PlatformFile::ReadRegular(path, bytes)) return false;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (source == nullptr) return false;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &sound.format, &buffer, &length) == nullptr) return false;
    sound.samples.assign(buffer, buffer + length);
    SDL_FreeWAV(buffer);
    return !sound.samples.empty();
}

// Every SDL call happens on the player's own thread: SDL keeps error texts per thread, and the
// game's threads should not collect them.
class Player {
  public:
    ~Player() {
        {
            std::lock_guard lock(mutex);
            quit = true;
            stopRequested = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    bool Play(const std::string& path) {
        std::unique_lock lock(mutex);
        if (busy || quit) return false;
        busy = true;
        stopRequested = false;
        requestedPath = path;
        loadState = LoadState::Requested;
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
        wake.notify_all();
        // The caller waits for the file to be decoded, so that a missing or broken file is
        // refused at once and never counts as a playing sound.
        loaded.wait(lock, [this] { return loadState != LoadState::Requested; });
        return loadState == LoadState::Loaded;
    }

    bool IsPlaying() {
        std::lock_guard lock(mutex);
        return busy;
    }

    void Stop() {
        std::unique_lock lock(mutex);
        if (!busy) return;
        stopRequested = true;
        wake.notify_all();
        idle.wait(lock, [this] { return !busy; });
    }

  private:
    enum class LoadState { Idle, Requested, Loaded, Failed };

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            wake.wait(lock, [this] { return quit || loadState == LoadState::Requested; });
            if (quit) break;
            const std::string path = std::move(requestedPath);
            lock.unlock();
            Sound sound;
            const bool ok = LoadWave(path, sound);
            lock.lock();
            loadState = ok ? LoadState::Loaded : LoadState::Failed;
            loaded.notify_all();
            if (ok) {
                lock.unlock();
                PlayToEnd(sound);
                lock.lock();
            }
            busy = false;
            idle.notify_all();
        }
        // A caller still waiting for its file is told it will not play.
        if (loadState == LoadState::Requested) loadState = LoadState::Failed;
        loaded.notify_all();
        // SDL keeps its error text per thread; a thread SDL did not start must free it itself.
        lock.unlock();
        SDL_TLSCleanup();
    }

    // Waits up to the given time for a stop request; true when one came.
    bool WaitForStop(std::chrono::milliseconds time) {
        std::unique_lock lock(mutex);
        return wake.wait_for(lock, time, [this] { return stopRequested; });
    }

    void PlayToEnd(const Sound& sound) {
        // The audio subsystem starts with the first sound; no device means silence.
        if (!audioReady) {
            if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
            audioReady = true;
        }
        SDL_AudioSpec obtained{};
        SDL_AudioSpec wanted = sound.format;
        wanted.callback = nullptr;
        // No allowed changes: SDL converts the file's format to the device's itself.
        const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) return;
        if (SDL_QueueAudio(device, sound.samples.data(),
                           static_cast<Uint32>(sound.samples.size())) == 0) {
            SDL_PauseAudioDevice(device, 0);
            bool stopped = false;
            while (!stopped && SDL_GetQueuedAudioSize(device) > 0)
                stopped = WaitForStop(std::chrono::milliseconds(10));
            // The queue empties when the last buffer goes to the device; let that buffer play.
            if (!stopped && obtained.freq > 0)
                WaitForStop(
                    std::chrono::milliseconds(1000 * obtained.samples / obtained.freq + 10));
        }
        SDL_CloseAudioDevice(device);
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::condition_variable loaded;
    std::condition_variable idle;
    bool busy = false;
    bool quit = false;
    bool stopRequested = false;
    LoadState loadState = LoadState::Idle;
    std::string requestedPath;
    bool audioReady = false; // touched by the worker only
    std::thread worker;
};

Player& ThePlayer() {
    static Player player;
    return player;
}

} // namespace

bool PlatformSound::Play(const std::string& path) {
    return ThePlayer().Play(path);
}

bool PlatformSound::IsPlaying() {
    return ThePlayer().IsPlaying();
}

void PlatformSound::Stop() {
    ThePlayer().Stop();
}
