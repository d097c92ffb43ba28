// Small PCM WAV files for the tests that play sounds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The samples of a distinctive, never silent 16-bit signal.
std::vector<std::int16_t> TestSignal(int count);
// A mono 16-bit little-endian PCM WAV file.
void WriteWave(const std::string& path, const std::vector<std::int16_t>& samples, int rate = 22050);
// Silence of the given length at 22050 Hz, long enough to still be playing when a test asks.
void WriteSilentWave(const std::string& path, int seconds);
