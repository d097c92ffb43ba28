// EndWindow and EndWindows over OWindow's live-window list, and ClosedAfterPumping.
#include "WindowEnd.h"

#include "OWindow.h"
#include "PlatformLoop.h"

void EndWindow(OWindow* window) {
    // The list is asked before the pointer is used, so a window that has already gone, perhaps
    // while another was being ended, is passed over and its freed memory is not touched.
    if (!OWindow::IsLiveWindow(window)) return;
    window->Shutdown();
    window->Destroy();
}

void EndWindows(const std::vector<OWindow*>& windows) {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
        EndWindow(*it);
    PlatformLoop::PumpFor(0);
}

bool ClosedAfterPumping(OWindow* window) {
    return PlatformLoop::PumpUntil([window] { return window->closing.load(); }, 2000);
}
