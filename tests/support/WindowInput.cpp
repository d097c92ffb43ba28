// ClickControl, ClickAt, PressKey and TypeChar: the window's input operations and its window
// procedure.
#include "WindowInput.h"

#include "OGraph.h"
#include "OWindow.h"
#include "PlatformWindow.h"

void ClickAt(OWindow* window, int x, int y) {
    window->MouseMove(x, y);
    window->MouseMove(x, y);
    window->KeyDown(ButtonLeft, x, y);
    window->KeyUp(ButtonLeft, x, y);
}

void ClickControl(OWindow* window, const OGraph* control) {
    // Integer division rounds the middle down: a control at 100 with width 25 is clicked at 112.
    ClickAt(window, control->winX + control->width / 2, control->winY + control->height / 2);
}

void PressKey(OWindow* window, int code, int flags) {
    OWindow::WindowProc(window->systemWindow, PlatformKeyDown, code, flags);
    // Only the repeat bit is cleared; the modifiers stay the same for press and release.
    OWindow::WindowProc(window->systemWindow, PlatformKeyUp, code, flags & ~KeyRepeat);
}

void TypeChar(OWindow* window, char ch) {
    // Where char is signed, a character such as 0xE4 would arrive as -28; the cast keeps it at
    // 228.
    OWindow::WindowProc(window->systemWindow, PlatformChar, static_cast<unsigned char>(ch), 0);
}
