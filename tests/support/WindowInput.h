// Input through a window's own routing, as the window layer delivers it: clicks on drawables and
// points, key presses with their modifier bits, typed characters.
#pragma once

class OGraph;
class OWindow;

// Moves the pointer onto the middle of a drawable and clicks the left button there. The pointer
// moves twice: the first move lets a control that holds the pointer see it leave, the second
// reaches the target.
void ClickControl(OWindow* window, const OGraph* control);
// The same at a point of the client area.
void ClickAt(OWindow* window, int x, int y);
// A key pressed and released through the window procedure, with the modifier and repeat bits of
// KeyCodes.h (ModifierShift ... KeyRepeat); the release never repeats.
void PressKey(OWindow* window, int code, int flags = 0);
// A typed character (Windows-1252) through the window procedure.
void TypeChar(OWindow* window, char ch);
