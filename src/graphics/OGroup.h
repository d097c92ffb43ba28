// OGroup, a clip whose children are all shown at once; the base of the controls. Touches OClip,
// OGraph and the window only.
#pragma once

#include "OClip.h"

class OGroup : public OClip {
  public:
    OGroup() = default;
    ~OGroup() override = default;

    OGraph* Clone() override;
    // Attaches the group and every child to the window; frames and visibility stay as they are.
    void SetWindow(OGraphHost* w) override;
    // Ticks every child at the group's frame rate.
    void Tick(uint32_t now) override;
    // Whether any child still animates.
    bool IsAnimating() const override;
    // Draws every visible child in child order, each with its own copy of the rectangle.
    void Draw(tagRECT* rect) override;
    // Reports every visible child; the children keep their own visible flags.
    void SetVisible(bool value) override;
};
