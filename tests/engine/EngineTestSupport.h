// Test drawables and controls for the engine suites, and a fixture that drives windows by hand
// (no frame threads) on SDL's dummy driver. Touches the engine and the platform loop.
#pragma once

#include "HeadlessWindowTest.h"
#include "OControlInput.h"
#include "OGraph.h"
#include "OWindow.h"
#include "PlatformLoop.h"
#include "PlatformWindow.h"
#include "WindowDefaults.h"
#include "WindowEnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// A drawable that paints its rectangle in one colour (0x00RRGGBB) straight into the back buffer
// and, like a bitmap, reports itself when it is shown, hidden or moved. It counts its ticks; one
// that blinks swaps its colour with `other` at every tick, as a playing clip changes its frame.
class SolidGraph : public OGraph {
  public:
    SolidGraph(int w, int h, uint32_t rgb) : colour(rgb) {
        width = w;
        height = h;
    }
    void SetVisible(bool value) override {
        if (value == visible) return;
        visible = value;
        tagRECT own = OwnRect();
        Invalidate(this, value ? InvalidateDraw : InvalidateErase, &own);
    }
    bool MoveTo(int32_t nx, int32_t ny, int32_t nz) override {
        const bool was = visible;
        SetVisible(false);
        OGraph::MoveTo(nx, ny, nz);
        SetVisible(was);
        return true;
    }
    void Draw(tagRECT* rect) override {
        ++draws;
        if (drawLog != nullptr && rect != nullptr) drawLog->push_back({this, *rect});
        if (!visible || window == nullptr) return;
        tagRECT area = rect != nullptr ? *rect : OwnRect();
        OGraph::Draw(&area);
        if (area.IsEmpty()) return;
        drawnAreas.push_back(area);
        // Every host in these tests is an engine window; the fill writes straight into its buffer.
        const PixelView& buffer = static_cast<OWindow*>(window)->Buffer();
        for (int line = area.top; line < area.bottom; ++line) {
            if (line < 0 || line >= buffer.height) continue;
            uint8_t* row = buffer.Row(line);
            for (int column = std::max(area.left, 0); column < std::min(area.right, buffer.width);
                 ++column) {
                row[column * 3] = colour & 0xff;
                row[column * 3 + 1] = (colour >> 8) & 0xff;
                row[column * 3 + 2] = (colour >> 16) & 0xff;
            }
        }
    }
    int32_t ClipFrameRate() const override { return frameRate; }
    void Tick(uint32_t) override {
        ++ticks;
        if (!blinks) return;
        std::swap(colour, other);
        tagRECT own = OwnRect();
        Invalidate(this, InvalidateDraw, &own);
    }
    bool IsAnimating() const override { return blinks; }

    uint32_t colour;
    uint32_t other = 0;
    bool blinks = false;
    int ticks = 0;
    int draws = 0;
    int32_t frameRate = 0;
    std::vector<tagRECT> drawnAreas;
    // When set, every Draw call is appended here with the rectangle it was given.
    std::vector<std::pair<SolidGraph*, tagRECT>>* drawLog = nullptr;
};

// A control that records every call of the window's routing as text, e.g. "move 3,4".
class TestControl : public OGraph, public OControlInput {
  public:
    TestControl(int w, int h, bool canFocus = true) : focusable(canFocus) {
        width = w;
        height = h;
    }
    bool HitTest(int x, int y) override {
        return visible && x >= 0 && x < width && y >= 0 && y < height;
    }
    void CaptureLost() override { log.push_back("lost"); }
    void MouseMove(int x, int y) override {
        log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
        if (takeCapture && window != nullptr) window->SetCaptureControl(this);
    }
    void FocusChanged(OGraph* focused) override {
        log.push_back(focused == this ? "focus in" : "focus out");
    }
    void KeyDown(int code, int x, int y) override {
        log.push_back("down " + std::to_string(code) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void KeyUp(int code, int x, int y) override {
        log.push_back("up " + std::to_string(code) + " " + std::to_string(x) + "," +
                      std::to_string(y));
    }
    void KeyChar(int ch) override { log.push_back("char " + std::to_string(ch)); }
    bool IsFocusable() const override { return focusable; }

    bool focusable;
    bool takeCapture = false;
    std::vector<std::string> log;
};

// Every test starts the platform on its own thread (the UI thread) and builds windows by hand.
class EngineTest : public HeadlessWindowTest {
  protected:
    // Builds a window of the suite's description over parent (none for a top-level window) and
    // keeps it; MakeAs takes another description.
    template <class Window = OWindow> Window* Make(OWindow* parent = nullptr) {
        return MakeAs<Window>(defaults.Description(), parent);
    }
    template <class Window = OWindow>
    Window* MakeAs(const WindowDescription& description, OWindow* parent = nullptr) {
        return Keep(new Window(parent, description));
    }
};

// The background colour of the fixture's windows as 0x00RRGGBB.
constexpr uint32_t lavender = 0xc0c0ff;
