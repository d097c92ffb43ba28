// OWindow, the engine window: one top-level window per screen with its back buffer, frame thread,
// registries of drawables and controls, change merging, presentation, input routing and text
// drawing, built from its WindowDescription. It is the OGraphHost of its drawables and reaches the
// system only through src/platform.
#pragma once

#include "OGraphHost.h"
#include "KeyCodes.h"
#include "OGraphNotify.h"
#include "PixelView.h"
#include "TextStyle.h"
#include "WindowDescription.h"
#include "tagRECT.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class OGraph;
class OControlInput;
struct BlitImage;

// Notification codes a control sends up to its window's Notify.
constexpr int NotifyMouseEnter = 1;
constexpr int NotifyMouseLeave = 2;
constexpr int NotifyFocusIn = 4;
constexpr int NotifyFocusOut = 8;
constexpr int NotifyPress = 16;
constexpr int NotifyRelease = 32;
constexpr int NotifyEnterDown = 64;
constexpr int NotifyEnterUp = 128;
constexpr int NotifyClick = 256;

class OWindow : public OGraphHost {
  public:
    // Builds the system window and the back buffer as description describes them and shows the
    // window, modal over parentWindow when there is one; check createFailed.
    OWindow(OWindow* parentWindow, const WindowDescription& description);
    OWindow(const OWindow&) = delete;
    OWindow& operator=(const OWindow&) = delete;

    // Virtual operations.
    virtual bool Open();
    virtual bool Close();
    virtual void QueryClose(bool& allow);
    virtual void Tick(uint32_t now);
    virtual void CaptureLost();
    virtual void MouseMove(int x, int y);
    virtual void KeyDown(int code, int x, int y);
    virtual void KeyUp(int code, int x, int y);
    virtual void KeyChar(int ch);
    // The end point of a drawable's Invalidate; rect null means the graph's own rectangle.
    void GraphChanged(OGraph* graph, int mode, const tagRECT* rect) override;
    // A control's notification; sender is the control (an OControl). The base forwards to the
    // parent window.
    void Notify(OGraph* sender, int code) override;
    // Runs onControlEnter, the window's one hover hook.
    void ControlEntered(OGraph* control) override;

    // Asks the frame thread to end; the window then frees itself on that thread. Do not touch the
    // window afterwards.
    void Shutdown();
    // The teardown run by the frame thread when it ends (no window lock held): destroys the system
    // window, releases the content and frees the object. For the main window it also ends the
    // message loop with exit code 0.
    void Destroy();

    // Runs task later on the UI thread under this window's lock, unless the window is gone or
    // closing by then. A dialog's handler that must act on its parent posts the work this way, so
    // that the parent's lock is never taken while the child's is held. Safe from any thread.
    void PostTask(std::function<void()> task);

    // Opens a modal child of this window, w x h outside and otherwise described as this window
    // (Description().Sized): builds it, lets setup fill in its inputs and opens it. Null when it
    // could not be built or opened; it is then shut down (and freed at once where windows have no
    // frame threads). UI thread only.
    template <class Child, class Setup> Child* OpenChild(int w, int h, Setup setup);

    void SetTitle(const char* text);
    // Asks the window to close; from here on it takes no more input, so a click already waiting
    // behind the request cannot act a second time.
    void PostClose();
    void ShowRestored(bool restore);
    void PlaceAt(int screenX, int screenY);
    void CursorPos(int& cx, int& cy);
    void SetBlocked(bool value);
    bool IsClosing() const override { return closing; }
    // The description the window was built from.
    const WindowDescription& Description() const { return description; }

    // Drawables and the change merge.
    void AddGraph(OGraph* graph);
    void RemoveGraph(OGraph* graph) override;
    // Merges the frame's reports, erases their areas and draws in ascending depth (winZ): the
    // reporting drawables, and each drawable of another depth where it overlaps an erased area.
    void Render() override;
    void QueueClear(const tagRECT& rect);
    // Erases one rectangle of the back buffer to the background now; clamps rect in place.
    void ClearRect(tagRECT& rect);
    // Copies a rectangle of an image into the back buffer under the window lock, with colour key
    // and blend factor (the blitter of Blit.h does the clipping and the pixels).
    void BlitToBuffer(const BlitImage& image, int32_t x, int32_t y, int32_t w, int32_t h,
                      int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH, uint8_t blendAlpha,
                      int32_t key) override;

    // Input routing to controls.
    void SetCaptureControl(OGraph* control) override;
    void SetFocusControl(OGraph* control) override;
    // Tab and Shift+Tab: the focus goes to the next or the previous visible focusable control in
    // the order of the layout (rows from the top, each from the left), round from the last to the
    // first; without a focus, to the first or the last.
    void FocusNext() override;
    void FocusPrevious() override;
    int KeyModifiers() const override { return keyModifiers; }
    // Keys that act on a control of the window wherever the focus is, as a click on it: Enter on
    // the default control unless the focused control acts on Enter itself, and any other key
    // given with SetKeyControl (Esc for Cancel, Y and N in a question). Keys held with Ctrl or Alt
    // and repeats of a held key are not taken. Null removes the entry.
    void SetDefaultControl(OGraph* control);
    void SetKeyControl(int code, OGraph* control);

    // Text drawn into the back buffer.
    int TextWidth(const char* text, const TextStyle& style) override;
    int TextHeight(const char* text, const TextStyle& style) override;
    void DrawText(const char* text, const TextStyle& style, int x, int y, const tagRECT& clip,
                  int markA, int markB) override;

    // The window procedure shared by every engine window.
    static int WindowProc(uint32_t systemWindow, int message, int a, int b);

    // The back buffer, for tests and tools: bottom-up rows, 3 bytes per pixel (blue, green, red),
    // stride bytes per row, 4 spare bytes after the last row. Read and written under the lock.
    const PixelView& Buffer() const { return buffer; }
    // The pixel at client (px, py) as 0x00RRGGBB, for tests and tools.
    uint32_t PixelAt(int px, int py) const;
    // Writes the client area (or the whole buffer) as a 24-bit BMP file; for tests and for looking
    // at screens, never used by the game itself.
    bool SaveBufferBmp(const char* path, bool wholeBuffer = false) const;

    // One pass of the frame loop: under the lock, Tick unless blocked; false once the stop event
    // is set. Exposed so that tests can drive frames with a clock of their own.
    bool FrameStep(uint32_t now);

    // Frame pacing. After each frame the frame thread asks, under the lock, what comes next:
    // while AnimatesByTime answers true it renders at the display's refresh rate; else while a
    // drawable animates (IsAnimating) it ticks every 1000 / fps ms; else it sleeps until a
    // change is reported from another thread, input arrives, the window is unblocked, the time
    // given to WakeAt comes or the window closes.
    enum class FrameWait { Refresh, Fps, Until, Woken };
    struct FramePlan {
        FrameWait wait = FrameWait::Woken;
        uint32_t at = 0; // the frame clock's time of the next frame for FrameWait::Until
    };
    FramePlan PlanNextFrame(uint32_t now);
    // Whether the window's picture moves by elapsed time now (the subclass's own animations);
    // the base answers false. Called by the frame thread under the lock after every frame.
    virtual bool AnimatesByTime();
    // Asks for a frame at the frame clock's time `when`, for a change the window has timed
    // itself (a blink step, a message that closes itself); the earliest request counts until a
    // frame at or after it has run. Safe from any thread.
    void WakeAt(uint32_t when);
    // Ends the frame thread's sleep for one frame now. Safe from any thread.
    void WakeFrames();
    // The display's refresh rate as read when the window was built (60 when unknown).
    int RefreshRate() const { return refreshRate; }
    // The millisecond frame clock.
    static uint32_t Clock();
    // Test switch: while false, Open starts no frame thread and Shutdown leaves the teardown to the
    // caller (who then calls Destroy); tests drive Tick and input themselves.
    static void SetFrameThreads(bool enabled);
    static bool FrameThreadsEnabled();
    // The live-window list: whether w still denotes an existing window.
    static bool IsLiveWindow(const OWindow* w);
    static size_t LiveWindowCount();

    // Members.
    std::string title;
    bool hasTitle = false;
    std::vector<tagRECT> clearRects;
    std::vector<OGraphNotify> changes;
    OWindow* parent = nullptr;
    tagRECT dragRect;
    std::atomic<bool> closing{false};
    // Set by PostClose: the window asked itself to close and ignores further input.
    std::atomic<bool> closePosted{false};
    // Called on the UI thread when the system window is destroyed from outside (a close from the
    // desktop that QueryClose allowed), just before the window shuts itself down. Whoever keeps a
    // pointer to the window forgets it here and never touches the window again.
    std::function<void()> onSystemDestroy;
    // Runs when the pointer enters one of this window's controls, before the window's Notify hears
    // of it; the screens play their hover sound here.
    std::function<void(OGraph* control)> onControlEnter;
    // Whether the base Notify passes the controls' notices on to the parent window; a dialog keeps
    // them to itself.
    bool noticesToParent = true;
    std::recursive_mutex lock;
    std::vector<OGraph*> graphs;
    std::vector<OGraph*> controls; // every entry is a control (an OControlInput)
    OGraph* focusControl = nullptr;
    OGraph* captureControl = nullptr;
    OGraph* defaultControl = nullptr;
    std::vector<std::pair<int, OGraph*>> keyControls; // key code, the control it clicks
    int keyModifiers = 0; // the ModifierShift ... KeyRepeat bits of the key being handled
    std::atomic<bool> blocked{false};
    int createFailed = 1;
    bool isMainWindow = false;
    PixelView buffer;                 // the back buffer, 24 bits per pixel, held in bufferBytes
    std::vector<uint8_t> bufferBytes; // its rows and 4 spare bytes: the blitter reads 4 at a time
    uint32_t bgPixel = 0;             // blue, green, red, 0 from the low byte up
    std::vector<uint8_t> bgRow;       // one row of background pixels
    uint32_t systemWindow = 0;        // platform window id, 0 when none
    int width = 0;
    int height = 0;
    int clientWidth = 0;
    int clientHeight = 0;
    std::atomic<int> fps{50};
    std::atomic<bool> finished{true};

  protected:
    // Windows free themselves through Destroy.
    virtual ~OWindow();

  private:
    WindowDescription description;
    // The visible focusable controls in the order Tab walks them, and one step of that walk.
    std::vector<OGraph*> FocusOrder() const;
    void MoveFocus(int step);
    static void FrameThread(OWindow* w);
    // The drawing of one frame for its merged reports: each piece a drawable and the area to draw
    // it in, lowest depth first.
    std::vector<OGraphNotify> DrawOrder(const std::vector<OGraphNotify>& merged) const;
    void StartFrameThread();
    void BuildBackBuffer(uint32_t colour);
    void ApplyPlacement();
    // The paint and present paths: copy the client area of the back buffer to the window.
    void PresentNow(bool whole = false);
    // Hands over the area changed since the last present and forgets it; false when there is no
    // buffer or system window to present.
    bool TakePresentArea(tagRECT& area);
    // Notes that pixels inside rect changed: the next present shows at least that part.
    void MarkChanged(const tagRECT& rect);
    // A control's input side, or null when the pointer is not live or not a control.
    static OControlInput* InputOf(OGraph* control);
    // The click of a key given to SetDefaultControl or SetKeyControl; false when the key is not
    // taken that way.
    bool ClickByKey(int code);
    // One text run of DrawText; returns its measured width.
    int DrawRun(const char* text, int count, const TextStyle& style, int x, int y,
                const tagRECT& clip, bool highlighted);

    // Whether any drawable or control would change at its next tick.
    bool GraphsAnimate() const;
    // Wakes the frame thread unless the caller is the frame thread itself, whose own changes are
    // drawn by the frame in progress.
    void WakeFromOutside();

    // The frame thread's sleep: ended by the stop request (Shutdown) and by wake requests; all
    // guarded by stopMutex, which is taken last and never held while taking the window lock.
    std::mutex stopMutex;
    std::condition_variable stopSignal;
    bool stopRequested = false;
    bool threadStarted = false;
    bool wakeRequested = false;
    bool wakeAtPending = false;
    uint32_t wakeAtTime = 0;
    std::atomic<std::thread::id> frameThreadId{};
    std::atomic<int> refreshRate{60};
    // The areas that drawables removed this frame had reported, with their depth; erased by Render.
    std::vector<OGraphNotify> removedAreas;
    // Set by Render on any thread, cleared by the UI thread when it presents.
    std::atomic<bool> needsPresent{false};
    // Set whenever pixels of the back buffer change; a frame that changed nothing presents nothing.
    bool bufferChanged = false;
    // The bounding box of what changed since the last present, in client coordinates.
    tagRECT changedArea{};
    // The last pointer position routed to the controls, so that a press elsewhere routes its own
    // position first.
    bool pointerRouted = false;
    int routedX = 0;
    int routedY = 0;
};

template <class Child, class Setup> Child* OWindow::OpenChild(int w, int h, Setup setup) {
    auto* child = new Child(this, description.Sized(w, h));
    if (child->createFailed == 0) {
        setup(*child);
        if (child->Open()) return child;
    }
    child->Shutdown();
    if (!FrameThreadsEnabled()) child->Destroy();
    return nullptr;
}
