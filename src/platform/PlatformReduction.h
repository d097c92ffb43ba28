// The fraction by which every window is shown smaller when the largest window does not fit the
// display at 1:1, and the mappings between picture pixels and screen pixels it implies. Pure
// arithmetic: no SDL, no state.
#pragma once

class PlatformReduction {
  public:
    // A reduction is a numerator over Whole; Whole itself is no reduction.
    static constexpr int Whole = 64;
    // Screen pixels left free on each side of the largest window when it is reduced.
    static constexpr int Margin = 8;
    // The strongest reduction: an eighth.
    static constexpr int Smallest = 8;

    // The numerator at which a window outerWidth x outerHeight fits a usable area of
    // usableWidth x usableHeight with Margin on each side: Whole when it fits at 1:1 or when a size
    // is unknown (0 or less), never below Smallest.
    static int ForDisplay(int usableWidth, int usableHeight, int outerWidth, int outerHeight);

    // The screen length of `length` picture pixels, rounded to the nearest; at least 1 for a
    // positive length.
    static int Length(int length, int numerator);
    // The screen position of a picture position, rounded toward minus infinity, and the smallest
    // picture position that lands on a screen position, so that ScreenPosition(PicturePosition(s))
    // is s.
    static int ScreenPosition(int position, int numerator);
    static int PicturePosition(int screen, int numerator);

    // The picture pixel under screen pixel `screen` of a picture pictureLength pixels long shown
    // on screenLength pixels (no more than pictureLength): the one under the screen pixel's
    // centre, the first one at the first screen pixel and the last one at the last. Outside the
    // picture the frame continues 1:1 (-1 just before it, pictureLength just after it).
    static int PointerToPicture(int screen, int pictureLength, int screenLength);
    // The screen pixel under the centre of picture pixel `picture`, with the same continuation
    // outside: the way back from PointerToPicture.
    static int PictureToScreen(int picture, int pictureLength, int screenLength);
};
