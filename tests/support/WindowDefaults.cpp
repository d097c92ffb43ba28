// WindowDefaults::Apply: the five process-wide settings of OWindow.h.
#include "WindowDefaults.h"

#include "OWindow.h"

void WindowDefaults::Apply() const {
    nextWindowColour = colour;
    nextWindowStyle = style;
    nextWindowWidth = width;
    nextWindowHeight = height;
    nextWindowPlacement = placement;
}
