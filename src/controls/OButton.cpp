// OButton: look selection from the state bits, the caption, and whole-button repaints. Touches
// OControl, OClip, OText and OWindow.
#include "OButton.h"

#include "Blit.h"
#include "OBitmap.h"
#include "OGraphHost.h"
#include "OText.h"

#include <algorithm>
#include <string>

#include <strings.h>

namespace {

// "DEFAULT" in any letter case names the built-in look instead of a file.
const char* LookPath(const char* path, int32_t look) {
    if (path != nullptr && strcasecmp(path, "DEFAULT") == 0) return DefaultButtonLooks[look];
    return path;
}

} // namespace

OButton::OButton(const char* captionText, const char* normalPath, const char* hoverPath,
                 const char* pressedPath) {
    const char* paths[3] = {normalPath, hoverPath, pressedPath};
    for (int32_t i = 0; i < 3; ++i) {
        auto* look = new OClip();
        if (paths[i] != nullptr) look->LoadFile(LookPath(paths[i], i));
        // Added whether or not it loaded, so that the children keep their indices.
        AddChild(look);
    }
    if (OClip* normal = Look(ButtonNormalLook)) normal->SetVisible(true);

    // The button is as large as its looks; the caption does not enlarge it.
    SaveGeometry();
    caption = new OText(captionText);
    caption->align |= AlignLeft | AlignRight | AlignTop | AlignBottom;
    caption->style.height = 36;
    caption->style.weight = 400;
    AddChild(caption);
    caption->SetVisible(true);
    RestoreGeometry();

    if (width == 0 && height == 0) {
        SetSize(caption->width, caption->height, caption->depth);
        sizedByCaption = true;
    }
    caption->Realign();
    UpdateState();
}

void OButton::SetWindow(OGraphHost* w) {
    OControl::SetWindow(w);
    if (!IsLive(caption) || w == nullptr) return;
    captionHeight = caption->style.height;
    FitCaption();
    FollowCaptionSize();
}

void OButton::SetCaption(const char* text) {
    if (!IsLive(caption)) return;
    if (captionHeight > 0) caption->style.height = captionHeight;
    caption->SetText(text);
    FitCaption();
    FollowCaptionSize();
    // An empty caption has no area, so its own report only erases: draw the whole button again.
    Invalidate(this, InvalidateDraw, nullptr);
}

void OButton::FollowCaptionSize() {
    if (!sizedByCaption || !IsLive(caption) || window == nullptr) return;
    // An empty caption is one cell high but has no area: its button keeps none either.
    const int32_t w = caption->width;
    const int32_t h = w > 0 ? caption->height : 0;
    if (width == w && height == h) return;
    SetSize(w, h, caption->depth);
    caption->Realign();
}

void OButton::FitCaption() {
    constexpr int32_t margin = 2;
    if (sizedByCaption || !IsLive(caption) || window == nullptr || width <= 2 * margin ||
        captionHeight <= 0)
        return;
    const int32_t smallest = captionHeight * 2 / 3;
    if (caption->measuredWidth <= width - 2 * margin) return;
    const std::string text = caption->chars;
    while (caption->measuredWidth > width - 2 * margin && caption->style.height > smallest) {
        caption->style.height -= 1;
        caption->SetText(text.c_str());
    }
    caption->Realign();
}

const char* OButton::GetCaption() {
    return IsLive(caption) ? caption->GetText() : nullptr;
}

OClip* OButton::Look(int32_t i) const {
    OGraph* child = ChildAt(i);
    return child != nullptr ? dynamic_cast<OClip*>(child) : nullptr;
}

void OButton::FreezeAndHide(int32_t i) const {
    OGraph* child = ChildAt(i);
    if (child == nullptr) return;
    if (auto* clip = dynamic_cast<OClip*>(child)) clip->Stop(clip->nextFrame);
    child->SetVisible(false);
}

void OButton::KeyDown(int code, int px, int py) {
    // Space presses the focused button as Enter does; a held key's repeats change nothing.
    if (code == KeySpace) {
        if (window != nullptr && (window->KeyModifiers() & (ModifierControl | ModifierAlt)) != 0)
            return;
        controlState |= EnterDown;
        UpdateState();
        return;
    }
    OControl::KeyDown(code, px, py);
}

void OButton::KeyUp(int code, int px, int py) {
    OControl::KeyUp(code == KeySpace ? KeyEnter : code, px, py);
}

void OButton::ShowFocusRing(bool shown) {
    if (shown && !IsLive(focusRing) && width > 8 && height > 8) {
        // A white ring with dark edges, 3 pixels inside the button's border: it reads on dark and
        // light faces alike and leaves the caption clear.
        focusRing = new OBitmap();
        focusRing->CreateBlank(width, height);
        const auto stride = static_cast<int>(ImageStride(width, 24));
        for (int y = 0; y < height; ++y) {
            uint8_t* row = focusRing->pixels + static_cast<size_t>(y) * stride;
            for (int x = 0; x < width; ++x) {
                const int edge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y));
                const uint8_t value =
                    edge == 3 || edge == 6 ? 1 : (edge == 4 || edge == 5 ? 255 : 0);
                row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = value;
            }
        }
        // Black (0) is the clear inside and outside; the dark lines are 0x010101.
        focusRing->colourKey = 0;
        SaveGeometry();
        AddChild(focusRing);
        RestoreGeometry();
    }
    if (IsLive(focusRing)) focusRing->SetVisible(shown);
}

void OButton::UpdateState() {
    // The ring shows where the keyboard focus is, apart from the pointer's hover look.
    ShowFocusRing((controlState & Focused) != 0 && focusable);
    int32_t chosen = ButtonNormalLook;
    if (((controlState & Pressed) && (controlState & Hover)) || (controlState & EnterDown)) {
        chosen = ButtonPressedLook;
    } else if (((controlState & Hover) && !(controlState & Pressed)) || (controlState & Focused)) {
        chosen = ButtonHoverLook;
    }

    // A look without frames is never shown: the button keeps the look it has.
    OGraph* shown = ChildAt(chosen);
    OClip* shownClip = Look(chosen);
    if (shown != nullptr && !(shownClip != nullptr && shownClip->frameCount == 0)) {
        if (chosen == ButtonNormalLook) {
            FreezeAndHide(ButtonPressedLook);
            FreezeAndHide(ButtonHoverLook);
        } else {
            FreezeAndHide(chosen == ButtonPressedLook ? ButtonHoverLook : ButtonPressedLook);
            FreezeAndHide(ButtonNormalLook);
        }
        if (shownClip != nullptr && restartOnShow) shownClip->Play(0);
        shown->SetVisible(true);
    }

    Invalidate(this, InvalidateDraw, nullptr);
    OControl::UpdateState();
}

void OButton::Invalidate(OGraph*, int mode, tagRECT*) {
    if (!visible) return;
    OGraph::Invalidate(this, mode, nullptr);
}

void OButton::PlayAll(int32_t frame) {
    for (OGraph* child : children) {
        if (!IsLive(child)) continue;
        auto* clip = dynamic_cast<OClip*>(child);
        if (clip != nullptr && clip->frameCount > frame) clip->Play(frame);
    }
}
