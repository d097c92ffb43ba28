// Shows the game's real clip files animated in an engine window: every skin as a row of squares
// (clones sharing the skin's pixels), each skin also playing through its frames, a blended row,
// the logo halves sliding, titles and buttons. Touches the engine, the drawables and the platform.
//
// Usage: graphics_demo [data folder] [seconds] [saved frame.bmp]
// The data folder defaults to $MORVANE_DATA_DIR; with seconds the demo ends by itself, after
// writing the back buffer's client area to the given BMP file.
#include "OBitmap.h"
#include "OClip.h"
#include "OGroup.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformShell.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int skins = 7;
constexpr int skinFrames = 10;
constexpr int square = 32;

class DemoWindow : public OWindow {
  public:
    using OWindow::OWindow;

    bool Open() override {
        std::lock_guard guard(lock);
        // One row per skin: a still clone of every frame, then the skin itself animating.
        for (int s = 0; s < skins; ++s) {
            auto* skin = new OClip;
            const std::string path = "SKINS\\" + std::to_string(s) + ".clp";
            if (!skin->LoadFile(path.c_str())) {
                std::fprintf(stderr, "graphics_demo: could not read %s\n", path.c_str());
                Release(skin);
                return false;
            }
            skin->SetKeep(true);
            for (int f = 0; f < skinFrames; ++f) {
                auto* piece = dynamic_cast<OClip*>(skin->Clone());
                piece->MoveTo(16 + f * square, 16 + s * (square + 4), 0);
                // The last row is drawn half mixed into the background.
                if (s == skins - 1) piece->SetAlpha(128);
                // Attaching starts a clip on frame 0, so the frame is chosen afterwards.
                AddGraph(piece);
                piece->Stop(f);
            }
            skin->MoveTo(16 + skinFrames * square + 16, 16 + s * (square + 4), 0);
            AddGraph(skin);
            skinClips.push_back(skin);
        }
        // Titles, logo halves and the three looks of a button in a group.
        AddClip("CLP\\options.clp", 440, 16);
        AddClip("CLP\\top.clp", 440, 90);
        AddClip("CLP\\cube.clp", 440, 170);
        left = AddClip("CLP\\KelLogo1.clp", 20, 290);
        right = AddClip("CLP\\KelLogo2.clp", 360, 290);
        AddClip("CLP\\KelLogo3.clp", 200, 300);
        auto* buttons = new OGroup;
        for (int i = 0; i < 3; ++i) {
            auto* look = new OClip;
            const std::string path = "CLP\\def_btn" + std::to_string(i) + ".clp";
            if (look->LoadFile(path.c_str())) {
                look->MoveTo(i * 130, 0, 0);
                buttons->AddChild(look);
                look->SetVisible(true);
            } else {
                Release(look);
            }
        }
        buttons->MoveTo(20, 420, 0);
        AddGraph(buttons);
        return OWindow::Open();
    }

    void Tick(uint32_t now) override {
        std::lock_guard guard(lock);
        // The logo halves slide towards each other and part again, 130 pixels in 2.6 s each way.
        const uint32_t phase = now % 5200;
        const auto travel = static_cast<int32_t>(phase < 2600 ? phase / 20 : (5200 - phase) / 20);
        if (left != nullptr && IsLive(left)) left->MoveTo(20 + travel, 290, 0);
        if (right != nullptr && IsLive(right)) right->MoveTo(360 - travel, 290, 0);
        // The skins in the last column step through their frames, which stop on their own.
        if (now - lastStep >= 300) {
            lastStep = now;
            for (OClip* skin : skinClips)
                if (IsLive(skin)) skin->Stop((skin->shownFrame + 1) % skinFrames);
        }
        OWindow::Tick(now);
    }

    // The logo halves move all the time.
    bool AnimatesByTime() override { return true; }

    bool Close() override {
        std::lock_guard guard(lock);
        // The kept skins outlive the release of the window's drawables; they go last.
        const bool closed = OWindow::Close();
        for (OClip* skin : skinClips) {
            if (!IsLive(skin)) continue;
            skin->SetKeep(false);
            Release(skin);
        }
        skinClips.clear();
        return closed;
    }

  private:
    OClip* AddClip(const char* path, int32_t x, int32_t y) {
        auto* clip = new OClip;
        if (!clip->LoadFile(path)) {
            std::fprintf(stderr, "graphics_demo: could not read %s\n", path);
            Release(clip);
            return nullptr;
        }
        clip->MoveTo(x, y, 0);
        AddGraph(clip);
        return clip;
    }

    std::vector<OClip*> skinClips;
    OClip* left = nullptr;
    OClip* right = nullptr;
    uint32_t lastStep = 0;
};

} // namespace

int main(int argc, char** argv) {
    const char* data = argc > 1 ? argv[1] : std::getenv("MORVANE_DATA_DIR");
    if (data == nullptr) {
        std::fprintf(stderr, "usage: graphics_demo [data folder] [seconds] [frame.bmp]\n");
        return 1;
    }
    std::error_code error;
    std::filesystem::current_path(data, error);
    if (error) {
        std::fprintf(stderr, "graphics_demo: cannot enter %s\n", data);
        return 1;
    }
    if (!PlatformShell::HasDisplay()) {
        std::fprintf(stderr, "graphics_demo: no display (set DISPLAY, or run under xvfb-run)\n");
        return 1;
    }
    if (!PlatformLoop::Start()) return 2;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 0;
    const char* frame = argc > 3 ? argv[3] : nullptr;

    auto* window =
        new DemoWindow(nullptr, {.colour = 0xFFC0C0, .style = 7, .width = 880, .height = 520});
    if (window->createFailed != 0) {
        window->Shutdown();
        return 2;
    }
    window->SetTitle("Morvane clips demo");
    window->isMainWindow = true;
    if (!window->Open()) {
        window->Shutdown();
        PlatformLoop::Run();
        return 3;
    }
    window->Render();

    if (seconds > 0) {
        PlatformLoop::PumpFor(seconds * 1000);
        if (frame != nullptr) {
            std::lock_guard guard(window->lock);
            if (!window->SaveBufferBmp(frame)) std::fprintf(stderr, "could not write %s\n", frame);
        }
        window->Shutdown();
    }
    // Ending the main window ends the loop with code 0.
    return PlatformLoop::Run();
}
