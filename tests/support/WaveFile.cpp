// WriteWave: the 44-byte RIFF header of one PCM chunk, then the samples.
#include "WaveFile.h"

#include <fstream>

std::vector<std::int16_t> TestSignal(int count) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        samples[i] = static_cast<std::int16_t>((i * 37) % 20000 - 10000 + 1);
    return samples;
}

void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int rate) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    auto u32 = [&](std::uint32_t v) {
        // Shifting writes the lowest byte first whatever the byte order of the machine.
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v));
        out.put(static_cast<char>(v >> 8));
    };
    const std::uint32_t bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, plus the samples.
    u32(36 + bytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1); // PCM
    u16(1); // mono
    u32(static_cast<std::uint32_t>(rate));
    // Bytes per second, two for each mono sample: 44100 at a rate of 22050.
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(bytes);
    for (std::int16_t sample : samples)
        u16(static_cast<std::uint16_t>(sample));
}

void WriteSilentWave(const std::string& path, int seconds) {
    WriteWave(path, std::vector<std::int16_t>(static_cast<std::size_t>(22050) * seconds, 0));
}
