// OButton, the push button of every screen: three looks (normal, pointer over, pressed) loaded from
// clip files and a centred caption. Touches OControl, OClip, OText and OWindow.
#pragma once

#include "OControl.h"

#include <cstdint>

class OBitmap;
class OText;

// The default looks that the path "DEFAULT" stands for, one per look.
constexpr const char* DefaultButtonLooks[3] = {"CLP\\def_btn0.clp", "CLP\\def_btn1.clp",
                                               "CLP\\def_btn2.clp"};

// Child indices of a button.
constexpr int32_t ButtonNormalLook = 0;
constexpr int32_t ButtonHoverLook = 1;
constexpr int32_t ButtonPressedLook = 2;
constexpr int32_t ButtonCaption = 3;

class OButton : public OControl {
  public:
    // Each path may be null (an empty look) or "DEFAULT" in any letter case (the default look).
    OButton(const char* captionText, const char* normalPath, const char* hoverPath,
            const char* pressedPath);
    ~OButton() override = default;

    // Attaching measures the caption and fits it into the button, as SetCaption does.
    void SetWindow(OGraphHost* w) override;
    // Replaces the caption; one wider than the button is fitted (FitCaption).
    void SetCaption(const char* text) override;
    const char* GetCaption() override;
    // Shows the look the state bits choose and, while it has the keyboard focus, a focus ring;
    // repaints the button, then notifies.
    void UpdateState() override;
    // Space presses and releases the focused button as Enter does.
    void KeyDown(int code, int px, int py) override;
    void KeyUp(int code, int px, int py) override;
    // A switch or a check box leaves Enter to the window's default button; Space still presses it.
    bool ActsOnEnter() const override { return actsOnEnter; }
    bool actsOnEnter = true;
    // Every change inside the button repaints the whole button; nothing while it is hidden.
    void Invalidate(OGraph* origin, int mode, tagRECT* rect) override;

    // Play (frame) on every look that has more than frame frames.
    void PlayAll(int32_t frame);

    OText* caption = nullptr; // child 3
    // When a look is shown, its clip starts again at frame 0.
    bool restartOnShow = true;

  private:
    // Shows or hides the focus ring (child 4), built at the button's size when first shown.
    void ShowFocusRing(bool shown);
    OBitmap* focusRing = nullptr;
    // Look i (0 normal, 1 hover, 2 pressed) when it is a live clip, else null.
    OClip* Look(int32_t i) const;
    // Stops a look where it stands and hides it.
    void FreezeAndHide(int32_t i) const;
    // A caption wider than the button less a small margin on each side is set in smaller heights,
    // down to two thirds of its own, until it fits, so that a long caption (a translation, say)
    // never spills over the frame. Nothing before the button has a window to measure in, nor for
    // a button sized by its caption.
    void FitCaption();

    // A button without looks is as large as its caption, which is measured only once the button
    // has a window: attaching and every SetCaption size it again.
    void FollowCaptionSize();

    // The caption's own height, taken when the button is attached; 0 before.
    int32_t captionHeight = 0;
    // A button without looks takes its caption's size, which then always fits.
    bool sizedByCaption = false;
};
