// SoundSynth: the five game sounds, synthesised as short 16-bit mono PCM WAV files with soft
// attacks and peaks well below full scale. Writes only the files it is given.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class SoundSynth {
  public:
    static constexpr int SampleRate = 44100;

    struct Sound {
        std::string name; // file name under WAV/
        std::vector<std::int16_t> samples;
    };

    // over, check, del, congr and end.
    static std::vector<Sound> Sounds();

    // A complete WAV file: RIFF header, 16-byte fmt chunk (PCM, mono, 16 bits), data chunk.
    static std::vector<std::uint8_t> Wav(const std::vector<std::int16_t>& samples);

    static bool Write(const std::string& path, const std::vector<std::int16_t>& samples);
};
