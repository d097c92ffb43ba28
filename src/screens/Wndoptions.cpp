// OWndOptions: the options window's layout, its sound button, skin rows and the two buttons.
// Touches the engine window, the controls, the clips, the settings and the game window.
#include "Wndoptions.h"

OWndOptions::OWndOptions(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndOptions::Open() {
    return OWindow::Open();
}

void OWndOptions::Notify(OGraph*, int) {}
