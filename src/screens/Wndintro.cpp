// OWndIntro: loading the three logo clips, the slide-in, move-apart and fade-in phases, and the
// key or click that ends the intro early. Touches OWindow, OClip and the platform's posted
// messages.
#include "Wndintro.h"

#include "OClip.h"
#include "OGraph.h"
#include "PlatformWindow.h"
#include "Settings.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int SlideStep = 10;
constexpr int FadeStepSize = 10;
// Phase 2 holds the finished picture until the level passes this value.
constexpr int HoldUntilLevel = -500;

constexpr const char* LogoTopPath = "CLP\\KelLogo1.clp";
constexpr const char* LogoBottomPath = "CLP\\KelLogo2.clp";
constexpr const char* LogoMiddlePath = "CLP\\KelLogo3.clp";

} // namespace

OWndIntro::OWndIntro(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {}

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

void OWndIntro::Step(Pose& p) const {
    const int w = clientWidth;
    const int h = clientHeight;
    const bool logosLive = IsLive(logoTop) && IsLive(logoBottom) && IsLive(logoMiddle);
    // The halves' fade: the level drops by one step and reaches them while it is positive.
    const auto fadeHalves = [&p] {
        p.level -= FadeStepSize;
        if (p.level > 0) {
            p.halvesAlpha = p.level;
            p.halvesFaded = true;
        }
    };

    if (p.phase == 0 && logosLive) {
        fadeHalves();
        // A half whose centre would reach or cross the middle line is placed centred instead.
        bool topArrived = false;
        if ((2 * (p.topX - SlideStep) + logoTop->width) / 2 > w / 2) {
            p.topX -= SlideStep;
        } else {
            p.topX = (w - logoTop->width) / 2;
            topArrived = true;
        }
        bool bottomArrived = false;
        if ((2 * (p.bottomX + SlideStep) + logoBottom->width) / 2 < w / 2) {
            p.bottomX += SlideStep;
        } else {
            p.bottomX = (w - logoBottom->width) / 2;
            bottomArrived = true;
        }
        if (topArrived && bottomArrived) p.phase = 1;
    }

    if (p.phase == 1 && logosLive) {
        fadeHalves();
        bool topDone = false;
        if (p.topY - SlideStep >= 0) {
            p.topY -= SlideStep;
        } else {
            topDone = true;
        }
        bool bottomDone = false;
        if (p.bottomY + SlideStep + logoBottom->height <= h) {
            p.bottomY += SlideStep;
        } else {
            bottomDone = true;
        }
        if (topDone && bottomDone) {
            // The middle picture is centred in the gap the halves left.
            p.middleX = (w - logoMiddle->width) / 2;
            p.middleY = (p.topY + logoTop->height + p.bottomY - logoMiddle->height) / 2;
            p.middleShown = true;
            p.middleAlpha = p.level;
            p.level = 255;
            p.phase = 2;
        }
    }

    if (p.phase == 2) {
        if (p.level < HoldUntilLevel) p.finishes = true;
        p.level -= FadeStepSize;
        if (p.level > 0) p.middleAlpha = p.level;
    }
}

int OWndIntro::StepsToFinish(Pose from) const {
    int steps = 0;
    // The level falls by one step each time and the intro ends once it is below the hold level,
    // so this ends within a few hundred steps from any start.
    while (!from.finishes && steps < 100000) {
        Step(from);
        ++steps;
    }
    return steps;
}

namespace {

int Between(int from, int to, double fraction) {
    return from + static_cast<int>(std::lround((to - from) * fraction));
}

} // namespace

void OWndIntro::Show(const Pose& from, const Pose& to, double fraction) {
    if (IsLive(logoTop)) {
        const int x = Between(from.topX, to.topX, fraction);
        const int y = Between(from.topY, to.topY, fraction);
        if (x != logoTop->x || y != logoTop->y) logoTop->MoveTo(x, y, logoTop->z);
    }
    if (IsLive(logoBottom)) {
        const int x = Between(from.bottomX, to.bottomX, fraction);
        const int y = Between(from.bottomY, to.bottomY, fraction);
        if (x != logoBottom->x || y != logoBottom->y) logoBottom->MoveTo(x, y, logoBottom->z);
    }
    if (from.halvesFaded) {
        const int alpha = Between(from.halvesAlpha, to.halvesAlpha, fraction);
        if (alpha != shownHalvesAlpha) {
            if (IsLive(logoTop)) logoTop->SetAlpha(alpha);
            if (IsLive(logoBottom)) logoBottom->SetAlpha(alpha);
            shownHalvesAlpha = alpha;
        }
    }
    if (from.middleShown && middleAdded && IsLive(logoMiddle)) {
        const int alpha = Between(from.middleAlpha, to.middleAlpha, fraction);
        if (alpha != shownMiddleAlpha) {
            logoMiddle->SetAlpha(alpha);
            shownMiddleAlpha = alpha;
        }
    }
}

void OWndIntro::Tick(uint32_t now) {
    std::lock_guard guard(lock);
    if (!started) {
        // The intro's clock starts with its first frame, from wherever the logos stand.
        started = true;
        startTime = now;
        stepsRun = 0;
        pose = {};
        if (IsLive(logoTop)) {
            pose.topX = logoTop->x;
            pose.topY = logoTop->y;
        }
        if (IsLive(logoBottom)) {
            pose.bottomX = logoBottom->x;
            pose.bottomY = logoBottom->y;
        }
        pose.middleShown = middleAdded;
        pose.level = fadeLevel;
        pose.phase = phase;
    }
    const uint32_t elapsed = now - startTime;
    // The step k (counted from 1) has its moment (k - 1) * StepMs after the first frame.
    int due = static_cast<int>(elapsed / StepMs) + 1;
    const int finishStep = stepsRun + StepsToFinish(pose);
    // Without animations every step but the last is taken at once: the final picture stands
    // until the moment the intro would have ended.
    if (!animationsOn) due = std::max(due, finishStep - 1);
    const bool caughtUp = due == static_cast<int>(elapsed / StepMs) + 1;

    while (stepsRun < due && !finished) {
        Step(pose);
        ++stepsRun;
        if (pose.middleShown && !middleAdded && IsLive(logoMiddle)) {
            logoMiddle->MoveTo(pose.middleX, pose.middleY, logoMiddle->z);
            AddGraph(logoMiddle);
            middleAdded = true;
            logoMiddle->SetAlpha(pose.middleAlpha);
            shownMiddleAlpha = pose.middleAlpha;
        }
        if (pose.finishes) Finish();
    }
    phase = pose.phase;
    fadeLevel = pose.level;

    Pose next = pose;
    if (!finished) Step(next);
    const double fraction =
        animationsOn && caughtUp ? static_cast<double>(elapsed % StepMs) / StepMs : 0.0;
    Show(pose, finished ? pose : next, fraction);

    // Once nothing moves or fades any more, the frame thread sleeps until the closing step.
    const bool moving =
        animationsOn &&
        (next.topX != pose.topX || next.topY != pose.topY || next.bottomX != pose.bottomX ||
         next.bottomY != pose.bottomY || next.halvesAlpha != pose.halvesAlpha ||
         next.middleAlpha != pose.middleAlpha || next.middleShown != pose.middleShown);
    holding = !finished && !moving;
    if (holding) WakeAt(startTime + static_cast<uint32_t>(finishStep - 1) * StepMs);

    OWindow::Tick(now);
}

bool OWndIntro::AnimatesByTime() {
    std::lock_guard guard(lock);
    return !finished && !holding;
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
