// The whole-number scale at which every window is shown (1, 2 or 3): chosen once at start-up from
// the display or given by the player; at scale 1 also the reduction that makes the largest window
// fit a small display. Windows keep the scale they were made with; everything above this layer
// sees unscaled pixels.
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

    // The reduction of windows made from now on, a numerator over PlatformReduction::Whole: Whole
    // unless the scale is 1 and the largest window does not fit the first display's usable area
    // at 1:1. Decided from the display on the first call on the UI thread once the loop runs, and
    // kept until Set or SetLargestWindow; Whole, undecided, anywhere else.
    static int Reduction();
    // The outer size of the largest window the program opens, which a reduction must fit; the game
    // window's 710 x 490 unless set.
    static void SetLargestWindow(int outerWidth, int outerHeight);
};
