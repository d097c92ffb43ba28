// OWndIntro: loading the three logo clips, the slide-in, move-apart and fade-in phases, and the
// key or click that ends the intro early. Touches OWindow, OClip and the platform's posted
// messages.
#include "Wndintro.h"

#include "OClip.h"
#include "OGraph.h"
#include "PlatformWindow.h"

int OWndIntro::fadeLevel = 255;

int OWndIntro::FadeLevel() {
    return fadeLevel;
}

void OWndIntro::SetFadeLevel(int level) {
    fadeLevel = level;
}

namespace {

constexpr int SlideStep = 10;
constexpr int FadeStepSize = 10;
// Phase 2 holds the finished picture until the level passes this value.
constexpr int HoldUntilLevel = -500;

constexpr const char* LogoTopPath = "CLP\\KelLogo1.clp";
constexpr const char* LogoBottomPath = "CLP\\KelLogo2.clp";
constexpr const char* LogoMiddlePath = "CLP\\KelLogo3.clp";

} // namespace

OWndIntro::OWndIntro(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndIntro::Open() {
    const int w = clientWidth;
    const int h = clientHeight;

    logoTop = new OClip();
    logoBottom = new OClip();
    logoMiddle = new OClip();
    if (!logoTop->LoadFile(LogoTopPath) || !logoBottom->LoadFile(LogoBottomPath) ||
        !logoMiddle->LoadFile(LogoMiddlePath)) {
        // None of them belongs to the window yet, so nothing else would free them.
        Release(logoTop);
        Release(logoBottom);
        Release(logoMiddle);
        logoTop = logoBottom = logoMiddle = nullptr;
        createFailed = 2;
        return false;
    }

    // The top half waits beyond the right edge with its bottom on the middle line, the bottom half
    // beyond the left edge with its top on it.
    logoTop->MoveTo(w, h / 2 - logoTop->height, logoTop->z);
    logoBottom->MoveTo(-logoBottom->width, h / 2, logoBottom->z);
    AddGraph(logoTop);
    AddGraph(logoBottom);
    middleAdded = false;

    dragRect = {0, 0, 0, 0};
    phase = 0;
    fps = 25;
    return OWindow::Open();
}

bool OWndIntro::Close() {
    std::lock_guard guard(lock);
    // The middle logo joins the window only in the last phase; before that it is still ours.
    if (!middleAdded && IsLive(logoMiddle)) Release(logoMiddle);
    logoTop = logoBottom = logoMiddle = nullptr;
    middleAdded = false;
    return OWindow::Close();
}

void OWndIntro::FadeStep() {
    fadeLevel -= FadeStepSize;
    if (fadeLevel > 0) {
        if (IsLive(logoTop)) logoTop->SetAlpha(fadeLevel);
        if (IsLive(logoBottom)) logoBottom->SetAlpha(fadeLevel);
    }
}

void OWndIntro::Tick(uint32_t now) {
    const int w = clientWidth;
    const int h = clientHeight;
    const bool logosLive = IsLive(logoTop) && IsLive(logoBottom) && IsLive(logoMiddle);

    if (phase == 0 && logosLive) {
        FadeStep();
        // A half whose centre would reach or cross the middle line is placed centred instead.
        bool topArrived = false;
        if ((2 * (logoTop->x - SlideStep) + logoTop->width) / 2 > w / 2) {
            logoTop->MoveBy(-SlideStep, 0, 0);
        } else {
            logoTop->MoveTo((w - logoTop->width) / 2, logoTop->y, logoTop->z);
            topArrived = true;
        }
        bool bottomArrived = false;
        if ((2 * (logoBottom->x + SlideStep) + logoBottom->width) / 2 < w / 2) {
            logoBottom->MoveBy(SlideStep, 0, 0);
        } else {
            logoBottom->MoveTo((w - logoBottom->width) / 2, logoBottom->y, logoBottom->z);
            bottomArrived = true;
        }
        if (topArrived && bottomArrived) phase = 1;
    }

    if (phase == 1 && logosLive) {
        FadeStep();
        bool topDone = false;
        if (logoTop->y - SlideStep >= 0) {
            logoTop->MoveBy(0, -SlideStep, 0);
        } else {
            topDone = true;
        }
        bool bottomDone = false;
        if (logoBottom->y + SlideStep + logoBottom->height <= h) {
            logoBottom->MoveBy(0, SlideStep, 0);
        } else {
            bottomDone = true;
        }
        if (topDone && bottomDone) {
            // The middle picture is centred in the gap the halves left.
            logoMiddle->MoveTo((w - logoMiddle->width) / 2,
                               (logoTop->y + logoTop->height + logoBottom->y - logoMiddle->height) /
                                   2,
                               logoMiddle->z);
            AddGraph(logoMiddle);
            middleAdded = true;
            logoMiddle->SetAlpha(fadeLevel);
            fadeLevel = 255;
            phase = 2;
        }
    }

    if (phase == 2) {
        if (fadeLevel < HoldUntilLevel && !finished) Finish();
        fadeLevel -= FadeStepSize;
        if (fadeLevel > 0 && IsLive(logoMiddle)) logoMiddle->SetAlpha(fadeLevel);
    }

    OWindow::Tick(now);
}

void OWndIntro::KeyDown(int code, int, int) {
    if (code == ButtonLeft || code == ButtonRight || code == ButtonMiddle) {
        buttonsHeld |= code;
        return;
    }
    Finish();
}

void OWndIntro::KeyUp(int code, int, int) {
    if ((buttonsHeld & code) == 0) return;
    buttonsHeld &= ~code;
    Finish();
}

void OWndIntro::Finish() {
    finished = true;
    // The start-up loop checks finished after each message; this one makes sure it runs again.
    if (systemWindow != 0) PlatformWindow::Post(systemWindow, PlatformMouseMove, 0, 0);
}
