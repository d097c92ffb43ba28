// The desktop around the game: opening a web address in the user's browser, the message box,
// and whether windows can be shown at all. Only PlatformShell.cpp sees SDL.
#pragma once

#include <string_view>

class PlatformShell {
  public:
    // The longest address that every browser and the opener take (xdg-open receives it as one
    // argument, and the kernel refuses longer arguments than 128 KiB).
    static constexpr std::size_t longestWebAddress = 2000;

    // True for an absolute http:// or https:// address with a host, only printable ASCII
    // characters (no spaces, no control characters), and at most longestWebAddress of them.
    static bool IsWebAddress(std::string_view address);

    // Opens the address in the user's browser without a shell (xdg-open gets it as one
    // argument). Returns false, doing nothing, for an address that fails IsWebAddress, and false
    // when the opener could not be started or reported that no browser could be (waiting up to 3
    // seconds for its answer; an opener still running then counts as a browser started).
    static bool OpenWebAddress(std::string_view address);
    // Puts the text on the desktop's clipboard; false when there is none. UI thread only.
    static bool CopyToClipboard(std::string_view text);

    // Shows a modal message box with one OK button and waits for it; texts are Windows-1252.
    // Works before any window exists. Returns false, showing nothing, without a display or under
    // the headless video drivers ("dummy", "offscreen"), where nobody could close it.
    static bool ShowMessageBox(std::string_view caption, std::string_view text);

    // True when a display is reachable (DISPLAY or WAYLAND_DISPLAY is set) or a video driver was
    // asked for explicitly (SDL_VIDEODRIVER is set, e.g. "dummy" for tests).
    static bool HasDisplay();
};
