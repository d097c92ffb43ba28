// libFuzzer target of the clip reader: any bytes go through OClip::ReadStream, and whatever it
// accepts is played, cloned and drawn into a small buffer, which must never fail.
#include "Blit.h"
#include "ClipWriter.h"
#include "OBitmap.h"
#include "OClip.h"
#include "OGroup.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A few well-formed clips to start from, written into the corpus folder when it lacks them.
std::vector<std::vector<uint8_t>> Seeds() {
    auto image = [](int32_t w, int32_t h, uint8_t shade, bool topRowFirst) {
        std::vector<uint8_t> bgr(size_t(w * h * 3), shade);
        ClipWriter::Image picture = ClipWriter::Image::Bgr24(w, h, std::move(bgr), shade);
        picture.topRowFirst = topRowFirst;
        return picture;
    };
    std::vector<std::vector<uint8_t>> seeds;
    ClipWriter loop(12.5f);
    const int a = loop.AddImage(image(5, 3, 10, false));
    const int b = loop.AddImage(image(2, 7, 200, true));
    loop.AddFrame(a, 1.5, -2, {});
    loop.AddFrame(b, 3, 4, {3, 0});
    loop.AddFrame(a, 0, 0, {1});
    seeds.push_back(loop.Bytes());

    ClipWriter once(4);
    ClipWriter::Image skipped = image(1, 1, 0, false);
    skipped.kind = 7;
    once.AddImage(skipped);
    const int c = once.AddImage(image(4, 4, 99, false));
    once.AddFrame(c, 0, 0, {4, 1});
    once.AddFrame(c, 2, 2, {2});
    seeds.push_back(once.Bytes());
    return seeds;
}

// Draws every bitmap frame of a clip the way OBitmap::Draw does, into a small buffer.
void DrawFrames(const OClip& clip, const PixelView& target) {
    for (OGraph* child : clip.children) {
        if (!IsLive(child)) continue;
        if (const auto* bitmap = dynamic_cast<const OBitmap*>(child)) {
            BlitClipped(target, bitmap->Image(), bitmap->winX, bitmap->winY, bitmap->width,
                        bitmap->height, 0, 0, bitmap->width, bitmap->height, uint8_t(bitmap->alpha),
                        bitmap->colourKey);
            BlitClipped(target, bitmap->Image(), bitmap->winX - 3, bitmap->winY + 2, bitmap->width,
                        bitmap->height, 0, 0, bitmap->width, bitmap->height, 77, bitmap->colourKey);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The first folder on the command line is the corpus that libFuzzer reads after this call.
    for (int i = 1; i < *argc; ++i) {
        const char* argument = (*argv)[i];
        if (argument[0] == '-' || !std::filesystem::is_directory(argument)) continue;
        const std::vector<std::vector<uint8_t>> seeds = Seeds();
        for (size_t n = 0; n < seeds.size(); ++n) {
            const std::filesystem::path path =
                std::filesystem::path(argument) / ("seed-" + std::to_string(n) + ".clp");
            if (std::filesystem::exists(path)) continue;
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(seeds[n].data()),
                       std::streamsize(seeds[n].size()));
        }
        break;
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream stream(std::string(reinterpret_cast<const char*>(data), size),
                              std::ios::binary);
    auto* clip = new OClip;
    if (!clip->ReadStream(stream, -1)) {
        if (clip->frameCount != 0 || !clip->children.empty()) __builtin_trap();
        Release(clip);
        return 0;
    }

    std::vector<uint8_t> pixels(size_t(ImageStride(48, 24)) * 40 + 4, 0x5A);
    const PixelView target{pixels.data(), 48, 40, int32_t(ImageStride(48, 24))};
    clip->MoveTo(-2, 3, 0);
    DrawFrames(*clip, target);

    // Play it inside a group next to a clone of itself; a frame command may release either clip.
    auto* group = new OGroup;
    group->AddChild(clip);
    OGraph* clone = clip->Clone();
    group->AddChild(clone);
    for (uint32_t now = 1000; now < 9000; now += 250) {
        group->Tick(now);
        if (IsLive(clip)) clip->Tick(now);
        if (IsLive(clip)) DrawFrames(*clip, target);
    }
    group->SetVisible(false);
    group->SetVisible(true);
    Release(group);
    return 0;
}
