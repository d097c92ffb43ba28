// The fixture of the intro and rules window suites: a scratch folder that becomes the working
// directory for one test, with windows built without frame threads.
#pragma once

#include "HeadlessWindowTest.h"
#include "OWindow.h"
#include "ScratchFolder.h"
#include "SolidClip.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

// Runs each test in a fresh scratch folder (the working directory) with windows built without
// frame threads.
class ScratchFolderTest : public HeadlessWindowTest {
  protected:
    void SetUp() override {
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        scratch.Enter();
        std::filesystem::create_directories("CLP");
    }

    ScratchFolder scratch{"intro"};
    const std::filesystem::path folder = scratch.path;
};
