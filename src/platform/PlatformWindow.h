// Top-level windows on SDL2, addressed by id like system window handles: the engine's frame styles
// (dialog frame and thin border drawn by this layer), placement, showing, titles, modality kept by
// the program, mouse capture, dragging by the program, the icon, and presentation of a bottom-up
// BGR buffer into the window surface or through a renderer, enlarged by the window's scale
// (PlatformScale) and the output's buffer scale. Sizes and positions are unscaled.
// Callable from any thread; SDL itself is touched only on the UI thread.
#pragma once

#include "PixelView.h"
#include "tagRECT.h"

#include <cstdint>

union SDL_Event;

// Messages delivered to a window procedure, with the meaning of their two parameters.
enum PlatformMessage : int {
    PlatformDestroy = 1,    // the window is being destroyed
    PlatformSize,           // the client size changed: width, height
    PlatformPaint,          // the window's pixels were lost and must be presented again
    PlatformClose,          // a close request; the default handling destroys the window
    PlatformKeyDown,        // virtual-key code, PlatformKey* bits
    PlatformKeyUp,          // virtual-key code, PlatformKey* bits
    PlatformChar,           // character code 0..255 (Windows-1252)
    PlatformMouseMove,      // client x, y
    PlatformLButtonDown,    // client x, y
    PlatformLButtonUp,      // client x, y
    PlatformRButtonDown,    // client x, y
    PlatformRButtonUp,      // client x, y
    PlatformMButtonDown,    // client x, y
    PlatformMButtonUp,      // client x, y
    PlatformCaptureChanged, // the window lost the mouse capture
    PlatformHitTest,        // screen x, y of a left button press; answer PlatformHitCaption to drag
    PlatformPresent,        // a presentation requested with RequestPresent is due
};

// Answers to PlatformHitTest.
constexpr int PlatformHitClient = 1;
constexpr int PlatformHitCaption = 2;

using PlatformWindowProc = int (*)(uint32_t window, int message, int a, int b);

class PlatformWindow {
  public:
    // Frame style bits: 1 no caption and no system menu, 2 no sizing border, 4 a frame (a dialog
    // frame with bit 1, else a thin border). The dialog frame is 3 pixels, the thin border 1.
    static int FrameThickness(int style);

    // Creates a hidden window of the given outer size at (0, 0), owned by `owner` (0: none), shown
    // PlatformScale::Current() times larger; the icon comes from icon.bmp in the data folder when
    // there is one. UI thread only.
    // Returns the window id, 0 on failure.
    static uint32_t Create(int outerWidth, int outerHeight, int style, uint32_t owner,
                           const char* title, PlatformWindowProc proc);
    static bool Exists(uint32_t window);
    // How windows made from now on show their picture: Automatic is the window surface, or a
    // renderer with a streaming texture on Wayland and wherever the surface is missing; Renderer
    // uses one everywhere; Nothing acts as a driver that offers neither (for tests).
    enum class Presentation { Automatic, Renderer, Nothing };
    static void ChoosePresentation(Presentation presentation);
    static bool PresentsThroughRenderer(uint32_t window);
    // True once a window could be given neither a surface nor a renderer: Create failed for it
    // and said so on standard error.
    static bool PictureMissing();

    // The user-data slot: the engine's object behind the window.
    static void SetUserData(uint32_t window, void* data);
    static void* UserData(uint32_t window);

    static void ScreenSize(int& width, int& height);
    // The part of the first display that the desktop leaves to windows (without its panels and
    // docks); the whole screen when the desktop does not say. Empty when there is no display.
    static void UsableArea(tagRECT& rect);
    static bool WindowRect(uint32_t window, tagRECT& rect);
    static bool ClientSize(uint32_t window, int& width, int& height);
    // Screen position of the client area's top-left corner.
    static bool ClientOrigin(uint32_t window, int& x, int& y);
    // The refresh rate of the display the window stands on, in frames per second; 60 when the
    // display does not say. UI thread.
    static int RefreshRate(uint32_t window);

    static void Show(uint32_t window);
    static void Minimise(uint32_t window);
    static void Restore(uint32_t window);
    static void Move(uint32_t window, int x, int y);
    // Sets the title, UTF-8; from a thread other than the UI thread, waits at most timeoutMs.
    static void SetTitle(uint32_t window, const char* title, int timeoutMs);
    // A disabled window drops its input; a click on it raises its enabled owned window.
    static void Enable(uint32_t window, bool enabled);
    static bool IsEnabled(uint32_t window);
    // Raises the window and gives it the input focus.
    static void Activate(uint32_t window);
    // Restores the program's minimised windows and activates the newest enabled one (the dialog
    // that blocks the others, else the main window): what a second start asks for. Safe from any
    // thread.
    static void BringToFront();

    static void SetCapture(uint32_t window);
    // Releases the capture if `window` holds it; the window then gets PlatformCaptureChanged.
    static void ReleaseCapture(uint32_t window);
    static uint32_t Capture();
    // The pointer position on the screen, as of the last pointer event.
    static void CursorPos(int& x, int& y);

    // Queues a message for the window's procedure; safe from any thread.
    static void Post(uint32_t window, int message, int a, int b);
    // Delivers a message to the window's procedure on the UI thread and waits for its answer.
    static int Send(uint32_t window, int message, int a, int b);
    // The default handling: a close request destroys the window; everything else is ignored.
    static int DefaultProc(uint32_t window, int message, int a, int b);
    // Asks the UI thread to deliver PlatformPresent to the window; safe from any thread.
    static void RequestPresent(uint32_t window);
    // Copies the top-left width x height of a 24-bit buffer to the client area, draws the frame
    // and shows the result. With area, only that part of the client area (client coordinates) is
    // copied and shown where the window is drawn on its surface at 1:1 or enlarged; elsewhere the
    // whole picture is. UI thread only (inside PlatformPresent or PlatformPaint).
    static void Present(uint32_t window, const PixelView& buffer, int width, int height,
                        const tagRECT* area = nullptr);
    // Present in its two halves: Copy converts the buffer into the window's own pixels, which is
    // all that reads the buffer, and Show hands them to the window system, which may wait for the
    // display server; a caller that guards the buffer releases its guard in between. UI thread
    // only.
    struct Shown {
        uint32_t window = 0; // 0: nothing to show
        bool whole = false;  // the whole window, else `part`
        tagRECT part{};      // in the window's own pixels
    };
    static Shown Copy(uint32_t window, const PixelView& buffer, int width, int height,
                      const tagRECT* area = nullptr);
    static void Show(const Shown& pending);

    // Hands one SDL event to the window it belongs to; called by the loop.
    static void HandleEvent(const SDL_Event& event);
};
