// Opens one engine window showing every kind of control the screens build: buttons in their three
// looks with the screens' caption styles, an edit box with text and caret, and paragraphs of long
// text in each alignment. Run it in the data folder.
// Usage: controls_gallery [seconds [frame.bmp]] (default: until closed; the frame is saved last).
#include "OButton.h"
#include "OEdit.h"
#include "OLongText.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformShell.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr uint32_t White = 0xffffff;
constexpr uint32_t Yellow = 0x00ffff; // 0x00BBGGRR
constexpr uint32_t Blue = 0xc80000;

const char* const Paragraph =
    "Click a block of two or more squares of one colour to take it out. The squares above fall "
    "down and empty columns close up to the left.";

class Gallery : public OWindow {
  public:
    using OWindow::OWindow;

    bool Open() override {
        fps = 12;
        AddLabel("Buttons: normal, pointer over, pressed", 10, 8);

        // The dialogs' buttons: default looks, white captions of height 24.
        int32_t x = 10;
        for (uint32_t bits : {0u, Hover, Pressed | Hover}) {
            OButton* b = AddButton("Ok", "DEFAULT", "DEFAULT", "DEFAULT", 24, 400, White, x, 34);
            ShowState(b, bits);
            x += b->width + 10;
        }
        // The game window's command buttons: height 26.
        for (uint32_t bits : {0u, Hover, Pressed | Hover}) {
            OButton* b =
                AddButton("Options", "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, White, x, 34);
            ShowState(b, bits);
            x += b->width + 10;
        }
        // The large game-type button with its yellow caption of height 28.
        x = 10;
        for (uint32_t bits : {0u, Hover, Pressed | Hover}) {
            OButton* b = AddButton("Turn Play", "CLP\\btlg1.clp", "CLP\\btlg2.clp",
                                   "CLP\\btlg3.clp", 28, 400, Yellow, x, 84);
            ShowState(b, bits);
            x += b->width + 10;
        }
        // A score row: a name box (left, centred vertically) and a score box in bold (right).
        OButton* name =
            AddButton("Player One", "CLP\\boxlg.clp", nullptr, nullptr, 24, 400, Blue, 10, 140);
        name->caption->align = AlignLeft | AlignTop | AlignBottom;
        name->caption->Realign();
        OButton* score = AddButton("12345", "CLP\\boxsm.clp", nullptr, nullptr, 24, 800, Blue,
                                   name->x + name->width + 6, 140);
        score->caption->align = AlignRight | AlignTop | AlignBottom;
        score->caption->Realign();
        // A check box, ticked.
        OButton* box = AddButton("", "CLP\\ccheck1.clp", "CLP\\ccheck2.clp", "CLP\\ccheck2.clp", 28,
                                 400, 0x0000ff, score->x + score->width + 16, 140);
        box->restartOnShow = false;
        box->PlayAll(1);

        AddLabel("Edit box with text and caret", 10, 186);
        edit = new OEdit("CLP\\edit.clp", 0, 1, 2);
        edit->focusable = true;
        edit->SetCaption("Player One");
        edit->MoveTo(10, 210, 0);
        AddGraph(edit);
        SetFocusControl(edit);

        // One paragraph per alignment, side by side.
        const int32_t columns[] = {10, 240, 470};
        const int32_t aligns[] = {1, 3, 2};
        const char* titles[] = {"Left", "Centred", "Right"};
        for (int i = 0; i < 3; ++i) {
            OLongText writer(this);
            writer.SetMargins(columns[i], columns[i] + 220);
            writer.y = 270;
            writer.style.height = 24;
            writer.style.weight = 800;
            writer.align = 3;
            writer.AddText(titles[i]);
            writer.y += 4;
            writer.style.height = 18;
            writer.style.weight = 400;
            writer.align = aligns[i];
            writer.AddText(Paragraph);
        }
        return OWindow::Open();
    }

    // Prints what the controls report, so that a run under Xvfb shows the routing at work.
    void Notify(OGraph* sender, int code) override {
        auto* control = dynamic_cast<OControl*>(sender);
        const char* caption = control != nullptr ? control->GetCaption() : nullptr;
        std::printf("%s: %d\n", caption != nullptr ? caption : "?", code);
        std::fflush(stdout);
    }

    OEdit* edit = nullptr;

  private:
    OButton* AddButton(const char* caption, const char* normal, const char* hover,
                       const char* pressed, int32_t height, int32_t weight, uint32_t colour,
                       int32_t x, int32_t y) {
        auto* b = new OButton(caption, normal, hover, pressed);
        b->caption->style.height = height;
        b->caption->style.weight = weight;
        b->caption->style.colour = colour;
        b->MoveTo(x, y, 0);
        AddGraph(b);
        return b;
    }

    // Puts a button into a look for the picture; the pointer changes it back when it moves over.
    static void ShowState(OButton* b, uint32_t bits) {
        b->controlState = bits;
        b->UpdateState();
    }

    void AddLabel(const char* text, int32_t x, int32_t y) {
        auto* label = new OText(text);
        label->style.height = 19;
        label->style.weight = 800;
        label->style.colour = 0x0064ff; // orange, as the game's status line
        label->MoveTo(x, y, 0);
        AddGraph(label);
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!PlatformShell::HasDisplay()) {
        std::fprintf(stderr, "controls_gallery: no display (set DISPLAY, or SDL_VIDEODRIVER)\n");
        return 1;
    }
    if (!PlatformLoop::Start()) return 2;
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;
    const char* framePath = argc > 2 ? argv[2] : nullptr;

    auto* gallery =
        new Gallery(nullptr, {.colour = 0xffc0c0, .style = 7, .width = 710, .height = 490});
    if (gallery->createFailed != 0) {
        gallery->Shutdown();
        return 2;
    }
    gallery->SetTitle("MVN Morvane controls");
    gallery->isMainWindow = true;
    gallery->Open();
    gallery->Render();

    if (seconds > 0) {
        PlatformLoop::PumpFor(seconds * 1000);
        if (framePath != nullptr) {
            std::lock_guard guard(gallery->lock);
            gallery->SaveBufferBmp(framePath);
        }
        gallery->Shutdown();
    }
    // Ending the main window ends the loop with code 0.
    return PlatformLoop::Run();
}
