// Asynchronous playback of WAV files through SDL audio: one audio device, opened with the first
// sound, and a small mixer, so that sounds overlap instead of dropping each other.
// Only PlatformSound.cpp sees SDL.
#pragma once

#include <functional>
#include <string>

class PlatformSound {
  public:
    // The format of the mix (and of the generated sounds): 16-bit signed mono at this rate. Files
    // in other formats are converted once, when they are loaded.
    static constexpr int MixRate = 44100;
    // At most this many sounds play at once; a further one takes the place of the oldest.
    static constexpr int MaxVoices = 32;

    // Loads the WAV file at path (a native path, see PlatformPath) and starts playing it,
    // returning at once; it is mixed with the sounds already playing. Returns false, playing
    // nothing, when the file is missing or not a WAV file. Without an audio device the sound is
    // accepted and stays silent. Safe to call from any thread.
    static bool Play(const std::string& path);

    // True from an accepted Play until every sound has finished (or failed to reach a device).
    static bool IsPlaying();

    // Stops every sound and waits until the audio device is closed. Call it before SDL_Quit,
    // which would otherwise pull the device from under a playing sound. The next Play opens the
    // device again.
    static void Stop();

    // Called with the path of every sound as it joins the mix, on the player's thread; an empty
    // function removes it. Lets a test record what reached the device, in order.
    static void SetMixObserver(std::function<void(const std::string&)> observer);
};
