// Benchmarks of text: measuring and drawing a 20-character caption into a game-window-sized
// back buffer, with the font cache warm and with the font created anew.
#include "PlatformText.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

// The space after \xe9 ends the hex escape, which would otherwise take in any hex digit that
// follows. The accented letter is one byte here, not a UTF-8 pair.
const std::string caption = "Collector \xe9 New Game!"; // 20 characters

PlatformText::Style CaptionStyle() {
    PlatformText::Style style;
    style.height = 24;
    style.weight = 400;
    style.colour = 0x00ffffff;
    return style;
}

struct BackBuffer {
    static constexpr int width = 704;
    static constexpr int height = 484;
    static constexpr int stride = (width * 3 + 3) & ~3;
    std::vector<std::uint8_t> pixels = std::vector<std::uint8_t>(stride * height, 0x40);
    PixelView Surface() { return {pixels.data(), width, height, stride}; }
};

const tagRECT clientArea{0, 0, BackBuffer::width, BackBuffer::height};

void MeasureCaption(benchmark::State& state) {
    const PlatformText::Style style = CaptionStyle();
    for (auto _ : state)
        benchmark::DoNotOptimize(PlatformText::Measure(caption, style));
}
BENCHMARK(MeasureCaption);

void DrawCaptionTransparent(benchmark::State& state) {
    const PlatformText::Style style = CaptionStyle();
    BackBuffer buffer;
    for (auto _ : state) {
        // The buffer is not cleared between iterations, so each caption lands on the one before
        // it.
        benchmark::DoNotOptimize(
            PlatformText::Draw(buffer.Surface(), caption, style, 100, 200, clientArea));
        // Makes the compiler treat the pixels as read, so that the writes to them are not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawCaptionTransparent);

void DrawCaptionOpaque(benchmark::State& state) {
    const PlatformText::Style style = CaptionStyle();
    BackBuffer buffer;
    for (auto _ : state) {
        benchmark::DoNotOptimize(PlatformText::DrawOpaque(buffer.Surface(), caption, style, 100,
                                                          200, clientArea, 0, 0x00ffffff));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(DrawCaptionOpaque);

// What every call would cost without the cache: fontconfig lookup, face, size and glyphs.
void MeasureCaptionWithFreshFont(benchmark::State& state) {
    const PlatformText::Style style = CaptionStyle();
    for (auto _ : state) {
        // Clearing is inside the timed loop, so its own cost is part of the result.
        PlatformText::ClearCache();
        benchmark::DoNotOptimize(PlatformText::Measure(caption, style));
    }
}
BENCHMARK(MeasureCaptionWithFreshFont);

} // namespace
