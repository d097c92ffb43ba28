// OGraphHost, the window as its drawables and controls see it: where they report changes, draw
// their pixels and text, and route input. The engine window implements it, so drawables need
// nothing of the engine.
#pragma once

#include "KeyCodes.h"
#include "tagRECT.h"

#include <cstdint>

class OGraph;
struct BlitImage;
struct TextStyle;

class OGraphHost {
  public:
    // Set once the window has begun to close: a drawable then no longer takes itself off its lists.
    virtual bool IsClosing() const = 0;
    virtual void RemoveGraph(OGraph* graph) = 0;
    // The end point of a drawable's Invalidate; rect null means the graph's own rectangle.
    virtual void GraphChanged(OGraph* graph, int mode, const tagRECT* rect) = 0;
    // Redraws what has been reported so far.
    virtual void Render() = 0;
    // Copies a rectangle of an image into the back buffer with colour key and blend factor.
    virtual void BlitToBuffer(const BlitImage& image, int32_t x, int32_t y, int32_t w, int32_t h,
                              int32_t srcX, int32_t srcY, int32_t srcW, int32_t srcH,
                              uint8_t blendAlpha, int32_t key) = 0;

    virtual int TextWidth(const char* text, const TextStyle& style) = 0;
    virtual int TextHeight(const char* text, const TextStyle& style) = 0;
    virtual void DrawText(const char* text, const TextStyle& style, int x, int y,
                          const tagRECT& clip, int markA, int markB) = 0;

    // Input routing: the control that holds the mouse, the one with the keyboard focus, the next
    // or previous focusable control, and a control's notification to the window.
    virtual void SetCaptureControl(OGraph* control) = 0;
    virtual void SetFocusControl(OGraph* control) = 0;
    virtual void FocusNext() = 0;
    virtual void FocusPrevious() = 0;
    virtual void Notify(OGraph* sender, int code) = 0;
    // The pointer has entered one of the window's controls (its hover sound).
    virtual void ControlEntered(OGraph* control) = 0;
    // The modifier bits of the key message being handled (0 outside key messages).
    virtual int KeyModifiers() const = 0;

  protected:
    // Never deleted through this interface: windows free themselves.
    ~OGraphHost() = default;
};
