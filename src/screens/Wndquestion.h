// OWndQuestion, the modal yes/no question the quit, new-game and clear-scores windows share: red
// lines at the top, an optional picture, "Yes" and "No" at the bottom. Touches the engine window,
// the controls, the clips and the sound.
#pragma once

#include "OWindow.h"

#include <vector>

class OButton;

class OWndQuestion : public OWindow {
  public:
    // Builds the two buttons, the lines and the picture.
    bool Open() override;

    OButton* yesButton = nullptr;
    OButton* noButton = nullptr;

  protected:
    // What a question shows: its lines, the top of the first one and their height, whether
    // CLP\cube.clp stands at (90, 45) under them (only while no line wraps), and whether
    // Enter alone says "Yes" (else "No").
    struct Wording {
        std::vector<const char*> lines;
        int top = 10;
        int lineHeight = 36;
        bool withCube = true;
        bool enterSaysYes = true;
    };

    OWndQuestion(OWindow* parentWindow, const WindowDescription& windowDescription,
                 Wording wording);
    ~OWndQuestion() override = default;

    // What "Yes" does, on the UI thread with this window's lock held, before the window closes.
    virtual void AnswerYes() = 0;

  private:
    Wording wording;
};
