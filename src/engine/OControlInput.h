// What the window's input routing needs of a control. OControl derives from its group base and from
// this interface; the window finds controls among its drawables by a cross-cast to it.
#pragma once

class OGraph;

class OControlInput {
  public:
    virtual ~OControlInput() = default;

    // True when (x, y), relative to the control's top-left corner, lies in the visible control.
    virtual bool HitTest(int x, int y) = 0;
    virtual void CaptureLost() = 0;
    virtual void MouseMove(int x, int y) = 0;
    // focused is the control that now has the focus (possibly this one), or null.
    virtual void FocusChanged(OGraph* focused) = 0;
    virtual void KeyDown(int code, int x, int y) = 0;
    virtual void KeyUp(int code, int x, int y) = 0;
    virtual void KeyChar(int ch) = 0;
    // The control's own action on a click, run after the window has heard NotifyClick.
    virtual void ClickAction() {}
    // Whether the window may give this control the keyboard focus (the control's focusable flag).
    virtual bool IsFocusable() const = 0;
    // Whether Enter is this control's own action while it has the focus (a button's click); when
    // not, Enter goes to the window's default control.
    virtual bool ActsOnEnter() const { return true; }
};
