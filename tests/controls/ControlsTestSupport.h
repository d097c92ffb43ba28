// Helpers of the controls suites: a scratch data folder with clip fixtures that becomes the working
// directory, a window that records the notifications reaching it, and small pixel helpers.
#pragma once

#include "HeadlessWindowTest.h"
#include "OControl.h"
#include "OWindow.h"
#include "ScratchFolder.h"
#include "SolidClip.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

// Colours of the fixture looks, as PixelAt reports them (0x00RRGGBB).
constexpr uint32_t NormalRgb = 0x2040a0;
constexpr uint32_t HoverRgb = 0x20a040;
constexpr uint32_t PressedRgb = 0xa02040;
constexpr uint32_t BackgroundRgb = 0xc0c0ff; // the window colour word 0xffc0c0
constexpr int32_t LookWidth = 120;
constexpr int32_t LookHeight = 44;

// One notification as it reached the window.
struct Notice {
    OGraph* sender;
    int code;
    friend bool operator==(const Notice&, const Notice&) = default;
};

inline std::ostream& operator<<(std::ostream& out, const Notice& notice) {
    return out << "{" << notice.sender << " " << notice.code << "}";
}

// A screen that keeps every notification; an optional reaction runs after it was recorded.
class RecordingWindow : public OWindow {
  public:
    explicit RecordingWindow(const WindowDescription& description)
        : OWindow(nullptr, description) {}

    void Notify(OGraph* sender, int code) override {
        notices.push_back({sender, code});
        if (reaction) reaction(sender, code);
    }

    // The codes sent by one sender, in order, and forgets every notice.
    std::vector<int> Take(const OGraph* sender = nullptr) {
        std::vector<int> codes;
        for (const Notice& notice : notices) {
            if (sender == nullptr || notice.sender == sender) codes.push_back(notice.code);
        }
        notices.clear();
        return codes;
    }

    std::vector<Notice> notices;
    std::function<void(OGraph*, int)> reaction;
};

// Every controls test runs in a scratch folder holding the default looks (one colour per look, a
// three-frame edit clip) and with a 480 x 360 window opened without a frame thread.
class ControlsTest : public HeadlessWindowTest {
  protected:
    ControlsTest() : HeadlessWindowTest({.width = 480, .height = 360}) {}

    void SetUp() override {
        HeadlessWindowTest::SetUp();
        if (HasFatalFailure()) return;
        folder.Enter();
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn0.clp", {NormalRgb}, LookWidth, LookHeight));
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn1.clp", {HoverRgb}, LookWidth, LookHeight));
        ASSERT_TRUE(WriteSolidClip("CLP/def_btn2.clp", {PressedRgb}, LookWidth, LookHeight));
        ASSERT_TRUE(WriteSolidClip("CLP/def_edit.clp", {NormalRgb, HoverRgb, PressedRgb}, 200, 40));

        window = Keep(new RecordingWindow(defaults.Description()));
        ASSERT_EQ(window->createFailed, 0);
        window->Open();
    }

    // Adds a control at (x, y) and forgets what adding it reported.
    template <typename Control>
    Control* Place(Control* control, int32_t x, int32_t y, bool focusable = true) {
        control->focusable = focusable;
        control->MoveTo(x, y, 0);
        window->AddGraph(control);
        window->Render();
        return control;
    }

    // Whether any pixel of the rectangle is dark (text or caret drawn in black).
    bool AnyDarkPixel(const tagRECT& r) const {
        for (int32_t py = r.top; py < r.bottom; ++py) {
            for (int32_t px = r.left; px < r.right; ++px) {
                const uint32_t rgb = window->PixelAt(px, py);
                if (((rgb >> 16) & 0xff) + ((rgb >> 8) & 0xff) + (rgb & 0xff) < 200) return true;
            }
        }
        return false;
    }

    ScratchFolder folder{"controls"};
    RecordingWindow* window = nullptr;
};
