// Presentation of a 704 x 484 client area (the pixel conversion alone and the whole path into the
// window surface, at 1:1, enlarged 2 and 3 times and reduced to seven eighths) and Render with 225
// changed 32 x 32 bitmaps. Runs on SDL's dummy video driver.
#include "OBitmap.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformPresent.h"
#include "PlatformReduction.h"
#include "PlatformScale.h"
#include "PlatformWindow.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Windows here are driven by hand: no frame threads, the benchmark thread is the UI thread.
OWindow* GameSizedWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!PlatformLoop::Start()) return nullptr;
    OWindow::SetFrameThreads(false);
    auto* w = new OWindow(nullptr, {.colour = 0xffc0c0, .style = 7, .width = 710, .height = 490});
    return w->createFailed == 0 ? w : nullptr;
}

void EndWindow(OWindow* w) {
    w->Shutdown();
    w->Destroy();
}

void BM_PresentPixelConversion(benchmark::State& state) {
    // A screen-sized bottom-up buffer, copied as the client area of the game window.
    const int bufferWidth = 1024, bufferHeight = 768, width = 704, height = 484;
    const int stride = ((24 * bufferWidth + 31) & ~31) / 8;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * bufferHeight + 4, 0x5a);
    const PixelView buffer{bytes.data(), bufferWidth, bufferHeight, stride};
    std::vector<uint8_t> surface(static_cast<size_t>(width) * 4 * height);
    for (auto _ : state) {
        PlatformPresent::Copy(buffer, width, height, surface.data(), width * 4,
                              PlatformPresent::Layout::Bgrx);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * width * height * 3);
}
BENCHMARK(BM_PresentPixelConversion)->Unit(benchmark::kMicrosecond);

void BM_PresentToWindowSurface(benchmark::State& state) {
    OWindow* w = GameSizedWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        PlatformWindow::Present(w->systemWindow, w->Buffer(), w->clientWidth, w->clientHeight);
    }
    EndWindow(w);
}
BENCHMARK(BM_PresentToWindowSurface)->Unit(benchmark::kMicrosecond);

// The game window made at the scale given as the argument, presented whole: the enlarged pixel
// conversion, the frame and the surface update. Argument 0 is the reduced window of a 640 x 480
// display (seven eighths, averaged down): on the dummy driver's 1024 x 768 display a largest
// window of 1152 x 780 asks for the same fraction.
void BM_PresentGameWindowScaled(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    if (scale == 0) PlatformScale::SetLargestWindow(1152, 780);
    PlatformScale::Set(std::max(scale, 1));
    OWindow* w = GameSizedWindow();
    PlatformScale::SetLargestWindow(710, 490);
    PlatformScale::Set(1);
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    for (auto _ : state) {
        PlatformWindow::Present(w->systemWindow, w->Buffer(), w->clientWidth, w->clientHeight);
    }
    // The client area on the screen.
    const int numerator = scale == 0 ? 56 : PlatformReduction::Whole * scale;
    state.SetLabel(
        std::to_string(PlatformReduction::Length(710, numerator) - 6 * std::max(scale, 1)) + " x " +
        std::to_string(PlatformReduction::Length(490, numerator) - 6 * std::max(scale, 1)));
    EndWindow(w);
}
BENCHMARK(BM_PresentGameWindowScaled)
    ->Arg(0)
    ->Arg(1)
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMicrosecond);

// The game window at the scale given, presented through a renderer and a streaming texture as on
// Wayland: the dummy driver's software renderer, so the figure includes its copy of the texture
// into the window surface, which a compositor's renderer does on its own.
void BM_PresentGameWindowThroughRenderer(benchmark::State& state) {
    PlatformScale::Set(static_cast<int>(state.range(0)));
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Renderer);
    OWindow* w = GameSizedWindow();
    PlatformWindow::ChoosePresentation(PlatformWindow::Presentation::Automatic);
    PlatformScale::Set(1);
    if (w == nullptr || !PlatformWindow::PresentsThroughRenderer(w->systemWindow)) {
        state.SkipWithError("no window with a renderer");
        return;
    }
    for (auto _ : state) {
        PlatformWindow::Present(w->systemWindow, w->Buffer(), w->clientWidth, w->clientHeight);
    }
    EndWindow(w);
}
BENCHMARK(BM_PresentGameWindowThroughRenderer)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

// The reduced pixel conversion alone: the game window's client area averaged down to seven
// eighths (615 x 423), as on a 640 x 480 display.
void BM_PresentPixelConversionReduced(benchmark::State& state) {
    const int bufferWidth = 1024, bufferHeight = 768, width = 704, height = 484;
    const int reducedWidth = 615, reducedHeight = 423;
    const int stride = ((24 * bufferWidth + 31) & ~31) / 8;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * bufferHeight + 4, 0x5a);
    const PixelView buffer{bytes.data(), bufferWidth, bufferHeight, stride};
    const int pitch = reducedWidth * 4;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * reducedHeight);
    for (auto _ : state) {
        PlatformPresent::CopyReduced(buffer, width, height, surface.data(), pitch,
                                     PlatformPresent::Layout::Bgrx, reducedWidth, reducedHeight);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(width) * height * 3);
}
BENCHMARK(BM_PresentPixelConversionReduced)->Unit(benchmark::kMicrosecond);

// The enlarged pixel conversion alone, into a surface-sized destination.
void BM_PresentPixelConversionScaled(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const int bufferWidth = 1024, bufferHeight = 768, width = 704, height = 484;
    const int stride = ((24 * bufferWidth + 31) & ~31) / 8;
    std::vector<uint8_t> bytes(static_cast<size_t>(stride) * bufferHeight + 4, 0x5a);
    const PixelView buffer{bytes.data(), bufferWidth, bufferHeight, stride};
    const int pitch = width * scale * 4;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * height * scale);
    for (auto _ : state) {
        PlatformPresent::CopyScaled(buffer, width, height, surface.data(), pitch,
                                    PlatformPresent::Layout::Bgrx, scale);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(pitch) * height * scale);
}
BENCHMARK(BM_PresentPixelConversionScaled)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

// Every bitmap moves by one pixel each frame, so each reports an erase and a draw; with the
// argument 1, a ring like the keyboard cursor's stands one depth above them, drawn again over the
// squares that change under it.
void BM_RenderChangedBitmaps(benchmark::State& state) {
    OWindow* w = GameSizedWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    w->Open();
    std::vector<OBitmap*> squares;
    for (int i = 0; i < 225; ++i) {
        auto* square = new OBitmap;
        square->CreateBlank(32, 32);
        square->colourKey = 1; // black squares, so every pixel is written
        square->SetVisible(true);
        square->MoveTo(20 + (i % 15) * 32, 20 + (i / 15) * 32, 0);
        w->AddGraph(square);
        squares.push_back(square);
    }
    if (state.range(0) != 0) {
        auto* ring = new OBitmap;
        ring->CreateBlank(32, 32);
        ring->SetVisible(true);
        ring->MoveTo(20 + 7 * 32, 20 + 7 * 32, 1);
        w->AddGraph(ring);
    }
    w->Render();
    int step = 1;
    for (auto _ : state) {
        for (OBitmap* square : squares)
            square->MoveBy(step, 0, 0);
        step = -step;
        w->Render();
    }
    EndWindow(w);
}
BENCHMARK(BM_RenderChangedBitmaps)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// A frame in which nothing reported a change.
void BM_RenderIdleFrame(benchmark::State& state) {
    OWindow* w = GameSizedWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    w->Open();
    w->Render();
    for (auto _ : state)
        w->Tick(OWindow::Clock());
    EndWindow(w);
}
BENCHMARK(BM_RenderIdleFrame)->Unit(benchmark::kMicrosecond);

} // namespace
