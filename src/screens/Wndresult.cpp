// OWndResult: the result window's texts, name field and buttons, and the record it adds to
// table.dat. Touches the engine window, the controls, the local date and table.dat.
#include "Wndresult.h"

std::string LastPlayerName;

OWndResult::OWndResult(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndResult::Open() {
    return OWindow::Open();
}

void OWndResult::Notify(OGraph*, int) {}
