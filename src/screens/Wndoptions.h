// OWndOptions, the modal options window: sound on or off and the board skin, each skin shown as a
// row of its five square colours with a check box. Touches the engine window, the controls, the
// clips, the settings and the game window it was opened from.
#pragma once

#include "OWindow.h"

#include <vector>

class OButton;

// The highest skin number offered; the window lists skins 0 ... maxSkin.
constexpr int maxSkin = 6;

class OWndOptions : public OWindow {
  public:
    // The opener sets nextWindowWidth and nextWindowHeight (300 x 470) first.
    explicit OWndOptions(OWindow* parentWindow);

    // Remembers the settings, builds the buttons, the heading, the sound button and the skin rows.
    bool Open() override;
    // "Ok" rebuilds the parent's board with the chosen skin, "Cancel" restores both settings, the
    // sound button and the check boxes change the settings at once. Nothing reaches the parent.
    void Notify(OGraph* sender, int code) override;

    OButton* okButton = nullptr;
    OButton* cancelButton = nullptr;
    OButton* soundButton = nullptr;
    // One check box per skin, index = skin number.
    std::vector<OButton*> skinBoxes;
    // The settings when the window was opened, for "Cancel".
    bool savedSoundOn = true;
    int savedSkin = 0;

  protected:
    ~OWndOptions() override = default;
};
