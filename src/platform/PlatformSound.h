// Asynchronous playback of WAV files through SDL audio, one sound at a time.
// Only PlatformSound.cpp sees SDL.
#pragma once

#include <string>

class PlatformSound {
  public:
    // Loads the WAV file at path (a native path, see PlatformPath) and starts playing it on a
    // background thread, returning at once. A sound still playing is never interrupted: the new
    // one is then dropped. Returns false, playing nothing, when a sound is playing or the file is
    // missing or not a WAV file. Without an audio device the sound is accepted and stays silent.
    // Safe to call from any thread.
    static bool Play(const std::string& path);

    // True from an accepted Play until the sound has finished (or failed to reach a device).
    static bool IsPlaying();

    // Stops the current sound, if any, and waits until the audio device is closed. Call it
    // before SDL_Quit, which would otherwise pull the device from under a playing sound.
    static void Stop();
};
