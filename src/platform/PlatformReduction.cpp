// The choice of the reduction from the display and the rounding of lengths, places and pointer
// positions at it, in 64-bit whole numbers.
#include "PlatformReduction.h"

#include "FloorDiv.h"

#include <algorithm>
#include <cstdint>

int PlatformReduction::ForDisplay(int usableWidth, int usableHeight, int outerWidth,
                                  int outerHeight) {
    if (usableWidth <= 0 || usableHeight <= 0 || outerWidth <= 0 || outerHeight <= 0) return Whole;
    if (outerWidth <= usableWidth && outerHeight <= usableHeight) return Whole;
    // The largest numerator n with outer * n / Whole <= usable - 2 * Margin on both axes.
    const int64_t roomX = std::max(0, usableWidth - 2 * Margin);
    const int64_t roomY = std::max(0, usableHeight - 2 * Margin);
    const int64_t n = std::min(roomX * Whole / outerWidth, roomY * Whole / outerHeight);
    return static_cast<int>(std::clamp<int64_t>(n, Smallest, Whole - 1));
}

int PlatformReduction::Length(int length, int numerator) {
    if (length <= 0) return 0;
    const int64_t screen = (int64_t{length} * numerator + Whole / 2) / Whole;
    return static_cast<int>(std::max<int64_t>(screen, 1));
}

int PlatformReduction::ScreenPosition(int position, int numerator) {
    return static_cast<int>(FloorDiv(int64_t{position} * numerator, Whole));
}

int PlatformReduction::PicturePosition(int screen, int numerator) {
    // The ceiling of screen * Whole / numerator.
    return static_cast<int>(-FloorDiv(-int64_t{screen} * Whole, numerator));
}

int PlatformReduction::PointerToPicture(int screen, int pictureLength, int screenLength) {
    if (screenLength <= 0 || pictureLength <= 0) return screen;
    if (screen < 0) return screen;
    if (screen >= screenLength) return pictureLength + (screen - screenLength);
    // The picture pixel under the screen pixel's centre, which lies in the area the screen pixel
    // averages; the first and the last screen pixel take the picture's first and last pixel
    // (also inside their areas), which the centre misses below a reduction to one half.
    if (screen == 0) return 0;
    if (screen == screenLength - 1) return pictureLength - 1;
    return static_cast<int>((2 * int64_t{screen} + 1) * pictureLength /
                            (2 * int64_t{screenLength}));
}

int PlatformReduction::PictureToScreen(int picture, int pictureLength, int screenLength) {
    if (screenLength <= 0 || pictureLength <= 0) return picture;
    if (picture < 0) return picture;
    if (picture >= pictureLength) return screenLength + (picture - pictureLength);
    // The screen pixel under the picture pixel's centre. For a picture at least as long as the
    // screen it is the one whose centre points at this picture pixel, when one does.
    return static_cast<int>((2 * int64_t{picture} + 1) * screenLength /
                            (2 * int64_t{pictureLength}));
}
