// SolidImage, WriteSolidClip and WriteSizedClip.
#include "SolidClip.h"

#include <filesystem>
#include <system_error>

namespace {

bool WriteInFolder(const ClipWriter& clip, const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    std::error_code ignored;
    // A bare file name has no parent to make. An error here is not reported by itself; the result
    // comes from WriteFile.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    return clip.WriteFile(path);
}

} // namespace

ClipWriter::Image SolidImage(std::int32_t w, std::int32_t h, std::uint32_t rgb) {
    std::vector<std::uint8_t> bgr;
    bgr.reserve(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3);
    for (std::int32_t i = 0; i < w * h; ++i) {
        // The lowest byte goes first, giving blue, green, red: 0x112233 is stored as 33 22 11.
        bgr.push_back(static_cast<std::uint8_t>(rgb));
        bgr.push_back(static_cast<std::uint8_t>(rgb >> 8));
        bgr.push_back(static_cast<std::uint8_t>(rgb >> 16));
    }
    // The key lies above 0xffffff, the largest value three colour bytes can form, so even black
    // and white stay opaque.
    return ClipWriter::Image::Bgr24(w, h, std::move(bgr), 0x01000000);
}

bool WriteSolidClip(const std::string& path, const std::vector<std::uint32_t>& colours,
                    std::int32_t w, std::int32_t h, float frameRate) {
    ClipWriter clip(frameRate);
    for (std::uint32_t rgb : colours)
        clip.AddFrame(clip.AddImage(SolidImage(w, h, rgb)));
    return WriteInFolder(clip, path);
}

bool WriteDefaultButtonLooks(int w, int h, std::uint32_t rgb, float frameRate) {
    for (int look = 0; look < 3; ++look) {
        const std::string path = "CLP/def_btn" + std::to_string(look) + ".clp";
        // With a single size the step is never seen, so 0 does. The first failure ends the loop
        // and leaves the looks already written.
        if (!WriteSizedClip(path, {{w, h}}, rgb, 0, frameRate)) return false;
    }
    return true;
}

bool WriteSizedClip(const std::string& path, const std::vector<std::pair<int, int>>& frameSizes,
                    std::uint32_t firstRgb, std::uint32_t step, float frameRate, bool stopAtEach) {
    ClipWriter clip(frameRate);
    std::uint32_t rgb = firstRgb;
    for (const auto& [w, h] : frameSizes) {
        const int image = clip.AddImage(SolidImage(w, h, rgb));
        if (stopAtEach)
            clip.AddFrame(image, 0, 0, {ClipWriter::CommandStop});
        else
            clip.AddFrame(image);
        // The step is added to the whole number, not to each channel, so a full channel carries
        // into the next: 0x0000ff plus 1 is 0x000100.
        rgb += step;
    }
    return WriteInFolder(clip, path);
}
