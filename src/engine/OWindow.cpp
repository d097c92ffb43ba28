// OWindow: construction, the frame thread and teardown, modal children, the window procedure, the
// back buffer with its change merge and presentation, input routing and text drawing. Reaches the
// system through the platform layer and the pixels through the blitter.
#include "OWindow.h"

#include "AlignAxis.h"
#include "Blit.h"
#include "OControlInput.h"
#include "OGraph.h"
#include "PlatformClock.h"
#include "PlatformLoop.h"
#include "PlatformText.h"
#include "PlatformWindow.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace {

// The registry behind IsLiveWindow. It has a mutex of its own, so a window pointer can be looked
// up without touching the window or its lock.
struct LiveWindowList {
    std::mutex mutex;
    std::vector<const OWindow*> windows;
};

// Never destroyed: a frame thread may still end a window while the process ends.
LiveWindowList& LiveWindows() {
    static LiveWindowList* list = new LiveWindowList;
    return *list;
}

// The SetFrameThreads switch: process-wide, since a suite drives every window it builds the same
// way.
std::atomic<bool> frameThreads{true};

bool IsInputMessage(int message) {
    switch (message) {
    case PlatformKeyDown:
    case PlatformKeyUp:
    case PlatformChar:
    case PlatformMouseMove:
    case PlatformLButtonDown:
    case PlatformLButtonUp:
    case PlatformRButtonDown:
    case PlatformRButtonUp:
    case PlatformMButtonDown:
    case PlatformMButtonUp:
        return true;
    default:
        return false;
    }
}

// Input routing splits on this: button codes go to the capture control, other codes to the focus
// control.
bool IsButtonCode(int code) {
    return code == ButtonLeft || code == ButtonRight || code == ButtonMiddle;
}

PlatformText::Style ToPlatformStyle(const TextStyle& style) {
    PlatformText::Style result;
    std::memcpy(result.face, style.face, sizeof result.face);
    result.colour = style.colour;
    result.height = style.height;
    result.width = style.width;
    result.escapement = style.escapement;
    result.orientation = style.orientation;
    result.weight = style.weight;
    result.italic = style.italic;
    result.underline = style.underline;
    result.windows1252 = style.windows1252;
    result.opacity = style.opacity;
    return result;
}

// Stores the low `count` bytes, least significant first, into a vector that must already be long
// enough: 2816 (0x0B00) in four bytes becomes 00 0B 00 00.
void PutLittleEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

OWindow::OWindow(OWindow* parentWindow, const WindowDescription& windowDescription)
    : parent(parentWindow), description(windowDescription) {
    if (!PlatformLoop::Start()) return;

    int screenWidth = 0, screenHeight = 0;
    PlatformWindow::ScreenSize(screenWidth, screenHeight);
    width = description.width != 0 ? description.width : screenWidth;
    height = description.height != 0 ? description.height : screenHeight;

    // The program's name until a window names itself: the desktop shows it from the first map.
    const char* initialTitle = "Morvane";
    const uint32_t owner = parent != nullptr ? parent->systemWindow : 0;
    systemWindow =
        PlatformWindow::Create(width, height, description.style, owner, initialTitle, &WindowProc);
    if (systemWindow == 0) return;

    PlatformWindow::SetUserData(systemWindow, this);
    refreshRate = PlatformWindow::RefreshRate(systemWindow);
    if (parent != nullptr) parent->SetBlocked(true);
    PlatformWindow::ClientSize(systemWindow, clientWidth, clientHeight);
    createFailed = 0;

    BuildBackBuffer(description.colour);
    {
        std::lock_guard guard(LiveWindows().mutex);
        LiveWindows().windows.push_back(this);
    }
    ApplyPlacement();
    PlatformWindow::Show(systemWindow);
    // The new window is shown above its parent and takes the input.
    if (parent != nullptr) PlatformWindow::Activate(systemWindow);
}

OWindow::~OWindow() = default;

void OWindow::BuildBackBuffer(uint32_t colour) {
    int screenWidth = 0, screenHeight = 0;
    PlatformWindow::ScreenSize(screenWidth, screenHeight);
    // The buffer covers the screen; it must at least hold the client area.
    buffer.width = std::max(screenWidth, clientWidth);
    buffer.height = std::max(screenHeight, clientHeight);
    buffer.stride = static_cast<int32_t>(ImageStride(buffer.width, 24));
    buffer.bpp = 24;
    const size_t imageSize = static_cast<size_t>(buffer.stride) * buffer.height;

    const uint8_t red = colour & 0xff;
    const uint8_t green = (colour >> 8) & 0xff;
    const uint8_t blue = (colour >> 16) & 0xff;
    bgPixel = blue | (green << 8) | (red << 16);
    bgRow.assign(static_cast<size_t>(buffer.stride), 0);
    for (int column = 0; column < buffer.width; ++column) {
        bgRow[column * 3] = blue;
        bgRow[column * 3 + 1] = green;
        bgRow[column * 3 + 2] = red;
    }
    // Four spare bytes: the blitter reads each 3-byte pixel as one 32-bit load.
    bufferBytes.assign(imageSize + 4, 0);
    buffer.pixels = bufferBytes.data();
    tagRECT all{0, 0, buffer.width, buffer.height};
    ClearRect(all);
}

void OWindow::ApplyPlacement() {
    const int placement = description.placement;
    if (placement == 0 || clientWidth == 0 || clientHeight == 0) return;
    tagRECT reference;
    if (parent == nullptr || !PlatformWindow::WindowRect(parent->systemWindow, reference)) {
        int screenWidth = 0, screenHeight = 0;
        PlatformWindow::ScreenSize(screenWidth, screenHeight);
        reference = {0, 0, screenWidth, screenHeight};
    }
    int px = AlignAxis(placement & 3, reference.left, reference.left, reference.right, clientWidth);
    int py = AlignAxis((placement >> 2) & 3, reference.top, reference.top, reference.bottom,
                       clientHeight);
    // The whole window stays inside the part of the screen the desktop leaves to windows, so that
    // its buttons can be reached; one larger than that area keeps its top-left corner in it.
    tagRECT usable;
    PlatformWindow::UsableArea(usable);
    if (usable.right > usable.left && usable.bottom > usable.top) {
        px = std::max(usable.left, std::min(px, usable.right - width));
        py = std::max(usable.top, std::min(py, usable.bottom - height));
    }
    PlatformWindow::Move(systemWindow, px, py);
}

bool OWindow::Open() {
    finished = false;
    if (fps <= 0) fps = 1;
    {
        // The request must be reset before the thread starts, or its first FrameStep would return
        // false and the window would be destroyed at once.
        std::lock_guard guard(stopMutex);
        stopRequested = false;
    }
    if (FrameThreadsEnabled()) StartFrameThread();
    return true;
}

void OWindow::StartFrameThread() {
    {
        // Test and set happen under one lock, so calls from Open and Shutdown start at most one
        // thread between them. A second thread would run Destroy on an object that is already
        // freed.
        std::lock_guard guard(stopMutex);
        if (threadStarted) return;
        threadStarted = true;
    }
    // The thread owns the window's end: it runs Destroy, which frees the object, so nobody joins
    // it.
    std::thread(&OWindow::FrameThread, this).detach();
}

bool OWindow::Close() {
    std::lock_guard guard(lock);
    // Set before anything is released, so that a RemoveGraph call arriving meanwhile leaves the
    // lists alone and only drops queued changes.
    closing = true;
    finished = true;
    changes.clear();
    // The list is moved out first, so the loop walks a vector that callbacks into the window
    // cannot alter. Each pointer is checked again just before its release, since releasing one
    // drawable may end another.
    std::vector<OGraph*> released = std::move(graphs);
    graphs.clear();
    for (OGraph* graph : released) {
        if (IsLive(graph)) Release(graph);
    }
    released = std::move(controls);
    controls.clear();
    for (OGraph* control : released) {
        if (IsLive(control)) Release(control);
    }
    return true;
}

// Leaves the answer as WindowProc preset it, true, so the close goes ahead. A false answer makes
// WindowProc return 0 without the default handling.
void OWindow::QueryClose(bool&) {}

void OWindow::Tick(uint32_t now) {
    // The lock has to be recursive: FrameStep already holds it here, and Render takes it again on
    // the same thread.
    std::lock_guard guard(lock);
    if (finished) return;
    // Indexed afresh on every step: a tick may add or remove drawables.
    for (size_t i = 0; i < graphs.size(); ++i) {
        if (IsLive(graphs[i])) graphs[i]->Tick(now);
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        if (IsLive(controls[i])) controls[i]->Tick(now);
    }
    // Rendering comes after both loops, so changes reported during the ticks appear in the same
    // frame.
    Render();
}

void OWindow::CaptureLost() {
    SetCaptureControl(nullptr);
}

// The live check comes before the cast because dynamic_cast reads the object. A null pointer, a
// dead drawable and a drawable that is no control all give null, so callers need a single test.
OControlInput* OWindow::InputOf(OGraph* control) {
    return IsLive(control) ? dynamic_cast<OControlInput*>(control) : nullptr;
}

void OWindow::MouseMove(int x, int y) {
    std::lock_guard guard(lock);
    pointerRouted = true;
    routedX = x;
    routedY = y;
    if (OControlInput* input = InputOf(captureControl)) {
        input->MouseMove(x - captureControl->winX, y - captureControl->winY);
        // A control that kept the capture has the pointer. One that gave it up was left, maybe in
        // one jump straight onto another control, which takes the pointer from this same move.
        if (captureControl != nullptr) return;
    }
    for (size_t i = 0; i < controls.size(); ++i) {
        OGraph* control = controls[i];
        OControlInput* input = InputOf(control);
        if (input == nullptr) continue;
        const int rx = x - control->winX;
        const int ry = y - control->winY;
        if (!input->HitTest(rx, ry)) continue;
        input->MouseMove(rx, ry);
        if (captureControl != nullptr) return;
    }
}

void OWindow::KeyDown(int code, int x, int y) {
    std::lock_guard guard(lock);
    const bool button = IsButtonCode(code);
    // A press acts on the control under the pointer now, whatever the last move reported: the
    // pointer may have jumped (a touch screen, a tablet, a remote desktop) without a move that
    // reached the control it lands on.
    if (code == ButtonLeft && (!pointerRouted || x != routedX || y != routedY))
        OWindow::MouseMove(x, y);
    if (OControlInput* input = InputOf(captureControl); input != nullptr && button) {
        input->KeyDown(code, x - captureControl->winX, y - captureControl->winY);
        return;
    }
    if (!button && ClickByKey(code)) return;
    if (OControlInput* input = InputOf(focusControl); input != nullptr && !button) {
        input->KeyDown(code, x - focusControl->winX, y - focusControl->winY);
        return;
    }
    if (code == KeyTab && InputOf(focusControl) == nullptr) {
        if (keyModifiers & ModifierShift)
            FocusPrevious();
        else
            FocusNext();
    }
}

void OWindow::SetDefaultControl(OGraph* control) {
    std::lock_guard guard(lock);
    defaultControl = control;
}

void OWindow::SetKeyControl(int code, OGraph* control) {
    std::lock_guard guard(lock);
    std::erase_if(keyControls, [code](const auto& entry) { return entry.first == code; });
    if (control != nullptr) keyControls.emplace_back(code, control);
}

bool OWindow::ClickByKey(int code) {
    if (keyModifiers & (ModifierControl | ModifierAlt | KeyRepeat)) return false;
    OGraph* target = nullptr;
    for (const auto& [key, control] : keyControls) {
        if (key == code) target = control;
    }
    if (target == nullptr && code == KeyEnter && defaultControl != nullptr) {
        // A focused button takes Enter itself, so Tab then Enter presses the focused one.
        OControlInput* focused = InputOf(focusControl);
        if (focused == nullptr || !focused->ActsOnEnter()) target = defaultControl;
    }
    OControlInput* input = InputOf(target);
    if (input == nullptr || !target->visible) return false;
    Notify(target, NotifyClick);
    if (IsLive(target)) input->ClickAction();
    return true;
}

// Routes like KeyDown but without the Tab fallback: a release that finds neither a fitting capture
// nor a focus control is dropped.
void OWindow::KeyUp(int code, int x, int y) {
    std::lock_guard guard(lock);
    const bool button = IsButtonCode(code);
    if (OControlInput* input = InputOf(captureControl); input != nullptr && button) {
        input->KeyUp(code, x - captureControl->winX, y - captureControl->winY);
        return;
    }
    if (OControlInput* input = InputOf(focusControl); input != nullptr && !button) {
        input->KeyUp(code, x - focusControl->winX, y - focusControl->winY);
    }
}

void OWindow::KeyChar(int ch) {
    std::lock_guard guard(lock);
    if (OControlInput* input = InputOf(focusControl)) input->KeyChar(ch);
}

void OWindow::GraphChanged(OGraph* graph, int mode, const tagRECT* rect) {
    if (graph == nullptr || (mode != InvalidateDraw && mode != InvalidateErase)) return;
    std::lock_guard guard(lock);
    const tagRECT area = rect != nullptr ? *rect : graph->OwnRect();
    if (area.IsEmpty()) return;
    changes.push_back({graph, area, graph->winZ, mode});
    WakeFromOutside();
}

void OWindow::ControlEntered(OGraph* control) {
    if (onControlEnter) onControlEnter(control);
}

void OWindow::Notify(OGraph* sender, int code) {
    if (noticesToParent && parent != nullptr && IsLiveWindow(parent))
        parent->Notify(sender, code & 0xffff);
}

// Requests the end and returns; the teardown itself is Destroy, run by the frame thread once
// FrameStep sees the request.
void OWindow::Shutdown() {
    {
        std::lock_guard guard(lock);
        captureControl = nullptr;
        focusControl = nullptr;
        closing = true;
    }
    bool running = false;
    {
        std::lock_guard guard(stopMutex);
        // Set under the mutex that the frame thread's wait uses, so the signal cannot fall between
        // its test of the flag and its sleep. The thread flag is copied out because
        // StartFrameThread takes this mutex itself.
        stopRequested = true;
        running = threadStarted;
    }
    stopSignal.notify_all();
    // A window that never ran a frame thread (its Open failed or never came) is torn down at once
    // on a thread of its own, like every other window.
    if (!running && FrameThreadsEnabled()) StartFrameThread();
}

void OWindow::FrameThread(OWindow* w) {
    if (w == nullptr) return;
    w->frameThreadId = std::this_thread::get_id();
    using Steady = std::chrono::steady_clock;
    // When the next display-rate frame falls due, while the window animates by time.
    bool onCadence = false;
    Steady::time_point due{};
    for (;;) {
        const Steady::time_point started = Steady::now();
        const uint32_t now = Clock();
        {
            // What asked for this frame is served by it; whatever asks from here on gets another.
            std::lock_guard guard(w->stopMutex);
            w->wakeRequested = false;
        }
        if (!w->FrameStep(now)) break;
        const FramePlan plan = w->PlanNextFrame(now);
        std::unique_lock guard(w->stopMutex);
        const auto stopped = [w] { return w->stopRequested; };
        switch (plan.wait) {
        case FrameWait::Refresh: {
            // The frames keep one cadence: one woken late is followed by the next on time instead
            // of moving every later frame, and a frame that overran its period is followed at
            // once. A thread more than a period behind starts the cadence afresh rather than
            // hurrying through the frames it missed.
            const auto period =
                std::chrono::microseconds(1000000 / std::max(1, w->refreshRate.load()));
            due = onCadence && started - due <= period ? due + period : started + period;
            onCadence = true;
            w->stopSignal.wait_until(guard, due, stopped);
            break;
        }
        case FrameWait::Fps:
            onCadence = false;
            w->stopSignal.wait_until(
                guard, started + std::chrono::milliseconds(1000 / std::max(1, w->fps.load())),
                stopped);
            break;
        case FrameWait::Until:
        case FrameWait::Woken:
            onCadence = false;
            // The time asked for is read afresh after every signal: WakeAt may bring it forward.
            while (!w->stopRequested && !w->wakeRequested) {
                if (!w->wakeAtPending) {
                    w->stopSignal.wait(guard);
                    continue;
                }
                const auto wait = static_cast<int32_t>(w->wakeAtTime - Clock());
                if (wait <= 0) break;
                w->stopSignal.wait_for(guard, std::chrono::milliseconds(wait));
            }
            break;
        }
    }
    w->Destroy();
}

OWindow::FramePlan OWindow::PlanNextFrame(uint32_t now) {
    bool byTime = false;
    bool byTicks = false;
    {
        std::lock_guard guard(lock);
        if (!blocked && !finished && !closing) {
            byTime = AnimatesByTime();
            byTicks = !byTime && GraphsAnimate();
        }
    }
    if (byTime) return {FrameWait::Refresh, 0};
    std::lock_guard guard(stopMutex);
    const uint32_t tickPeriod = 1000u / static_cast<uint32_t>(std::max(1, fps.load()));
    if (wakeAtPending && (!byTicks || static_cast<int32_t>(wakeAtTime - (now + tickPeriod)) < 0))
        return {FrameWait::Until, wakeAtTime};
    if (byTicks) return {FrameWait::Fps, 0};
    return {FrameWait::Woken, 0};
}

bool OWindow::AnimatesByTime() {
    return false;
}

bool OWindow::GraphsAnimate() const {
    for (const OGraph* graph : graphs)
        if (IsLive(graph) && graph->IsAnimating()) return true;
    for (const OGraph* control : controls)
        if (IsLive(control) && control->IsAnimating()) return true;
    return false;
}

void OWindow::WakeAt(uint32_t when) {
    {
        std::lock_guard guard(stopMutex);
        if (wakeAtPending && static_cast<int32_t>(when - wakeAtTime) >= 0) return;
        wakeAtPending = true;
        wakeAtTime = when;
    }
    // A sleeping frame thread takes up the new time without running a frame before it.
    stopSignal.notify_all();
}

void OWindow::WakeFrames() {
    {
        std::lock_guard guard(stopMutex);
        wakeRequested = true;
    }
    stopSignal.notify_all();
}

void OWindow::WakeFromOutside() {
    if (frameThreadId.load() == std::this_thread::get_id()) return;
    WakeFrames();
}

bool OWindow::FrameStep(uint32_t now) {
    {
        std::lock_guard guard(stopMutex);
        if (stopRequested) return false;
        // A timed request whose moment has come is served by this frame.
        if (wakeAtPending && static_cast<int32_t>(wakeAtTime - now) <= 0) wakeAtPending = false;
    }
    std::lock_guard guard(lock);
    if (!blocked) Tick(now);
    if (fps <= 0) fps = 1;
    return true;
}

void OWindow::Destroy() {
    // A parent is unblocked as well as activated, also when this window ends through Shutdown
    // rather than through the destruction of its system window.
    OWindow* owner = nullptr;
    {
        // The UI thread may be handling this window's destruction at the same moment.
        std::lock_guard guard(lock);
        owner = parent;
        parent = nullptr;
    }
    if (owner != nullptr && IsLiveWindow(owner)) owner->SetBlocked(false);

    const uint32_t window = systemWindow;
    if (window != 0) {
        PlatformWindow::SetUserData(window, nullptr);
        // Waits for the UI thread without holding the window lock.
        PlatformWindow::Send(window, PlatformClose, 0, 0);
    }
    {
        std::lock_guard guard(lock);
        captureControl = nullptr;
        focusControl = nullptr;
        closing = true;
    }
    Close();
    {
        std::lock_guard guard(lock);
        systemWindow = 0;
        buffer = {};
        bufferBytes = {};
        bgRow = {};
        title.clear();
        hasTitle = false;
    }
    const bool endsProcess = isMainWindow;
    {
        std::lock_guard guard(LiveWindows().mutex);
        auto& windows = LiveWindows().windows;
        windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
    }
    delete this;
    // The UI thread returns this code from its loop once the window is completely gone.
    if (endsProcess) PlatformLoop::PostQuit(0);
}

// A null text differs from an empty one: both store an empty title, but only null clears hasTitle.
void OWindow::SetTitle(const char* text) {
    {
        std::lock_guard guard(lock);
        title = text != nullptr ? text : "";
        hasTitle = text != nullptr;
    }
    // Called after the guard above has ended, since WindowProc needs the same lock on the UI
    // thread. Adding 1 to fps keeps the divisor above zero at a rate of 0; a rate of 24 gives 40.
    PlatformWindow::SetTitle(systemWindow, text, 1000 / (fps + 1));
}

void OWindow::PostClose() {
    closePosted = true;
    PlatformWindow::Post(systemWindow, PlatformClose, 0, 0);
}

void OWindow::PostTask(std::function<void()> task) {
    const uint32_t window = systemWindow;
    PlatformLoop::PostToUi([window, task = std::move(task)] {
        // Destroy clears the user-data slot before it waits for the UI thread, so a window found
        // here stays alive until this task has returned.
        auto* w = static_cast<OWindow*>(PlatformWindow::UserData(window));
        if (w == nullptr || w->closing) return;
        std::lock_guard guard(w->lock);
        task();
        w->WakeFrames();
    });
}

void OWindow::ShowRestored(bool restore) {
    if (restore)
        PlatformWindow::Restore(systemWindow);
    else
        PlatformWindow::Minimise(systemWindow);
}

void OWindow::PlaceAt(int screenX, int screenY) {
    PlatformWindow::Move(systemWindow, screenX, screenY);
}

// Turns the screen position into client coordinates: a pointer at 500 with the client origin at
// 320 gives 180. Left of or above the client area the results are negative.
void OWindow::CursorPos(int& cx, int& cy) {
    int sx = 0, sy = 0, ox = 0, oy = 0;
    PlatformWindow::CursorPos(sx, sy);
    PlatformWindow::ClientOrigin(systemWindow, ox, oy);
    cx = sx - ox;
    cy = sy - oy;
}

void OWindow::SetBlocked(bool value) {
    PlatformWindow::Enable(systemWindow, !value);
    blocked = value;
    if (!value) {
        PlatformWindow::Activate(systemWindow);
        // The window ticks again from where it stood.
        WakeFrames();
    }
}

void OWindow::AddGraph(OGraph* graph) {
    std::lock_guard guard(lock);
    if (!IsLive(graph)) return;
    if (InputOf(graph) != nullptr)
        controls.push_back(graph);
    else
        graphs.push_back(graph);
    if (graph->ClipFrameRate() > fps) fps = graph->ClipFrameRate();
    graph->SetWindow(this);
    // A new drawable takes its first frame step at the next tick.
    WakeFromOutside();
}

void OWindow::RemoveGraph(OGraph* graph) {
    std::lock_guard guard(lock);
    if (!closing) {
        if (graph == captureControl) SetCaptureControl(nullptr);
        if (graph == focusControl) SetFocusControl(nullptr);
        if (graph == defaultControl) defaultControl = nullptr;
        std::erase_if(keyControls, [graph](const auto& entry) { return entry.second == graph; });
        auto found = std::find(graphs.begin(), graphs.end(), graph);
        if (found != graphs.end()) {
            graphs.erase(found);
            if (IsLive(graph) && !(graph->state & Dying)) graph->SetWindow(nullptr);
        }
        // Only controls are ever listed here, so the pointer is compared without following it.
        auto control = std::find(controls.begin(), controls.end(), graph);
        if (control != controls.end()) controls.erase(control);
    }
    // The removed graph is never drawn again, but the areas it reported this frame still have to
    // be painted without it: a clip that is released hides its shown frame first, and that
    // frame's erase must survive the frame's own removal a moment later. The area keeps the
    // graph's depth, so that what lies above or below it there is drawn again.
    std::erase_if(changes, [this, graph](const OGraphNotify& change) {
        if (change.graph != graph) return false;
        if (!closing && !change.rect.IsEmpty()) {
            QueueClear(change.rect);
            removedAreas.push_back({nullptr, change.rect, change.z, InvalidateErase});
        }
        return true;
    });
}

void OWindow::Render() {
    if (closing) return;
    std::lock_guard guard(lock);

    // Merge: per graph, its first and its last report of the frame decide what is left of it.
    std::unordered_map<const OGraph*, std::pair<size_t, size_t>> span;
    for (size_t i = 0; i < changes.size(); ++i) {
        if (changes[i].graph == nullptr) continue;
        auto [entry, inserted] = span.try_emplace(changes[i].graph, i, i);
        if (!inserted) entry->second.second = i;
    }
    std::vector<OGraphNotify> merged;
    merged.reserve(changes.size());
    for (size_t i = 0; i < changes.size(); ++i) {
        const OGraphNotify& first = changes[i];
        if (first.graph == nullptr) continue;
        const auto [firstIndex, lastIndex] = span[first.graph];
        if (firstIndex != i) continue;
        const OGraphNotify& last = changes[lastIndex];
        if (first.rect == last.rect && first.mode == last.mode) {
            merged.push_back(first);
        } else if (first.mode == InvalidateErase && last.mode == InvalidateDraw) {
            merged.push_back(first);
            merged.push_back(last);
        } else if (first.mode == InvalidateErase) {
            merged.push_back(first);
        } else if (last.mode == InvalidateDraw) {
            merged.push_back(last);
        }
    }
    changes.clear();

    for (const OGraphNotify& change : merged)
        QueueClear(change.rect);
    for (tagRECT& rect : clearRects)
        ClearRect(rect);
    for (const OGraphNotify& piece : DrawOrder(merged)) {
        tagRECT area = piece.rect;
        piece.graph->Draw(&area);
        // A drawable may write the buffer itself; whatever it wrote lies inside its piece.
        if (bufferChanged) MarkChanged(piece.rect);
    }
    clearRects.clear();
    removedAreas.clear();

    // A frame that changed no pixel has nothing new to show.
    if (!bufferChanged) return;
    bufferChanged = false;
    if (PlatformLoop::IsUiThread()) {
        needsPresent = false;
        PresentNow();
    } else if (!needsPresent.exchange(true)) {
        PlatformWindow::RequestPresent(systemWindow);
    }
}

namespace {

tagRECT Intersection(const tagRECT& a, const tagRECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

// The parts of a outside b, as up to four rectangles that do not overlap.
void AppendDifference(const tagRECT& a, const tagRECT& b, std::vector<tagRECT>& out) {
    if (Intersection(a, b).IsEmpty()) {
        out.push_back(a);
        return;
    }
    const int32_t top = std::max(a.top, b.top), bottom = std::min(a.bottom, b.bottom);
    const tagRECT parts[] = {{a.left, a.top, a.right, b.top},
                             {a.left, b.bottom, a.right, a.bottom},
                             {a.left, top, b.left, bottom},
                             {b.right, top, a.right, bottom}};
    for (const tagRECT& part : parts)
        if (!part.IsEmpty()) out.push_back(part);
}

} // namespace

std::vector<OGraphNotify> OWindow::DrawOrder(const std::vector<OGraphNotify>& merged) const {
    std::vector<OGraphNotify> pieces;
    for (const OGraphNotify& change : merged)
        if (change.mode == InvalidateDraw && IsLive(change.graph)) pieces.push_back(change);

    // Drawables at one depth keep to their own reports: one lying under an erased area of its own
    // depth stays erased until it reports. A drawable at another depth than an erased area is
    // drawn again where it overlaps that area, above or below what reported there.
    std::vector<std::pair<int32_t, std::vector<OGraph*>>> layers;
    for (const std::vector<OGraph*>* list : {&graphs, &controls}) {
        for (OGraph* graph : *list) {
            if (!IsLive(graph) || !graph->visible) continue;
            auto layer = std::find_if(layers.begin(), layers.end(), [graph](const auto& entry) {
                return entry.first == graph->winZ;
            });
            if (layer == layers.end()) {
                layers.push_back({graph->winZ, {}});
                layer = std::prev(layers.end());
            }
            layer->second.push_back(graph);
        }
    }
    std::vector<const OGraphNotify*> erased;
    for (const std::vector<OGraphNotify>* list : {&merged, &removedAreas})
        for (const OGraphNotify& change : *list)
            erased.push_back(&change);
    const bool oneDepth =
        layers.size() <= 1 &&
        std::all_of(erased.begin(), erased.end(), [&layers](const OGraphNotify* change) {
            return layers.empty() || change->z == layers.front().first;
        });
    if (!oneDepth) {
        // What each drawable is drawn in already, so that no pixel is drawn twice: a blended
        // drawable drawn twice would blend with itself.
        std::unordered_map<const OGraph*, std::vector<tagRECT>> covered;
        for (const OGraphNotify& piece : pieces)
            covered[piece.graph].push_back(piece.rect);
        for (const OGraphNotify* change : erased) {
            for (const auto& [z, members] : layers) {
                if (z == change->z) continue;
                for (OGraph* graph : members) {
                    if (graph == change->graph) continue;
                    const tagRECT overlap = Intersection(graph->OwnRect(), change->rect);
                    if (overlap.IsEmpty()) continue;
                    std::vector<tagRECT>& done = covered[graph];
                    std::vector<tagRECT> left = {overlap};
                    for (const tagRECT& drawn : done) {
                        std::vector<tagRECT> rest;
                        for (const tagRECT& part : left)
                            AppendDifference(part, drawn, rest);
                        left = std::move(rest);
                    }
                    for (const tagRECT& part : left) {
                        pieces.push_back({graph, part, z, InvalidateDraw});
                        done.push_back(part);
                    }
                }
            }
        }
    }
    // Lower depths first; within one depth, in the order of the reports.
    std::stable_sort(pieces.begin(), pieces.end(),
                     [](const OGraphNotify& a, const OGraphNotify& b) { return a.z < b.z; });
    return pieces;
}

void OWindow::QueueClear(const tagRECT& rect) {
    if (rect.IsEmpty()) return;
    std::lock_guard guard(lock);
    clearRects.push_back(rect);
}

void OWindow::ClearRect(tagRECT& rect) {
    std::lock_guard guard(lock);
    if (rect.left >= buffer.width || rect.right <= 0 || rect.top >= buffer.height ||
        rect.bottom <= 0) {
        return;
    }
    rect.left = std::max(rect.left, 0);
    rect.top = std::max(rect.top, 0);
    rect.right = std::min(rect.right, buffer.width);
    rect.bottom = std::min(rect.bottom, buffer.height);
    if (rect.IsEmpty() || buffer.Empty()) return;
    const size_t offset = static_cast<size_t>(rect.left) * 3;
    const size_t bytes = static_cast<size_t>(rect.right - rect.left) * 3;
    for (int line = rect.top; line < rect.bottom; ++line) {
        std::memcpy(buffer.Row(line) + offset, bgRow.data() + offset, bytes);
    }
    MarkChanged(rect);
}

void OWindow::BlitToBuffer(const BlitImage& image, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                           uint8_t blendAlpha, int32_t key) {
    std::lock_guard guard(lock);
    if (buffer.Empty()) return;
    BlitClipped(buffer, image, x, y, w, h, srcX, srcY, srcW, srcH, blendAlpha, key);
    MarkChanged({x, y, x + w, y + h});
}

void OWindow::PresentNow(bool whole) {
    tagRECT area{};
    if (TakePresentArea(area))
        PlatformWindow::Present(systemWindow, buffer, clientWidth, clientHeight,
                                whole ? nullptr : &area);
}

bool OWindow::TakePresentArea(tagRECT& area) {
    if (buffer.Empty() || systemWindow == 0) return false;
    // A frame shows only the part of the buffer it changed; a paint request shows everything.
    area = changedArea;
    changedArea = {};
    return true;
}

void OWindow::MarkChanged(const tagRECT& rect) {
    bufferChanged = true;
    if (rect.IsEmpty()) return;
    if (changedArea.IsEmpty()) {
        changedArea = rect;
        return;
    }
    changedArea = {std::min(changedArea.left, rect.left), std::min(changedArea.top, rect.top),
                   std::max(changedArea.right, rect.right),
                   std::max(changedArea.bottom, rect.bottom)};
}

int OWindow::WindowProc(uint32_t window, int message, int a, int b) {
    auto* w = static_cast<OWindow*>(PlatformWindow::UserData(window));
    if (w == nullptr) return PlatformWindow::DefaultProc(window, message, a, b);
    int answer = 1;
    if (message == PlatformPaint || message == PlatformPresent) {
        PlatformWindow::Shown shown;
        {
            std::lock_guard guard(w->lock);
            w->needsPresent = false;
            if (tagRECT area{}; w->TakePresentArea(area))
                shown = PlatformWindow::Copy(window, w->buffer, w->clientWidth, w->clientHeight,
                                             message == PlatformPaint ? nullptr : &area);
        }
        // The window system's update may wait for the display server (X11 answers a sync); the
        // window's lock is not held meanwhile, so the frame thread never waits on the display
        // for its next frame.
        PlatformWindow::Show(shown);
        return answer;
    }
    {
        std::lock_guard guard(w->lock);
        // A window that asked to close acts on nothing more the player does.
        if (w->closePosted && IsInputMessage(message))
            return PlatformWindow::DefaultProc(window, message, a, b) != 0 ? 1 : answer;
        switch (message) {
        case PlatformDestroy:
            w->captureControl = nullptr;
            w->focusControl = nullptr;
            if (w->parent != nullptr && IsLiveWindow(w->parent)) w->parent->SetBlocked(false);
            if (!w->closing) {
                w->parent = nullptr;
                PlatformWindow::SetUserData(window, nullptr);
                if (w->onSystemDestroy) w->onSystemDestroy();
                w->Shutdown();
            }
            break;
        case PlatformSize:
            w->clientWidth = a;
            w->clientHeight = b;
            break;
        case PlatformClose:
            if (!w->closing) {
                bool allow = true;
                w->QueryClose(allow);
                if (!allow) return 0;
            }
            break;
        case PlatformKeyDown:
        case PlatformKeyUp: {
            int cx = 0, cy = 0;
            w->CursorPos(cx, cy);
            w->keyModifiers = b;
            if (message == PlatformKeyDown)
                w->KeyDown(a, cx, cy);
            else
                w->KeyUp(a, cx, cy);
            w->keyModifiers = 0;
            break;
        }
        case PlatformChar:
            w->KeyChar(a & 0xff);
            break;
        case PlatformMouseMove:
            w->MouseMove(a, b);
            break;
        case PlatformLButtonDown:
            // Where the pointer was at the moment of the press, as the message carries it.
            w->KeyDown(ButtonLeft, a, b);
            break;
        case PlatformLButtonUp:
            w->KeyUp(ButtonLeft, a, b);
            break;
        case PlatformRButtonDown:
            w->KeyDown(ButtonRight, a, b);
            break;
        case PlatformRButtonUp:
            w->KeyUp(ButtonRight, a, b);
            break;
        case PlatformMButtonDown:
            w->KeyDown(ButtonMiddle, a, b);
            break;
        case PlatformMButtonUp:
            w->KeyUp(ButtonMiddle, a, b);
            break;
        case PlatformCaptureChanged:
            w->CaptureLost();
            break;
        case PlatformHitTest: {
            int ox = 0, oy = 0;
            PlatformWindow::ClientOrigin(window, ox, oy);
            const int cx = a - ox;
            const int cy = b - oy;
            if (!w->dragRect.Contains(cx, cy)) return PlatformHitClient;
            for (OGraph* control : w->controls) {
                OControlInput* input = InputOf(control);
                if (input != nullptr && input->HitTest(cx - control->winX, cy - control->winY)) {
                    return PlatformHitClient;
                }
            }
            return PlatformHitCaption;
        }
        default:
            break;
        }
        // Input that changed the picture is drawn and presented now, under the lock as a frame
        // does, rather than at the next frame tick.
        if (IsInputMessage(message) && OWindow::IsLiveWindow(w) && !w->closing &&
            !w->changes.empty())
            w->Render();
        // What the message started (an animation, a timed change) runs from the next frame.
        if (!w->closing) w->WakeFrames();
    }
    return PlatformWindow::DefaultProc(window, message, a, b) != 0 ? 1 : answer;
}

void OWindow::SetCaptureControl(OGraph* control) {
    std::lock_guard guard(lock);
    // Setting the same control again does nothing, so it gets no CaptureLost for a capture it
    // keeps.
    if (control == captureControl) return;
    if (OControlInput* previous = InputOf(captureControl)) previous->CaptureLost();
    // Assigned before the system calls below. If they bring a PlatformCaptureChanged message,
    // CaptureLost leads back here with null, and after a release the equality test ends it at
    // once.
    captureControl = control;
    if (control != nullptr)
        PlatformWindow::SetCapture(systemWindow);
    else if (PlatformWindow::Capture() == systemWindow)
        PlatformWindow::ReleaseCapture(systemWindow);
}

void OWindow::SetFocusControl(OGraph* control) {
    std::lock_guard guard(lock);
    if (control != nullptr) {
        OControlInput* input = InputOf(control);
        // A drawable that cannot take the focus is refused and the present focus stays; only null
        // takes the focus away without a successor.
        if (input == nullptr || !input->IsFocusable()) return;
    }
    if (control == focusControl) return;
    // The old control hears first and learns which control follows; the new one is then told with
    // its own pointer, after the member has changed.
    if (OControlInput* previous = InputOf(focusControl)) previous->FocusChanged(control);
    focusControl = control;
    if (OControlInput* input = InputOf(control)) input->FocusChanged(control);
}

void OWindow::FocusNext() {
    MoveFocus(1);
}

void OWindow::FocusPrevious() {
    MoveFocus(-1);
}

std::vector<OGraph*> OWindow::FocusOrder() const {
    std::vector<OGraph*> order;
    for (OGraph* control : controls) {
        OControlInput* input = InputOf(control);
        if (input != nullptr && input->IsFocusable() && control->visible) order.push_back(control);
    }
    // Rows from the top down, each from left to right: a control whose top lies above the bottom
    // of the row begun so far belongs to that row.
    std::stable_sort(order.begin(), order.end(),
                     [](const OGraph* a, const OGraph* b) { return a->winY < b->winY; });
    for (size_t rowStart = 0; rowStart < order.size();) {
        int rowBottom = order[rowStart]->winY + order[rowStart]->height;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < order.size() && order[rowEnd]->winY < rowBottom) {
            rowBottom = std::max(rowBottom, order[rowEnd]->winY + order[rowEnd]->height);
            ++rowEnd;
        }
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         order.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [](const OGraph* a, const OGraph* b) { return a->winX < b->winX; });
        rowStart = rowEnd;
    }
    return order;
}

void OWindow::MoveFocus(int step) {
    std::lock_guard guard(lock);
    const std::vector<OGraph*> order = FocusOrder();
    if (order.empty()) {
        SetFocusControl(nullptr);
        return;
    }
    // The walk goes round: after the last control comes the first again, so no Tab stop is left
    // where nothing has the focus.
    const auto found = std::find(order.begin(), order.end(), focusControl);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    std::ptrdiff_t next = 0;
    if (found != order.end())
        next = ((found - order.begin()) + step + count) % count;
    else if (step < 0)
        next = count - 1;
    SetFocusControl(order[static_cast<size_t>(next)]);
}

int OWindow::TextWidth(const char* text, const TextStyle& textStyle) {
    if (text == nullptr) return 0;
    return PlatformText::Width(text, ToPlatformStyle(textStyle));
}

int OWindow::TextHeight(const char* text, const TextStyle& textStyle) {
    if (text == nullptr) return 0;
    return PlatformText::Height(text, ToPlatformStyle(textStyle));
}

int OWindow::DrawRun(const char* text, int count, const TextStyle& textStyle, int x, int y,
                     const tagRECT& clip, bool highlighted) {
    if (count <= 0) return 0;
    const std::string_view run(text, static_cast<size_t>(count));
    const PlatformText::Style style = ToPlatformStyle(textStyle);
    const int measured = PlatformText::Width(run, style);
    if (measured <= 0) return measured;
    if (highlighted) {
        PlatformText::DrawOpaque(buffer, run, style, x, y, clip, textStyle.colour ^ 0xffffffu,
                                 textStyle.colour);
    } else {
        PlatformText::Draw(buffer, run, style, x, y, clip);
    }
    MarkChanged(clip);
    return measured;
}

void OWindow::DrawText(const char* text, const TextStyle& textStyle, int x, int y,
                       const tagRECT& clip, int markA, int markB) {
    if (text == nullptr) return;
    const int n = static_cast<int>(std::strlen(text));
    if (n == 0) return;
    std::lock_guard guard(lock);
    if (buffer.Empty()) return;
    int start = std::min(markA, markB);
    int end = std::max(markA, markB);
    if (start >= n) start = n - 1;
    if (end > n) end = n;
    if (start < 0) start = 0;
    if (end < 0) end = 0;
    int pen = x;
    pen += DrawRun(text, start, textStyle, pen, y, clip, false);
    pen += DrawRun(text + start, end - start, textStyle, pen, y, clip, true);
    DrawRun(text + end, n - end, textStyle, pen, y, clip, false);
}

uint32_t OWindow::PixelAt(int px, int py) const {
    if (px < 0 || py < 0 || px >= buffer.width || py >= buffer.height || buffer.Empty()) return 0;
    const uint8_t* pixel = buffer.Row(py) + px * 3;
    return (uint32_t(pixel[2]) << 16) | (uint32_t(pixel[1]) << 8) | pixel[0];
}

bool OWindow::SaveBufferBmp(const char* path, bool wholeBuffer) const {
    if (path == nullptr || buffer.Empty()) return false;
    const int w = wholeBuffer ? buffer.width : std::min(clientWidth, buffer.width);
    const int h = wholeBuffer ? buffer.height : std::min(clientHeight, buffer.height);
    if (w <= 0 || h <= 0) return false;
    const int rowBytes = ((w * 3 + 3) / 4) * 4;
    std::vector<uint8_t> file(54 + static_cast<size_t>(rowBytes) * h, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLittleEndian(file, 2, static_cast<uint32_t>(file.size()), 4);
    PutLittleEndian(file, 10, 54, 4);
    PutLittleEndian(file, 14, 40, 4);
    PutLittleEndian(file, 18, static_cast<uint32_t>(w), 4);
    PutLittleEndian(file, 22, static_cast<uint32_t>(h), 4);
    PutLittleEndian(file, 26, 1, 2);
    PutLittleEndian(file, 28, 24, 2);
    PutLittleEndian(file, 34, static_cast<uint32_t>(rowBytes * h), 4);
    PutLittleEndian(file, 38, 2835, 4);
    PutLittleEndian(file, 42, 2835, 4);
    // The file's pixels are a bottom-up picture of their own.
    const PixelView image{file.data() + 54, w, h, rowBytes};
    for (int line = 0; line < h; ++line) {
        std::memcpy(image.Row(line), buffer.Row(line), static_cast<size_t>(w) * 3);
    }
    FILE* out = std::fopen(path, "wb");
    if (out == nullptr) return false;
    const bool written = std::fwrite(file.data(), 1, file.size(), out) == file.size();
    return std::fclose(out) == 0 && written;
}

// Cut to 32 bits, the time wraps after about 49.7 days, so two readings should be compared by
// unsigned subtraction, as FrameThread does.
uint32_t OWindow::Clock() {
    return static_cast<uint32_t>(PlatformClock::Milliseconds());
}

// Affects only later Open and Shutdown calls; a frame thread that is already running goes on.
void OWindow::SetFrameThreads(bool enabled) {
    frameThreads = enabled;
}

bool OWindow::FrameThreadsEnabled() {
    return frameThreads.load();
}

// Compares the pointer without following it, so it may be asked about a window that has already
// been freed. Null gives false.
bool OWindow::IsLiveWindow(const OWindow* w) {
    std::lock_guard guard(LiveWindows().mutex);
    const auto& windows = LiveWindows().windows;
    return w != nullptr && std::find(windows.begin(), windows.end(), w) != windows.end();
}

size_t OWindow::LiveWindowCount() {
    std::lock_guard guard(LiveWindows().mutex);
    return LiveWindows().windows.size();
}
