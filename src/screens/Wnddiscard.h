// OWndDiscard, the modal question "Discard this result?" asked before a result that would enter
// the top ten is thrown away: "Yes" calls the opener back, "No" (the default) only closes.
// Touches the engine window and the controls.
#pragma once

#include "Wndquestion.h"

#include <functional>

class OWndDiscard : public OWndQuestion {
  public:
    // Its opener describes it 300 x 200 outside.
    OWndDiscard(OWindow* parentWindow, const WindowDescription& windowDescription);

    // What "Yes" asks of the opener; runs on the UI thread with this window's lock held, so it
    // must not take the opener's lock itself (post the work to the opener instead).
    std::function<void()> onYes;

  protected:
    ~OWndDiscard() override = default;
    void AnswerYes() override;
};
