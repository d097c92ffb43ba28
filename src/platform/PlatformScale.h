// The whole-number scale at which every window is shown (1, 2 or 3): chosen once at start-up from
// the display or given by the player. Windows keep the scale they were made with; everything above
// this layer sees unscaled pixels.
#pragma once

class PlatformScale {
  public:
    static constexpr int Largest = 3;

    // The scale written as "1", "2" or "3"; 0 for anything else (null included).
    static int Parse(const char* text);
    // The largest scale at which a window outerHeight pixels tall takes at most two thirds of
    // usableHeight; 1 when even that is too tall or the height is unknown.
    static int ForDisplay(int usableHeight, int outerHeight);
    // The height of the first display without the desktop's panels; 0 when there is no display.
    // Starts the loop when needed, so call it on the thread that is to be the UI thread.
    static int UsableDisplayHeight();

    // The scale of windows made from now on, clamped to 1 ... Largest.
    static void Set(int scale);
    static int Current();
};
