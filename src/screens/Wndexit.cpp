// OWndExit: the quit question's layout and its two buttons.
// Touches the engine window, the controls, the clips, the settings and the game window.
#include "Wndexit.h"

OWndExit::OWndExit(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndExit::Open() {
    return OWindow::Open();
}

void OWndExit::Notify(OGraph*, int) {}
