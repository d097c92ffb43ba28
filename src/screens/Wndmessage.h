// OWndMessage, a window that tells the player something and waits for "Ok": the game's own box
// for what stops it from starting, drawn in this process (no child process, no data files
// needed). Touches the engine window and the controls.
#pragma once

#include "OWindow.h"

#include <string>
#include <vector>

class OButton;

class OWndMessage : public OWindow {
  public:
    // The window's outer size, which its opener puts into its WindowDescription.
    static constexpr int OuterWidth = 520;
    static constexpr int OuterHeight = 240;

    OWndMessage(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Builds the lines and the button.
    bool Open() override;
    // A close from the desktop finishes it too.
    void QueryClose(bool& allow) override;

    // Set by the opener before Open: the heading in red, then the lines below it in black.
    std::string heading;
    std::vector<std::string> lines;

    OButton* okButton = nullptr;

  protected:
    ~OWndMessage() override = default;
};
