// Clicks through a window's own input routing, as the window procedure delivers them.
#pragma once

class OGraph;
class OWindow;

// Moves the pointer onto the middle of a drawable and clicks the left button there. The pointer
// moves twice: the first move lets a control that holds the pointer see it leave, the second
// reaches the target.
void ClickControl(OWindow* window, const OGraph* control);
// The same at a point of the client area.
void ClickAt(OWindow* window, int x, int y);
