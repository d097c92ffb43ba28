// OWndIntro, the first window of the program: two halves of the maker's logo slide in, meet,
// move apart and a third picture fades in between them; then the window reports that it is done.
// The motion follows elapsed time, drawn at the display's rate. Touches OWindow, OClip and the
// animation setting.
#pragma once

#include "OWindow.h"

#include <cstdint>

class OClip;

class OWndIntro : public OWindow {
  public:
    OWndIntro(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Loads the three logo clips; false with createFailed = 2 when one cannot be read.
    bool Open() override;
    bool Close() override;
    // Moves the logos to where the time since the first frame puts them.
    void Tick(uint32_t now) override;
    // True while the logos move or fade; the held picture only waits for its end.
    bool AnimatesByTime() override;
    // Any key ends the intro at once; a mouse button ends it when it is let go, so that the
    // release never goes missing with this window and the game window gets its first click.
    void KeyDown(int code, int x, int y) override;
    void KeyUp(int code, int x, int y) override;

    // The blend level of the intro's fades (the weight of what lies underneath: 255 nearly
    // invisible, small values nearly opaque); 255 when the intro is built, and not reset by Open.
    int FadeLevel() const { return fadeLevel; }
    void SetFadeLevel(int level) { fadeLevel = level; }

    OClip* logoTop = nullptr;
    OClip* logoBottom = nullptr;
    OClip* logoMiddle = nullptr;
    // 0 sliding in, 1 moving apart, 2 fading in and holding.
    int phase = 0;
    // The mouse buttons pressed on the intro and not yet let go.
    int buttonsHeld = 0;

    // The intro's steps are 40 ms apart (25 a second); the frames between them are interpolated.
    static constexpr uint32_t StepMs = 40;

    // Where the logos stand and how they are blended after a whole number of steps.
    struct Pose {
        int topX = 0, topY = 0, bottomX = 0, bottomY = 0;
        int middleX = 0, middleY = 0;
        int halvesAlpha = 0, middleAlpha = 0;
        bool halvesFaded = false; // a level has been set on the halves
        bool middleShown = false;
        int level = 0; // fadeLevel after these steps
        int phase = 0;
        bool finishes = false; // the step that ends the intro
    };

  protected:
    ~OWndIntro() override = default;

  private:
    // Sets finished and posts the wake-up mouse move so that the message loop runs once more.
    void Finish();
    // One step of the three phases on a pose, 40 ms of the intro.
    void Step(Pose& pose) const;
    // Shows the pose `from` moved `fraction` (0 ... 1) of the way to `to`.
    void Show(const Pose& from, const Pose& to, double fraction);
    // The steps from `pose` until the one that ends the intro, that one included.
    int StepsToFinish(Pose from) const;
    // Whether logoMiddle has been handed to the window, which then owns it.
    bool middleAdded = false;
    // The first frame's time, and the steps whose moment has come since.
    bool started = false;
    uint32_t startTime = 0;
    int stepsRun = 0;
    Pose pose;
    // Nothing moves any more (the held picture, or every frame without animations): the frame
    // thread sleeps until the step that ends the intro.
    bool holding = false;
    // The blend levels last handed to the logos, so that an unchanged level is not set again.
    int shownHalvesAlpha = -1;
    int shownMiddleAlpha = -1;
    // Written on the UI thread and on the intro's frame thread under the window lock.
    int fadeLevel = 255;
};
