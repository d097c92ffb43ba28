// OWndIntro, the first window of the program: two halves of the maker's logo slide in, meet,
// move apart and a third picture fades in between them; then the window reports that it is done.
// Touches OWindow and OClip only.
#pragma once

#include "OWindow.h"

#include <cstdint>

class OClip;

class OWndIntro : public OWindow {
  public:
    explicit OWndIntro(OWindow* parentWindow);

    // Loads the three logo clips; false with createFailed = 2 when one cannot be read.
    bool Open() override;
    bool Close() override;
    void Tick(uint32_t now) override;
    // Any key ends the intro at once; a mouse button ends it when it is let go, so that the
    // release never goes missing with this window and the game window gets its first click.
    void KeyDown(int code, int x, int y) override;
    void KeyUp(int code, int x, int y) override;

    // The blend level of the intros' fades (the weight of what lies underneath: 255 nearly
    // invisible, small values nearly opaque). One for the process, 255 at start and never reset by
    // a new intro, so a second intro goes on from where the first one left the fade.
    static int FadeLevel();
    static void SetFadeLevel(int level);

    OClip* logoTop = nullptr;
    OClip* logoBottom = nullptr;
    OClip* logoMiddle = nullptr;
    // 0 sliding in, 1 moving apart, 2 fading in and holding.
    int phase = 0;
    // The mouse buttons pressed on the intro and not yet let go.
    int buttonsHeld = 0;

  protected:
    ~OWndIntro() override = default;

  private:
    // Sets finished and posts the wake-up mouse move so that the message loop runs once more.
    void Finish();
    // Lowers the fade level by one step and applies it to the two halves while it is positive.
    void FadeStep();
    // Whether logoMiddle has been handed to the window, which then owns it.
    bool middleAdded = false;
    // Written on the UI thread and on the intro's frame thread under its lock, one intro at a time.
    static int fadeLevel;
};
