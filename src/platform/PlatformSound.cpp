// The sound player: one background thread that decodes each sound and hands it to a small mixer,
// which SDL's audio thread runs on the one audio device. The only file of the sound service that
// sees SDL.
#include "PlatformSound.h"

#include "PlatformFile.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace {

// The longest sound accepted: converted to the mix's format, longer files would only take memory.
constexpr Uint32 longestSoundSeconds = 60;
// Samples per audio buffer: about 12 ms at the mix's rate, so a sound starts without a lag.
constexpr Uint16 bufferSamples = 512;
// An open device keeps SDL's audio thread waking for every buffer, silence included; after this
// long without a sound it is closed, and the next sound opens it again.
constexpr auto idleDeviceClose = std::chrono::seconds(2);

using Samples = std::vector<Sint16>;

// Reads a WAV file and converts it to the mix's format; false for anything that is not a sound.
bool LoadWave(const std::string& path, Samples& samples) {
    // Only a regular file of sane size: a FIFO or a device in its place would hang the player.
    std::string bytes;
    if (!PlatformFile::ReadRegular(path, bytes)) return false;
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (source == nullptr) return false;
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(source, 1, &format, &buffer, &length) == nullptr) return false;
    const Uint32 frameBytes = SDL_AUDIO_BITSIZE(format.format) / 8 * format.channels;
    const bool sane = length > 0 && frameBytes > 0 && format.freq > 0 &&
                      length / frameBytes <= Uint32(format.freq) * longestSoundSeconds;
    SDL_AudioCVT convert{};
    if (!sane || SDL_BuildAudioCVT(&convert, format.format, format.channels, format.freq,
                                   AUDIO_S16SYS, 1, PlatformSound::MixRate) < 0) {
        SDL_FreeWAV(buffer);
        return false;
    }
    std::vector<Uint8> work(static_cast<size_t>(length) * std::max(convert.len_mult, 1));
    std::copy(buffer, buffer + length, work.begin());
    SDL_FreeWAV(buffer);
    int converted = static_cast<int>(length);
    if (convert.needed != 0) {
        convert.buf = work.data();
        convert.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&convert) != 0) return false;
        converted = convert.len_cvt;
    }
    samples.resize(static_cast<size_t>(converted) / sizeof(Sint16));
    std::copy_n(work.data(), samples.size() * sizeof(Sint16),
                reinterpret_cast<Uint8*>(samples.data()));
    return !samples.empty();
}

// One sound in the mix: its samples and how far it has played.
struct Voice {
    std::shared_ptr<const Samples> samples;
    size_t at = 0;
};

// Decoding and the device's opening and closing happen on the player's own thread: SDL keeps error
// texts per thread, and the game's threads should not collect them. The mix itself runs on SDL's
// audio thread, under mixMutex.
class Player {
  public:
    ~Player() {
        {
            std::lock_guard lock(mutex);
            quit = true;
        }
        wake.notify_all();
        if (worker.joinable()) worker.join();
    }

    bool Play(const std::string& path) {
        // One caller at a time hands its file over and waits for its answer.
        std::lock_guard caller(callerMutex);
        std::unique_lock lock(mutex);
        if (quit) return false;
        requestedPath = path;
        loadState = LoadState::Requested;
        if (!worker.joinable()) worker = std::thread([this] { Run(); });
        wake.notify_all();
        // The caller waits for the file to be decoded, so that a missing or broken file is
        // refused at once and never counts as a playing sound.
        answered.wait(lock, [this] { return loadState != LoadState::Requested; });
        return loadState == LoadState::Loaded;
    }

    bool IsPlaying() {
        {
            // A sound is counted as pending until it has joined the mix, so there is no moment
            // in which an accepted sound is in neither place.
            std::lock_guard lock(mutex);
            if (pending > 0) return true;
        }
        std::lock_guard mix(mixMutex);
        return !voices.empty() || tailBuffers > 0;
    }

    void Stop() {
        std::lock_guard caller(callerMutex);
        std::unique_lock lock(mutex);
        if (!worker.joinable()) return;
        stopRequested = true;
        wake.notify_all();
        stopped.wait(lock, [this] { return !stopRequested; });
    }

    void SetObserver(std::function<void(const std::string&)> function) {
        std::lock_guard lock(mutex);
        observer = std::move(function);
    }

  private:
    enum class LoadState { Idle, Requested, Loaded, Failed };

    void Run() {
        std::unique_lock lock(mutex);
        for (;;) {
            const auto asked = [this] {
                return quit || stopRequested || loadState == LoadState::Requested;
            };
            if (device == 0) {
                wake.wait(lock, asked);
            } else if (!wake.wait_for(lock, idleDeviceClose, asked)) {
                // Only this thread adds sounds, so a quiet mix stays quiet while it closes.
                if (MixQuiet()) {
                    lock.unlock();
                    CloseDevice();
                    lock.lock();
                }
                continue;
            }
            if (quit) break;
            if (stopRequested) {
                lock.unlock();
                CloseDevice();
                lock.lock();
                stopRequested = false;
                stopped.notify_all();
                continue;
            }
            const std::string path = std::move(requestedPath);
            lock.unlock();
            auto samples = std::make_shared<Samples>();
            const bool ok = LoadWave(path, *samples);
            lock.lock();
            loadState = ok ? LoadState::Loaded : LoadState::Failed;
            if (ok) ++pending;
            answered.notify_all();
            if (!ok) continue;
            const auto notify = observer;
            lock.unlock();
            const bool mixed = Mix(std::move(samples));
            if (mixed && notify) notify(path);
            lock.lock();
            --pending;
        }
        // A caller still waiting for its file is told it will not play.
        if (loadState == LoadState::Requested) loadState = LoadState::Failed;
        answered.notify_all();
        stopRequested = false;
        stopped.notify_all();
        lock.unlock();
        CloseDevice();
        // SDL keeps its error text per thread; a thread SDL did not start must free it itself.
        SDL_TLSCleanup();
    }

    // Adds a sound to the mix, opening the device first if it is not open; false without one.
    bool Mix(std::shared_ptr<const Samples> samples) {
        if (!OpenDevice()) return false;
        std::lock_guard mix(mixMutex);
        // Past the limit the oldest sound, which has played longest, gives way.
        if (voices.size() >= static_cast<size_t>(PlatformSound::MaxVoices))
            voices.erase(voices.begin());
        voices.push_back({std::move(samples), 0});
        tailBuffers = 2;
        return true;
    }

    bool MixQuiet() {
        std::lock_guard mix(mixMutex);
        return voices.empty() && tailBuffers == 0;
    }

    bool OpenDevice() {
        if (device != 0) return true;
        // The audio subsystem starts with the first sound; no device means silence.
        if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            return false;
        SDL_AudioSpec wanted{};
        wanted.freq = PlatformSound::MixRate;
        wanted.format = AUDIO_S16SYS;
        wanted.channels = 1;
        wanted.samples = bufferSamples;
        wanted.callback = &Player::Fill;
        wanted.userdata = this;
        SDL_AudioSpec obtained{};
        // No allowed changes: SDL converts the mix to the device's own format itself.
        device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
        if (device == 0) return false;
        SDL_PauseAudioDevice(device, 0);
        return true;
    }

    void CloseDevice() {
        {
            std::lock_guard mix(mixMutex);
            voices.clear();
            tailBuffers = 0;
        }
        // Closing waits for the audio thread, which must not be kept waiting for mixMutex.
        if (device != 0) SDL_CloseAudioDevice(device);
        device = 0;
    }

    // The audio thread's callback: the sum of every playing sound, clipped to 16 bits.
    static void SDLCALL Fill(void* userdata, Uint8* stream, int length) {
        static_cast<Player*>(userdata)->FillBuffer(reinterpret_cast<Sint16*>(stream),
                                                   static_cast<size_t>(length) / sizeof(Sint16));
    }

    void FillBuffer(Sint16* out, size_t count) {
        mixBuffer.assign(count, 0);
        {
            std::lock_guard mix(mixMutex);
            for (Voice& voice : voices) {
                const Samples& samples = *voice.samples;
                const size_t n = std::min(count, samples.size() - voice.at);
                for (size_t i = 0; i < n; ++i)
                    mixBuffer[i] += samples[voice.at + i];
                voice.at += n;
            }
            // The last samples go out after this call returns: a sound counts as playing until
            // the device has asked for two more buffers after it.
            if (!voices.empty())
                tailBuffers = 2;
            else if (tailBuffers > 0)
                --tailBuffers;
            voices.erase(std::remove_if(voices.begin(), voices.end(),
                                        [](const Voice& v) { return v.at >= v.samples->size(); }),
                         voices.end());
        }
        for (size_t i = 0; i < count; ++i)
            out[i] = static_cast<Sint16>(std::clamp<std::int32_t>(mixBuffer[i], -32768, 32767));
    }

    std::mutex callerMutex; // one Play or Stop at a time
    std::mutex mutex;       // the request, the answer, pending, the stop and the observer
    std::condition_variable wake;
    std::condition_variable answered;
    std::condition_variable stopped;
    bool quit = false;
    bool stopRequested = false;
    int pending = 0; // accepted sounds that have not joined the mix yet
    LoadState loadState = LoadState::Idle;
    std::string requestedPath;
    std::function<void(const std::string&)> observer;
    SDL_AudioDeviceID device = 0; // touched by the worker only
    std::thread worker;

    std::mutex mixMutex; // the voices, shared with the audio thread
    std::vector<Voice> voices;
    int tailBuffers = 0;                 // buffers still to be asked for after the last sound ended
    std::vector<std::int32_t> mixBuffer; // the audio thread's only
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

void PlatformSound::SetMixObserver(std::function<void(const std::string&)> observer) {
    ThePlayer().SetObserver(std::move(observer));
}
