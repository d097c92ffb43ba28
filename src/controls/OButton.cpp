// OButton: look selection from the state bits, the caption, and whole-button repaints. Touches
// OControl, OClip, OText and OWindow.
#include "OButton.h"

#include "OText.h"

#include <strings.h>

namespace {

// "DEFAULT" in any letter case names the built-in look instead of a file.
const char* LookPath(const char* path, int32_t look) {
    if (path != nullptr && strcasecmp(path, "DEFAULT") == 0) return DefaultButtonLooks[look];
    return path;
}

} // namespace

OButton::OButton(const char* captionText, const char* normalPath, const char* hoverPath,
                 const char* pressedPath, const char*) {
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

    if (width == 0 && height == 0) SetSize(caption->width, caption->height, caption->depth);
    caption->Realign();
    UpdateState();
}

void OButton::SetCaption(const char* text) {
    if (!IsLive(caption)) return;
    caption->SetText(text);
    // An empty caption has no area, so its own report only erases: draw the whole button again.
    Invalidate(this, InvalidateDraw, nullptr);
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

void OButton::UpdateState() {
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
