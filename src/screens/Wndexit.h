// OWndExit, the modal quit question: "Yes" saves the settings and lets the game window end, "No"
// closes the question. Touches the engine window, the controls, the clips, the settings and the
// finished flag of the window it was opened from.
#pragma once

#include "Wndquestion.h"

class ResultsSession;

class OWndExit : public OWndQuestion {
  public:
    // Its opener describes it 300 x 200 outside.
    OWndExit(OWindow* parentWindow, const WindowDescription& windowDescription);

    // The run's results, whose waiting ones "Yes" saves; set by the opener before Open (not
    // owned; it outlives the window).
    ResultsSession* results = nullptr;

  protected:
    ~OWndExit() override = default;
    void AnswerYes() override;
};
