// The process's window scale and the rule that picks it from the display's usable height, and the
// reduction decided once from the usable area for scale 1.
#include "PlatformScale.h"

#include "PlatformLoop.h"
#include "PlatformReduction.h"

#include <SDL.h>

#include <atomic>
#include <mutex>

namespace {

std::atomic<int> currentScale{1};

struct ReductionChoice {
    std::mutex mutex;
    // The game window: the largest window the game opens.
    int largestWidth = 710;
    int largestHeight = 490;
    bool decided = false;
    int numerator = PlatformReduction::Whole;
};

// Never destroyed, like the window table that asks it.
ReductionChoice& Choice() {
    static ReductionChoice* choice = new ReductionChoice;
    return *choice;
}

void Forget() {
    std::lock_guard guard(Choice().mutex);
    Choice().decided = false;
    Choice().numerator = PlatformReduction::Whole;
}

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
    Forget();
}

int PlatformScale::Current() {
    return currentScale;
}

int PlatformScale::Reduction() {
    if (currentScale != 1) return PlatformReduction::Whole;
    ReductionChoice& choice = Choice();
    std::lock_guard guard(choice.mutex);
    if (choice.decided) return choice.numerator;
    // SDL's display queries belong to the UI thread.
    if (!PlatformLoop::Started() || !PlatformLoop::IsUiThread()) return PlatformReduction::Whole;
    SDL_Rect bounds;
    if (SDL_GetDisplayUsableBounds(0, &bounds) != 0 && SDL_GetDisplayBounds(0, &bounds) != 0)
        return PlatformReduction::Whole;
    choice.numerator = PlatformReduction::ForDisplay(bounds.w, bounds.h, choice.largestWidth,
                                                     choice.largestHeight);
    choice.decided = true;
    return choice.numerator;
}

void PlatformScale::SetLargestWindow(int outerWidth, int outerHeight) {
    {
        std::lock_guard guard(Choice().mutex);
        Choice().largestWidth = outerWidth;
        Choice().largestHeight = outerHeight;
    }
    Forget();
}
