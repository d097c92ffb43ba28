// OWndExit, the modal quit question: "Yes" saves the settings and lets the game window end, "No"
// closes the question. Touches the engine window, the controls, the clips, the settings and the
// finished flag of the window it was opened from.
#pragma once

#include "Wndquestion.h"

class OWndExit : public OWndQuestion {
  public:
    // The opener sets nextWindowWidth and nextWindowHeight (300 x 200) first.
    explicit OWndExit(OWindow* parentWindow);

  protected:
    ~OWndExit() override = default;
    void AnswerYes() override;
};
