// OWndAddress, the modal window that says a web page could not be opened in the browser and shows
// its address, which it has put on the clipboard, so that the player can open it by hand; "Close"
// ends it. Touches the engine window, the controls and the platform's clipboard.
#pragma once

#include "OWindow.h"

#include <string>

class OButton;

class OWndAddress : public OWindow {
  public:
    // The window's outer size, which its opener puts into its WindowDescription.
    static constexpr int OuterWidth = 500;
    static constexpr int OuterHeight = 300;
    // Characters of the address per shown line, and the most lines shown (the clipboard has all).
    static constexpr std::size_t LineLength = 50;
    static constexpr std::size_t MostLines = 6;

    OWndAddress(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Builds the lines and the button and copies the address to the clipboard.
    bool Open() override;

    // Set by the opener before Open: the sentence that says what could not be opened ("The
    // results page could not be opened in your browser.", in the player's language) and its
    // address.
    std::string what;
    std::string address;
    // Whether the address reached the clipboard.
    bool copied = false;

    OButton* closeButton = nullptr;

  protected:
    ~OWndAddress() override = default;
};
