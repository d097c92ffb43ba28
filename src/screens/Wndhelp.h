// OWndHelp, the rules window opened from the game window's help button: a page of text about the
// three game types and the keys, and a "Play" button that closes it. Touches OWindow, OButton and
// OLongText.
#pragma once

#include "OWindow.h"

#include <cstdint>

class OButton;

class OWndHelp : public OWindow {
  public:
    // The window's outer size, which its opener puts into its WindowDescription.
    static constexpr int OuterWidth = 690;
    static constexpr int OuterHeight = 490;

    OWndHelp(OWindow* parentWindow, const WindowDescription& windowDescription);

    bool Open() override;
    bool Close() override;

    OButton* playButton = nullptr;

  protected:
    ~OWndHelp() override = default;

  private:
    // Lays the rules out from the top with every line shrink pixels lower than its own height;
    // returns the bottom of the last line.
    int32_t WritePage(int32_t shrink);
};
