// libFuzzer target of the BMP reader: any bytes become a file that OBitmap::LoadFile reads; what it
// accepts must claim the sides that the header check of the window icon reads, and draws into a
// small buffer without fault. Writes only in its own scratch folder.
#include "Blit.h"
#include "OBitmap.h"
#include "PlatformFile.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string bitmapFile;

// A BMP file: "BM" and the file header, a 40-byte information header, the palette, the rows.
std::string Bmp(int32_t width, int32_t height, uint16_t bpp, uint32_t compression,
                uint32_t paletteEntries, size_t extraBytes, size_t rowBytes) {
    std::string bytes(54, '\0');
    const auto put = [&](size_t at, uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes[at + size_t(i)] = char(value >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(14, 40);
    put(18, uint32_t(width));
    put(22, uint32_t(height));
    bytes[26] = 1;
    bytes[28] = char(bpp);
    put(30, compression);
    bytes.append(paletteEntries * 4 + extraBytes, '\x40');
    bytes.append(rowBytes, '\x7F');
    return bytes;
}

// Writes a few well-formed files into the corpus folder (the first folder argument) when it
// lacks them.
void WriteSeeds(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-' || !std::filesystem::is_directory(argv[i])) continue;
        const std::string seeds[] = {
            Bmp(2, 2, 24, 0, 0, 0, 16),  // bottom row first, rows padded to 8 bytes
            Bmp(3, -1, 8, 0, 256, 0, 4), // top row first, the full palette
            Bmp(2, 2, 32, 3, 0, 12, 16), // bit-field masks
        };
        for (size_t n = 0; n < std::size(seeds); ++n) {
            const std::filesystem::path path =
                std::filesystem::path(argv[i]) / ("seed-" + std::to_string(n) + ".bmp");
            if (!std::filesystem::exists(path)) std::ofstream(path, std::ios::binary) << seeds[n];
        }
        return;
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    WriteSeeds(*argc, *argv);
    // A memory-backed folder keeps the writes cheap where one exists.
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm")
                                           ? "/dev/shm"
                                           : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / ("morvane-fuzz-bmp-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    bitmapFile = (folder / "picture.bmp").string();
    std::atexit(
        [] { std::filesystem::remove_all(std::filesystem::path(bitmapFile).parent_path()); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::ofstream(bitmapFile, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    auto* bitmap = new OBitmap;
    if (!bitmap->LoadFile(bitmapFile.c_str())) {
        if (bitmap->pixels != nullptr && bitmap->width == 0) __builtin_trap();
        Release(bitmap);
        return 0;
    }
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::int64_t width = 0, rows = 0;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M' &&
        (!PlatformFile::BmpSides(bytes, width, rows) || width != bitmap->width ||
         rows != bitmap->height))
        __builtin_trap();

    std::vector<uint8_t> pixels(size_t(ImageStride(48, 24)) * 40 + 4, 0x5A);
    const PixelView target{pixels.data(), 48, 40, int32_t(ImageStride(48, 24))};
    for (const int32_t x : {0, -3, 40})
        BlitClipped(target, bitmap->Image(), x, 2, bitmap->width, bitmap->height, 0, 0,
                    bitmap->width, bitmap->height, 200, bitmap->colourKey);
    Release(bitmap);
    return 0;
}
