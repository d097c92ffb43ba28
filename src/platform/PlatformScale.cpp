// The process's window scale and the rule that picks it from the display's usable height.
#include "PlatformScale.h"

#include "PlatformLoop.h"

#include <SDL.h>

#include <atomic>

namespace {

std::atomic<int> currentScale{1};

} // namespace

int PlatformScale::Parse(const char* text) {
    if (text == nullptr || text[0] < '1' || text[0] > '0' + Largest || text[1] != 0) return 0;
    return text[0] - '0';
}

int PlatformScale::ForDisplay(int usableHeight, int outerHeight) {
    if (usableHeight <= 0 || outerHeight <= 0) return 1;
    for (int scale = Largest; scale > 1; --scale) {
        // At most two thirds: 3 * scaled height <= 2 * usable height, in whole numbers.
        if (3 * static_cast<long long>(outerHeight) * scale <=
            2 * static_cast<long long>(usableHeight))
            return scale;
    }
    return 1;
}

int PlatformScale::UsableDisplayHeight() {
    if (!PlatformLoop::Start()) return 0;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0)
        return 0;
    return bounds.h;
}

void PlatformScale::Set(int scale) {
    currentScale = scale < 1 ? 1 : (scale > Largest ? Largest : scale);
}

int PlatformScale::Current() {
    return currentScale;
}
