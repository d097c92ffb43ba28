// Opens a main engine window with text in several styles and a modal dialog over it, then ends
// the process the way the game does. Usage: engine_demo [seconds] (default: until closed).
#include "OGraph.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformShell.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A line of text drawn by the window's text operations, with an optional highlighted range.
class DemoText : public OGraph {
  public:
    DemoText(const char* text, const TextStyle& textStyle, int markA = 0, int markB = 0)
        : content(text), style(textStyle), from(markA), to(markB) {}
    // Text can only be measured through a window, so the size is set here and not in the
    // constructor, and before the base class takes the window. Detaching passes null and keeps the
    // last size.
    void SetWindow(OGraphHost* w) override {
        if (w != nullptr) {
            width = w->TextWidth(content.c_str(), style);
            height = w->TextHeight(content.c_str(), style);
        }
        OGraph::SetWindow(w);
    }
    // The base class draws in every case; the text itself is skipped without a window, when hidden
    // or when the rectangle to paint is empty.
    void Draw(tagRECT* rect) override {
        OGraph::Draw(rect);
        if (window == nullptr || !visible || rect == nullptr || rect->IsEmpty()) return;
        window->DrawText(content.c_str(), style, winX, winY, *rect, from, to);
    }

  private:
    std::string content;
    TextStyle style;
    int from, to;
};

// Colours are 0x00BBGGRR, so 0x000080 is a dark red, not a navy blue.
TextStyle Style(int height, int weight, uint32_t colour, bool italic = false,
                bool underline = false, const char* face = "Arial") {
    TextStyle style;
    // The face is a fixed array; snprintf cuts a longer name to fit and still ends it with a zero.
    std::snprintf(style.face, sizeof style.face, "%s", face);
    style.height = height;
    style.weight = weight;
    style.colour = colour;
    style.italic = italic ? 1 : 0;
    style.underline = underline ? 1 : 0;
    return style;
}

void AddText(OWindow* w, int x, int y, DemoText* text) {
    text->MoveTo(x, y, 0);
    w->AddGraph(text);
}

class DemoMain : public OWindow {
  public:
    using OWindow::OWindow;
    bool Open() override {
        fps = 12;
        AddText(this, 24, 20, new DemoText("Morvane engine window", Style(40, 800, 0x802020)));
        AddText(this, 24, 80, new DemoText("Arial 24, weight 400", Style(24, 400, 0x000000)));
        AddText(this, 24, 114, new DemoText("Weight 500 selects bold", Style(24, 500, 0x006000)));
        AddText(this, 24, 148,
                new DemoText("Italic and underlined", Style(24, 400, 0x600060, true, true)));
        AddText(this, 24, 182,
                new DemoText("Times New Roman 28",
                             Style(28, 400, 0x000080, false, false, "Times New Roman")));
        AddText(
            this, 24, 224,
            new DemoText("Courier New 20", Style(20, 400, 0x404040, false, false, "Courier New")));
        AddText(this, 24, 260,
                new DemoText("Highlighted characters 2 to 5", Style(24, 400, 0x800000), 2, 5));
        AddText(this, 24, 294, new DemoText("White on the panel", Style(24, 700, 0xffffff)));
        // Single bytes of Windows-1252, not UTF-8: e acute, e grave and the euro sign. The space
        // after \x80 matters, as a hex escape would otherwise take in the 5 as another digit.
        AddText(this, 24, 440, new DemoText("Caf\xe9 cr\xe8me \x80 5", Style(18, 400, 0x000000)));
        return OWindow::Open();
    }
};

// Ticks at 25 fps against the main window's 12. The drag band ends at y 60, so it covers the
// heading but not the lines from y 70 down.
class DemoDialog : public OWindow {
  public:
    using OWindow::OWindow;
    bool Open() override {
        fps = 25;
        // The dialog can be dragged by its top band.
        dragRect = {0, 0, clientWidth, 60};
        AddText(this, 20, 20, new DemoText("A modal dialog", Style(28, 700, 0x000000)));
        AddText(this, 20, 70, new DemoText("Its parent is blocked", Style(20, 400, 0x202080)));
        AddText(this, 20, 100, new DemoText("and stops ticking.", Style(20, 400, 0x202080)));
        AddText(this, 20, 150,
                new DemoText("Close it to go on", Style(20, 400, 0x000000, true), 0, 5));
        return OWindow::Open();
    }
};

} // namespace

int main(int argc, char** argv) {
    if (!PlatformShell::HasDisplay()) {
        std::fprintf(stderr, "engine_demo: no display (set DISPLAY, or SDL_VIDEODRIVER)\n");
        return 1;
    }
    if (!PlatformLoop::Start()) return 2;
    // A missing argument, or one that is not a number, gives 0, and the demo then runs until the
    // window is closed.
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 0;

    auto* main =
        new DemoMain(nullptr, {.colour = 0xffc0c0, .style = 7, .width = 710, .height = 490});
    if (main->createFailed != 0) {
        main->Shutdown();
        return 2;
    }
    main->SetTitle("MVN Morvane engine demo");
    // Ties the end of the loop to this window; the dialog is not marked, so closing it lets the
    // demo go on.
    main->isMainWindow = true;
    main->Open();
    main->Render();

    // Made after the main window is open, with that window as its parent and its description at a
    // smaller size. If creation fails, the demo goes on without a dialog.
    auto* dialog = new DemoDialog(main, main->Description().Sized(306, 206));
    if (dialog->createFailed == 0) dialog->Open();

    if (seconds > 0) {
        PlatformLoop::PumpFor(seconds * 1000);
        // The user may have closed the dialog while the loop was pumped, so the pointer is checked
        // before it is used.
        if (OWindow::IsLiveWindow(dialog)) dialog->PostClose();
        // The close is only posted, so the loop gets 300 ms to handle it before the parent is shut
        // down.
        PlatformLoop::PumpFor(300);
        main->Shutdown();
    }
    // Ending the main window ends the loop with code 0.
    return PlatformLoop::Run();
}
