// ClickControl and ClickAt: MouseMove, KeyDown and KeyUp of the left button.
#include "Clicks.h"

#include "OGraph.h"
#include "OWindow.h"

void ClickAt(OWindow* window, int x, int y) {
    window->MouseMove(x, y);
    window->MouseMove(x, y);
    window->KeyDown(ButtonLeft, x, y);
    window->KeyUp(ButtonLeft, x, y);
}

void ClickControl(OWindow* window, const OGraph* control) {
    ClickAt(window, control->winX + control->width / 2, control->winY + control->height / 2);
}
