// HeadlessWindowTest, the fixture the window suites share: the platform loop on the test's thread
// (the UI thread), no frame threads so that the test drives frames and input itself, the suite's
// window description, and every window the test keeps ended when it ends.
#pragma once

#include "WindowDefaults.h"

#include <gtest/gtest.h>

#include <vector>

class OWindow;

class HeadlessWindowTest : public ::testing::Test {
  protected:
    explicit HeadlessWindowTest(WindowDefaults suiteDefaults = {}) : defaults(suiteDefaults) {}

    // Starts the loop and switches frame threads off. A suite that adds to
    // it calls it first and returns when it failed (HasFatalFailure).
    void SetUp() override;
    // Ends the kept windows, the last kept first, and switches frame threads on again.
    void TearDown() override;

    // Keeps window to be ended with the test; returns it.
    template <class Window> Window* Keep(Window* window) {
        windows.push_back(window);
        return window;
    }

    WindowDefaults defaults;
    std::vector<OWindow*> windows;
};
