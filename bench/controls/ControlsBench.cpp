// The costs of the controls that grow with text length (typing into the edit box, whose caret
// placement measures prefixes per character; CharAt at the far right), the layout of a rules
// paragraph, and one hover frame of a button. Runs on SDL's dummy video driver.
#include "OButton.h"
#include "OEdit.h"
#include "OLongText.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformLoop.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Windows here are driven by hand: no frame threads, the benchmark thread is the UI thread.
OWindow* DialogWindow() {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (!PlatformLoop::Start()) return nullptr;
    OWindow::SetFrameThreads(false);
    auto* w = new OWindow(nullptr, {.colour = 0xffc0c0, .style = 7, .width = 480, .height = 360});
    if (w->createFailed != 0) return nullptr;
    w->Open();
    return w;
}

void EndWindow(OWindow* w) {
    w->Shutdown();
    w->Destroy();
}

// Types a name of range(0) characters into a focused edit box, then clears it with Backspace.
void BM_EditTypeAndErase(benchmark::State& state) {
    OWindow* w = DialogWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    auto* edit = new OEdit(nullptr, 0, 1, 2);
    edit->SetSize(200, 40, 0);
    edit->focusable = true;
    w->AddGraph(edit);
    w->SetFocusControl(edit);
    const int length = static_cast<int>(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < length; ++i)
            w->KeyChar('a' + i % 26);
        for (int i = 0; i < length; ++i)
            w->KeyDown(8, 0, 0);
        w->Render();
    }
    state.SetItemsProcessed(state.iterations() * length * 2);
    EndWindow(w);
}
BENCHMARK(BM_EditTypeAndErase)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMillisecond);

// CharAt to the right of a text of range(0) characters: one CharRect per character.
void BM_TextCharAtEnd(benchmark::State& state) {
    OWindow* w = DialogWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    auto* text = new OText(std::string(static_cast<size_t>(state.range(0)), 'n').c_str());
    w->AddGraph(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(text->CharAt(100000, 0));
    EndWindow(w);
}
BENCHMARK(BM_TextCharAtEnd)->Arg(8)->Arg(32)->Arg(128)->Unit(benchmark::kMicrosecond);

// A paragraph of the rules window laid out into words, each measured and added to the window.
void BM_LongTextParagraph(benchmark::State& state) {
    OWindow* w = DialogWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    const char* paragraph =
        "Click a block of two or more orthogonally connected squares of one colour to take it "
        "out. The squares above fall down and emptied columns close up to the left. In Turn Play "
        "each block of a turn must be larger than the one before, and the allowed block size "
        "grows from turn to turn. A player who is not behind at the end adds the computer's "
        "points to their own.";
    for (auto _ : state) {
        OLongText writer(w);
        writer.SetMargins(20, 460);
        writer.align = 3;
        writer.AddText(paragraph);
        state.PauseTiming();
        const std::vector<OGraph*> words = w->graphs;
        for (OGraph* word : words)
            Release(word);
        w->Render();
        state.ResumeTiming();
    }
    EndWindow(w);
}
BENCHMARK(BM_LongTextParagraph)->Unit(benchmark::kMicrosecond);

// One frame of a pointer moving over a button: the hover look shown again and the button redrawn.
void BM_ButtonHoverFrame(benchmark::State& state) {
    OWindow* w = DialogWindow();
    if (w == nullptr) {
        state.SkipWithError("no window");
        return;
    }
    auto* button = new OButton("Cancel", nullptr, nullptr, nullptr);
    button->caption->style.height = 24;
    button->SetSize(120, 44, 0);
    button->MoveTo(100, 100, 0);
    w->AddGraph(button);
    int x = 110;
    for (auto _ : state) {
        w->MouseMove(x, 120);
        w->Render();
        x = x == 110 ? 111 : 110;
    }
    EndWindow(w);
}
BENCHMARK(BM_ButtonHoverFrame)->Unit(benchmark::kMicrosecond);

} // namespace
