// Speed of the blitter on the game's 24-bit pixels: a 32 x 32 sprite drawn 225 times (a full
// board) and a 480 x 480 picture, keyed copy and blend, against SDL_BlitSurface and memcpy.
#include "Blit.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

constexpr int32_t boardSide = 480;
constexpr int32_t spriteSide = 32;
constexpr int32_t spritesPerRow = 15;
constexpr uint32_t key = 0xFFC0C0; // the windows' lavender background, keyed out around shapes

// A 24-bit bottom-up picture in the blitter's layout with 4 spare bytes.
struct Picture {
    int32_t width, height;
    uint32_t stride;
    std::vector<uint8_t> bytes;
    Picture(int32_t w, int32_t h)
        : width(w), height(h), stride(uint32_t(ImageStride(w, 24))),
          bytes(size_t(stride) * size_t(h) + 4, 0) {}
    PixelView View() { return {bytes.data(), width, height, int32_t(stride)}; }
    void Set(int32_t x, int32_t y, uint32_t value) {
        uint8_t* p = View().Row(y) + size_t(x) * 3;
        p[0] = uint8_t(value), p[1] = uint8_t(value >> 8), p[2] = uint8_t(value >> 16);
    }
};

// A round sprite on the key colour, as the skins look: about a fifth of its pixels are keyed.
Picture MakeImage(int32_t side) {
    Picture image(side, side);
    const int32_t radius = side / 2;
    for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x) {
            const int32_t dx = x - radius, dy = y - radius;
            const bool inside = dx * dx + dy * dy < radius * radius;
            image.Set(x, y, inside ? uint32_t(0x203040 + x * 5 + (y * 7 << 8)) : key);
        }
    return image;
}

Picture MakeBuffer() {
    Picture buffer(boardSide, boardSide);
    for (int32_t y = 0; y < boardSide; ++y)
        for (int32_t x = 0; x < boardSide; ++x)
            buffer.Set(x, y, uint32_t(x * 131 + y * 977));
    return buffer;
}

// Positions of the draws of one iteration: 225 sprites in a 15 x 15 grid, or one large picture.
int32_t DrawsOf(int32_t side) {
    return side == spriteSide ? spritesPerRow * spritesPerRow : 1;
}

void Count(benchmark::State& state, int32_t side) {
    const int64_t pixels = int64_t(state.iterations()) * DrawsOf(side) * side * side;
    state.SetItemsProcessed(pixels);
    state.SetBytesProcessed(pixels * 3);
}

void Ours(benchmark::State& state, uint8_t alpha, bool vectors) {
    const int32_t side = int32_t(state.range(0));
    const Picture image = MakeImage(side);
    Picture buffer = MakeBuffer();
    const PixelView target = buffer.View();
    const BlitImage picture{image.bytes.data(), side, side, 24};
    const bool before = BlendUsesVectors();
    SetBlendVectors(vectors);
    for (auto _ : state) {
        for (int32_t i = 0; i < DrawsOf(side); ++i) {
            const int32_t x = (i % spritesPerRow) * spriteSide,
                          y = (i / spritesPerRow) * spriteSide;
            BlitClipped(target, picture, x, y, side, side, 0, 0, side, side, alpha, int32_t(key));
        }
        benchmark::ClobberMemory();
    }
    SetBlendVectors(before);
    Count(state, side);
}

void OursKeyed(benchmark::State& state) {
    Ours(state, 0, true);
}
void OursBlend(benchmark::State& state) {
    Ours(state, 128, true);
}
void OursKeyedNoVectors(benchmark::State& state) {
    Ours(state, 0, false);
}
void OursBlendNoVectors(benchmark::State& state) {
    Ours(state, 128, false);
}

// SDL's software blit of the same pixels: BGR24 surfaces over the same buffers.
void Sdl(benchmark::State& state, bool blend) {
    const int32_t side = int32_t(state.range(0));
    Picture image = MakeImage(side);
    Picture buffer = MakeBuffer();
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(
        image.bytes.data(), side, side, 24, int(image.stride), SDL_PIXELFORMAT_BGR24);
    SDL_Surface* destination = SDL_CreateRGBSurfaceWithFormatFrom(
        buffer.bytes.data(), boardSide, boardSide, 24, int(buffer.stride), SDL_PIXELFORMAT_BGR24);
    if (source == nullptr || destination == nullptr) {
        state.SkipWithError(SDL_GetError());
        return;
    }
    SDL_SetColorKey(source, SDL_TRUE, SDL_MapRGB(source->format, 0xFF, 0xC0, 0xC0));
    if (blend) {
        SDL_SetSurfaceAlphaMod(source, 128);
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_BLEND);
    }
    for (auto _ : state) {
        for (int32_t i = 0; i < DrawsOf(side); ++i) {
            SDL_Rect to{(i % spritesPerRow) * spriteSide, (i / spritesPerRow) * spriteSide, side,
                        side};
            SDL_BlitSurface(source, nullptr, destination, &to);
        }
        benchmark::ClobberMemory();
    }
    SDL_FreeSurface(source);
    SDL_FreeSurface(destination);
    Count(state, side);
}

void SdlColourKey(benchmark::State& state) {
    Sdl(state, false);
}
void SdlAlphaBlend(benchmark::State& state) {
    Sdl(state, true);
}

// The limit: the same rows copied with memcpy, nothing keyed or mixed.
void Memcpy(benchmark::State& state) {
    const int32_t side = int32_t(state.range(0));
    const Picture image = MakeImage(side);
    Picture buffer = MakeBuffer();
    for (auto _ : state) {
        for (int32_t i = 0; i < DrawsOf(side); ++i) {
            const int32_t x = (i % spritesPerRow) * spriteSide,
                          y = (i / spritesPerRow) * spriteSide;
            for (int32_t row = 0; row < side; ++row)
                std::memcpy(buffer.bytes.data() + size_t(boardSide - 1 - y - row) * buffer.stride +
                                size_t(x) * 3,
                            image.bytes.data() + size_t(side - 1 - row) * image.stride,
                            size_t(side) * 3);
        }
        benchmark::ClobberMemory();
    }
    Count(state, side);
}

} // namespace

BENCHMARK(OursKeyed)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(OursBlend)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(OursKeyedNoVectors)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(OursBlendNoVectors)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(SdlColourKey)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(SdlAlphaBlend)->Arg(spriteSide)->Arg(boardSide);
BENCHMARK(Memcpy)->Arg(spriteSide)->Arg(boardSide);
