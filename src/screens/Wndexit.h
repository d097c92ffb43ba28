// OWndExit, the modal quit question: "Yes" saves the settings and lets the game window end, "No"
// closes the question. Touches the engine window, the controls, the clips, the settings and the
// finished flag of the window it was opened from.
#pragma once

#include "Wndquestion.h"

class OWndExit : public OWndQuestion {
  public:
    // Its opener describes it 300 x 200 outside.
    OWndExit(OWindow* parentWindow, const WindowSpec& windowSpec);

  protected:
    ~OWndExit() override = default;
    void AnswerYes() override;
};
