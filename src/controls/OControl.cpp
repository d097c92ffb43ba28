// OControl: the state bits, their updates from the window's input routing, and the notification
// codes they produce, in a fixed order. Touches OGroup and the OWindow routing operations.
#include "OControl.h"

#include "OWindow.h"

bool OControl::HitTest(int px, int py) {
    return visible && px >= 0 && px < width && py >= 0 && py < height;
}

void OControl::SetCaption(const char*) {}

const char* OControl::GetCaption() {
    return nullptr;
}

OGraph* OControl::Clone() {
    return nullptr;
}

void OControl::UpdateState() {
    if (window == nullptr || static_cast<int32_t>(controlState) == prevState) {
        prevState = static_cast<int32_t>(controlState);
        return;
    }
    // The new look reaches the screen before any screen reacts to the notification.
    window->Render();
    const uint32_t now = controlState;
    const uint32_t changed = now ^ static_cast<uint32_t>(prevState);
    // The bits are recorded before anyone hears of them, so that a screen acting on the control
    // from its Notify starts from the new bits instead of hearing the same change twice.
    prevState = static_cast<int32_t>(now);

    int codes[6];
    int count = 0;
    if (changed & Hover) codes[count++] = (now & Hover) ? NotifyMouseEnter : NotifyMouseLeave;
    if (changed & Pressed) {
        if (now & Pressed) {
            codes[count++] = NotifyPress;
        } else {
            codes[count++] = NotifyRelease;
            if (now & Hover) codes[count++] = NotifyClick;
        }
    }
    if (changed & EnterDown) {
        if (now & EnterDown) {
            codes[count++] = NotifyEnterDown;
        } else {
            codes[count++] = NotifyEnterUp;
            if (now & Focused) codes[count++] = NotifyClick;
        }
    }
    if (changed & Focused) codes[count++] = (now & Focused) ? NotifyFocusIn : NotifyFocusOut;

    for (int i = 0; i < count; ++i) {
        // A screen may release the control while it reacts; the rest is then not sent.
        if (!IsLive(this)) return;
        if (codes[i] == NotifyMouseEnter) window->ControlEntered(this);
        if (!IsLive(this)) return;
        Notify(this, codes[i]);
        if (codes[i] == NotifyClick && IsLive(this)) ClickAction();
    }
}

void OControl::ClickAction() {
    if (!onClick) return;
    // A copy runs, so that an action that releases this control does not end its own code.
    const std::function<void()> action = onClick;
    action();
}

void OControl::CaptureLost() {
    controlState &= ~(Hover | Pressed | EnterDown);
    UpdateState();
}

void OControl::MouseMove(int px, int py) {
    if (HitTest(px, py)) {
        if (!(controlState & (Hover | Pressed)) && window != nullptr)
            window->SetCaptureControl(this);
        if (window != nullptr && !(controlState & Focused)) window->SetFocusControl(this);
        controlState |= Hover;
    } else {
        controlState &= ~Hover;
        if (!(controlState & Pressed) && window != nullptr) window->SetCaptureControl(nullptr);
    }
    UpdateState();
}

void OControl::FocusChanged(OGraph* focused) {
    if (focused == this) {
        controlState |= Focused;
    } else {
        controlState &= ~(Focused | EnterDown);
    }
    UpdateState();
}

void OControl::KeyDown(int code, int, int) {
    if (code == ButtonLeft) {
        controlState |= Pressed;
        if (window != nullptr) {
            window->SetFocusControl(this);
            window->SetCaptureControl(this);
        }
    } else if (code == KeyTab) {
        if (window != nullptr && (window->KeyModifiers() & ModifierShift))
            window->FocusPrevious();
        else if (window != nullptr)
            window->FocusNext();
    } else if (code == KeyEnter) {
        controlState |= EnterDown;
    }
    UpdateState();
}

void OControl::KeyUp(int code, int, int) {
    if (code == ButtonLeft) controlState &= ~Pressed;
    if (code == KeyEnter) controlState &= ~EnterDown;
    UpdateState();
}

void OControl::KeyChar(int) {}

void OControl::Notify(OControl* sender, int code) {
    if (IsLive(parent)) {
        if (auto* parentControl = dynamic_cast<OControl*>(parent)) {
            parentControl->Notify(sender, code);
        }
        return;
    }
    if (window != nullptr) window->Notify(sender, code & 0xffff);
}
