// OWndExit, the modal quit question: "Yes" saves the settings and lets the game window end, "No"
// closes the question. Touches the engine window, the controls, the clips, the settings and the
// finished flag of the window it was opened from.
#pragma once

#include "OWindow.h"

class OButton;

class OWndExit : public OWindow {
  public:
    // The opener sets nextWindowWidth and nextWindowHeight (300 x 200) first.
    explicit OWndExit(OWindow* parentWindow);

    // Builds the two buttons, the question and its picture.
    bool Open() override;
    // Reacts to the two buttons; nothing reaches the parent.
    void Notify(OGraph* sender, int code) override;

    OButton* yesButton = nullptr;
    OButton* noButton = nullptr;

  protected:
    ~OWndExit() override = default;
};
