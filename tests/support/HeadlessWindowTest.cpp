// HeadlessWindowTest: the set-up and the end of the window suites' fixture.
#include "HeadlessWindowTest.h"

#include "OWindow.h"
#include "PlatformLoop.h"
#include "WindowEnd.h"

void HeadlessWindowTest::SetUp() {
    ASSERT_TRUE(PlatformLoop::Start());
    OWindow::SetFrameThreads(false);
}

void HeadlessWindowTest::TearDown() {
    EndWindows(windows);
    OWindow::SetFrameThreads(true);
}
