// The parts every dialog window builds the same way: its bottom buttons and its optional pictures.
// Touches the controls and the clips only.
#pragma once

#include <string>

class OButton;
class OClip;

// A bottom button of a dialog: the default looks, focusable, a white caption of weight 400 and
// height 24. The caller places it and adds it to its window.
OButton* MakeDialogButton(const char* caption);

// Loads a clip file; null when it is missing or malformed (nothing is left behind then).
OClip* LoadClip(const std::string& path);
