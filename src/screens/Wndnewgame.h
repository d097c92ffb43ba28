// OWndNewGame, the modal question "Start a new game?" asked before a game in progress is given up:
// "Yes" calls the opener back, "No" only closes. Touches the engine window, the controls and the
// clips.
#pragma once

#include "Wndquestion.h"

#include <functional>

class OWndNewGame : public OWndQuestion {
  public:
    // Its opener describes it 300 x 200 outside.
    OWndNewGame(OWindow* parentWindow, const WindowDescription& windowDescription);

    // What "Yes" asks of the opener; runs on the UI thread with this window's lock held, so it
    // must not take the opener's lock itself (post the work to the opener instead).
    std::function<void()> onYes;

  protected:
    ~OWndNewGame() override = default;
    void AnswerYes() override;
};
