// OGroup: a clip that shows all its children at once. Touches OClip, OGraph and the window only.
#include "OGroup.h"

OGraph* OGroup::Clone() {
    auto* clone = new OGroup;
    clone->LinkClip(this);
    return clone;
}

void OGroup::SetWindow(OGraphHost* w) {
    if ((state & Dying) || w == window) return;
    OGraph::SetWindow(w);
    const std::vector<OGraph*> list = children;
    for (OGraph* child : list)
        if (IsLive(child)) child->SetWindow(w);
}

void OGroup::Tick(uint32_t now) {
    if (children.empty()) return;
    if (PeriodElapsed(now)) {
        lastFrameTime = now;
        // A child may release itself while ticking, so the walk goes over a copy.
        const std::vector<OGraph*> list = children;
        for (OGraph* child : list)
            if (IsLive(child)) child->Tick(now);
    }
}

bool OGroup::IsAnimating() const {
    if (children.empty() || frameRate <= 0) return false;
    for (const OGraph* child : children)
        if (IsLive(child) && child->IsAnimating()) return true;
    return false;
}

void OGroup::Draw(tagRECT* rect) {
    if (children.empty()) return;
    for (OGraph* child : children) {
        if (!IsLive(child) || !child->visible) continue;
        if (rect == nullptr) {
            child->Draw(nullptr);
            continue;
        }
        tagRECT own = *rect;
        child->Draw(&own);
    }
}

void OGroup::SetVisible(bool value) {
    if (value == visible) return;
    if (!visible) visible = value;
    for (OGraph* child : children) {
        if (!IsLive(child) || !child->visible) continue;
        tagRECT rect = child->OwnRect();
        Invalidate(child, value ? InvalidateDraw : InvalidateErase, &rect);
    }
    visible = value;
}
