// SoundSynth: additive synthesis of the game's sounds and their WAV encoding.
// Writes only the files it is given.
#include "SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

using Buffer = std::vector<double>;

constexpr double rate = SoundSynth::SampleRate;

Buffer Silence(double seconds) {
    return Buffer(static_cast<std::size_t>(seconds * rate), 0.0);
}

// Attack and exponential decay; a short raised-cosine attack keeps every start click-free.
double Envelope(double t, double attack, double decay) {
    if (t < attack) return 0.5 - 0.5 * std::cos(M_PI * t / attack);
    return std::exp(-(t - attack) / decay);
}

// Adds a bell-like note: a sine with a few quieter partials, from start for length seconds.
void AddNote(Buffer& out, double start, double length, double frequency, double level,
             double attack, double decay,
             std::initializer_list<std::pair<double, double>> partials) {
    const auto first = static_cast<std::size_t>(start * rate);
    const auto count = static_cast<std::size_t>(length * rate);
    for (std::size_t i = 0; i < count && first + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        double v = std::sin(2 * M_PI * frequency * t);
        for (const auto& [ratio, gain] : partials)
            v += gain * std::sin(2 * M_PI * frequency * ratio * t);
        // A 5 ms fade at the end of the note's window.
        const double tail = std::min(1.0, (length - t) / 0.005);
        out[first + i] += level * v * Envelope(t, attack, decay) * tail;
    }
}

// Scales the buffer so that its peak is exactly peak (a fraction of full scale) and converts it.
std::vector<std::int16_t> Finish(const Buffer& in, double peak) {
    double highest = 0;
    for (double v : in)
        highest = std::max(highest, std::abs(v));
    const double gain = highest > 0 ? peak / highest : 0;
    std::vector<std::int16_t> out;
    out.reserve(in.size());
    for (double v : in)
        out.push_back(static_cast<std::int16_t>(std::lround(v * gain * 32767.0)));
    return out;
}

std::vector<std::int16_t> Over() {
    // A quiet, high tick: two short partials with a 1.5 ms attack.
    Buffer b = Silence(0.06);
    AddNote(b, 0, 0.06, 2600, 1.0, 0.0015, 0.008, {{1.5, 0.35}});
    return Finish(b, 0.22);
}

std::vector<std::int16_t> Check() {
    // A bright blip that rises a fifth.
    Buffer b = Silence(0.14);
    const auto n = b.size();
    double phase = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = 880 + 440 * std::min(1.0, t / 0.05);
        phase += 2 * M_PI * frequency / rate;
        const double tail = std::min(1.0, (0.14 - t) / 0.005);
        b[i] = (std::sin(phase) + 0.3 * std::sin(2 * phase)) * Envelope(t, 0.004, 0.045) * tail;
    }
    return Finish(b, 0.35);
}

std::vector<std::int16_t> Del() {
    // A soft low thud: a falling sine with a touch of filtered noise at its start.
    Buffer b = Silence(0.2);
    double phase = 0;
    std::uint32_t noise = 12345;
    double filtered = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double frequency = 70 + 80 * std::exp(-t / 0.04);
        phase += 2 * M_PI * frequency / rate;
        noise = noise * 1664525u + 1013904223u;
        const double white = static_cast<double>(noise >> 8) / (1 << 24) * 2 - 1;
        filtered += 0.08 * (white - filtered);
        const double tail = std::min(1.0, (0.2 - t) / 0.01);
        b[i] = (std::sin(phase) * Envelope(t, 0.004, 0.06) +
                0.8 * filtered * Envelope(t, 0.002, 0.015)) *
               tail;
    }
    return Finish(b, 0.45);
}

std::vector<std::int16_t> Congr() {
    // A rising major arpeggio, C E G C, the last note ringing out with the chord below it.
    Buffer b = Silence(1.3);
    const double notes[] = {523.25, 659.26, 783.99, 1046.5};
    for (int k = 0; k < 4; ++k) {
        const double start = 0.11 * k;
        const double length = 1.3 - start;
        AddNote(b, start, length, notes[k], k == 3 ? 1.0 : 0.8, 0.006, k == 3 ? 0.35 : 0.18,
                {{2, 0.25}, {3, 0.08}});
    }
    AddNote(b, 0.44, 0.86, 523.25, 0.35, 0.02, 0.3, {{2, 0.1}});
    AddNote(b, 0.44, 0.86, 659.26, 0.3, 0.02, 0.3, {{2, 0.1}});
    return Finish(b, 0.45);
}

std::vector<std::int16_t> End() {
    // A gentle falling figure, G E C, on a soft round tone.
    Buffer b = Silence(1.2);
    const double notes[] = {392.0, 329.63, 261.63};
    for (int k = 0; k < 3; ++k) {
        const double start = 0.22 * k;
        AddNote(b, start, 1.2 - start, notes[k], k == 2 ? 1.0 : 0.85, 0.015, k == 2 ? 0.32 : 0.16,
                {{2, 0.12}, {3, 0.03}});
    }
    return Finish(b, 0.4);
}

} // namespace

std::vector<SoundSynth::Sound> SoundSynth::Sounds() {
    return {{"over.wav", Over()},
            {"check.wav", Check()},
            {"del.wav", Del()},
            {"congr.wav", Congr()},
            {"end.wav", End()}};
}

std::vector<std::uint8_t> SoundSynth::Wav(const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    // The file is sized once and filled in place: a 44-byte RIFF header, then the samples.
    std::vector<std::uint8_t> out(44 + std::size_t{dataBytes});
    std::size_t at = 0;
    const auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out[at++] = static_cast<std::uint8_t>(value >> (8 * i));
    };
    const auto tag = [&](const char* four) {
        for (int i = 0; i < 4; ++i)
            out[at++] = static_cast<std::uint8_t>(four[i]);
    };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2); // PCM
    put(1, 2); // mono
    put(SampleRate, 4);
    put(SampleRate * 2, 4);
    put(2, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (std::int16_t sample : samples)
        put(static_cast<std::uint16_t>(sample), 2);
    return out;
}

bool SoundSynth::Write(const std::string& path, const std::vector<std::int16_t>& samples) {
    const std::vector<std::uint8_t> bytes = Wav(samples);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    return static_cast<bool>(file);
}
