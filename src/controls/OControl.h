// OControl, the base of everything the user can point at, press and focus: a group with four state
// bits whose changes become notification codes sent up to the window. Touches OGroup and OWindow.
#pragma once

#include "KeyCodes.h"
#include "OControlInput.h"
#include "OGroup.h"

#include <cstdint>
#include <functional>

// Bits of OControl::controlState.
constexpr uint32_t Hover = 1;     // the pointer is over the control
constexpr uint32_t Pressed = 2;   // the left button went down on it and is still down
constexpr uint32_t EnterDown = 4; // Enter went down while it had the focus and is still down
constexpr uint32_t Focused = 8;   // it has the keyboard focus

class OControl : public OGroup, public OControlInput {
  public:
    OControl() = default;
    ~OControl() override = default;

    // Buttons and edit boxes are never cloned: the result is null.
    OGraph* Clone() override;
    // True when visible and (x, y), relative to the control, lies inside it.
    bool HitTest(int px, int py) override;
    virtual void SetCaption(const char* text);
    // The caption's characters, or null when the control has none.
    virtual const char* GetCaption();
    // Sends the notifications for the bits that changed since the last call; subclasses change
    // their look first and then call this.
    virtual void UpdateState();
    void CaptureLost() override;
    void MouseMove(int px, int py) override;
    void FocusChanged(OGraph* focused) override;
    void KeyDown(int code, int px, int py) override;
    void KeyUp(int code, int px, int py) override;
    void KeyChar(int ch) override;
    // Runs onClick.
    void ClickAction() override;
    // Passes a notification up: to a parent control, or to the window when there is no parent.
    virtual void Notify(OControl* sender, int code);

    bool IsFocusable() const override { return focusable; }

    // The state bits at the last UpdateState; -1 until the first.
    int32_t prevState = -1;
    // Hover, Pressed, EnterDown and Focused. Named apart from OGraph::state, which holds Dying.
    uint32_t controlState = 0;
    // Whether the window may give this control the keyboard focus.
    bool focusable = false;
    // What a click does: released over the control, Enter or Space released while it has the
    // focus, or the window's key for it. The screens give each of their buttons one.
    std::function<void()> onClick;
};
