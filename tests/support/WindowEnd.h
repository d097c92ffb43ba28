// Ending the windows a test built by hand, the way their frame threads would end them, and waiting
// for a window's own close request.
#pragma once

#include <vector>

class OWindow;

// Shutdown, then Destroy (which frees the window); nothing for null or a window already gone.
void EndWindow(OWindow* window);
// Ends every window of the list still alive, the last made first (children before their
// parents), then lets the loop run what they posted.
void EndWindows(const std::vector<OWindow*>& windows);
// Runs the loop until the window's posted close request has been handled (up to 2 s); whether it
// was.
bool ClosedAfterPumping(OWindow* window);
