// The frames of a take-out in the real game window, headless on SDL's dummy video driver: from the
// click until the squares have settled and the points have floated away, drawn at 60 frames a
// second on a clock of the benchmark's own, each frame presented as the UI thread would. Measures
// the window's CPU per take-out without the X server; needs the generated data (MORVANE_DATA_DIR,
// else build/bench/data beside the program).
#include "Cubes.h"
#include "Game.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformPath.h"
#include "ResultsSession.h"
#include "Rules.h"
#include "Settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::filesystem::path DataFolder() {
    if (const char* given = std::getenv("MORVANE_DATA_DIR")) return given;
    // build/bench/bench/game/bench_game_frames -> build/bench/data
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / ".." / ".." / "data";
}

// The game window, opened on the data with frame threads off; null when it cannot be.
OMorvaneWindow* OpenGame(const std::filesystem::path& scratch, ResultsSession& results) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // The player's files go to a scratch folder, never to the user's.
    setenv("XDG_CONFIG_HOME", scratch.c_str(), 1);
    setenv("XDG_DATA_HOME", scratch.c_str(), 1);
    const std::filesystem::path data = DataFolder();
    if (!std::filesystem::exists(data / "SKINS") || chdir(data.c_str()) != 0) return nullptr;
    PlatformPath::SetDataFolder(data.string());
    if (!PlatformLoop::Start()) return nullptr;
    OWindow::SetFrameThreads(false);
    gameType = GameType::Collector;
    skin = 0;
    soundOn = false;
    animationsOn = true;
    auto* game = new OMorvaneWindow(
        nullptr, {.colour = 0xffc0c0, .style = 7, .width = 710, .height = 490}, results);
    // No search of the best line: its thread would take the benchmark's processor time.
    game->bestLineSeconds = 0;
    game->soundPlayer = [](const std::string&) {};
    game->pointerReader = [](int& x, int& y) { x = y = -100; };
    if (game->createFailed != 0 || !game->Open()) return nullptr;
    return game;
}

// The first cell, from the bottom row up, whose block may be taken out; -1 when none.
int FirstLegalCell(OMorvaneWindow& game) {
    for (int cell = boardCells - 1; cell >= 0; --cell) {
        const int colour = game.State().live.board[cell];
        if (colour != 0 && !LegalBlockAt(game.EditState(), cell, colour).empty()) return cell;
    }
    return -1;
}

// One take-out per iteration on a fresh copy of one board, frames 1000 / 60 ms apart until
// nothing moves or floats any more.
void BM_TakeOutFrames(benchmark::State& state) {
    const std::filesystem::path scratch =
        std::filesystem::temp_directory_path() / ("morvane-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(scratch);
    ResultsSession results;
    OMorvaneWindow* game = OpenGame(scratch, results);
    if (game == nullptr) {
        state.SkipWithError("no game window (is the generated data there?)");
        return;
    }
    uint32_t now = 1000;
    double clock = now;
    game->SetPlaybackClock([&now] { return now; });
    int64_t frames = 0, settledMs = 0;
    uint32_t settled = 0;
    for (auto _ : state) {
        state.PauseTiming();
        game->NewGame(2814406);
        clock += 1000;
        now = static_cast<uint32_t>(clock);
        game->FrameStep(now);
        const int cell = FirstLegalCell(*game);
        if (cell < 0) {
            state.SkipWithError("no legal block");
            break;
        }
        const int x = (cell % boardColumns) * 32 + 16, y = (cell / boardColumns) * 32 + 16;
        game->MouseMove(x, y);
        game->Render();
        state.ResumeTiming();
        game->KeyDown(ButtonLeft, x, y);
        game->Render();
        const uint32_t clicked = now;
        while (game->Animating() || game->Effects().Active()) {
            clock += 1000.0 / 60;
            now = static_cast<uint32_t>(clock);
            game->FrameStep(now);
            ++frames;
            if (!game->Animating() && settled == 0) settled = now - clicked;
        }
        settledMs += settled;
        settled = 0;
    }
    // Frames per take-out, and the time from the click to the frame the squares came to rest.
    state.counters["frames"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kAvgIterations);
    state.counters["settled_ms"] =
        benchmark::Counter(static_cast<double>(settledMs), benchmark::Counter::kAvgIterations);
    game->Shutdown();
    game->Destroy();
    std::filesystem::remove_all(scratch);
}
BENCHMARK(BM_TakeOutFrames)->Unit(benchmark::kMillisecond);

} // namespace
