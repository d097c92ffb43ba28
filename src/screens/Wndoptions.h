// OWndOptions, the modal options window: sound on or off, animations on or off and the board
// skin, each skin shown as a row of its five square colours with a check box. Touches the engine
// window, the controls, the clips and the settings; what "Ok" asks of the opener is a callback the
// opener sets.
#pragma once

#include "OWindow.h"

#include <functional>
#include <vector>

class OButton;

class OWndOptions : public OWindow {
  public:
    // Its opener describes it 300 x 490 outside.
    OWndOptions(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Remembers the settings, builds the buttons, the heading, the sound button and the skin rows.
    bool Open() override;
    // A click on one of the seven check boxes ticks it and chooses its skin at once. The buttons
    // act through their onClick: "Ok" saves the animation setting and calls onApply, "Cancel"
    // restores the settings, the sound and animation switches flip theirs. The boxes make no
    // hover sound.
    void Notify(OGraph* sender, int code) override;
    // Up and Down move the focus between the skin boxes; every other key as in any window.
    void KeyDown(int code, int x, int y) override;
    // A close from the desktop counts as "Cancel".
    void QueryClose(bool& allow) override;

    // Set by the opener: shows the chosen skin (the game window rebuilds its board). Called on the
    // UI thread with this window's lock held, so an opener that needs its own lock posts the work
    // (OWindow::PostTask) rather than taking it here.
    std::function<void()> onApply;

    OButton* okButton = nullptr;
    OButton* cancelButton = nullptr;
    OButton* soundButton = nullptr;
    // "Animations On" or "Animations Off", between the skin rows and the two buttons.
    OButton* animationButton = nullptr;
    // One check box per skin, index = skin number.
    std::vector<OButton*> skinBoxes;
    // The settings when the window was opened, for "Cancel".
    bool savedSoundOn = true;
    int savedSkin = 0;
    bool savedAnimationsOn = true;

  protected:
    ~OWndOptions() override = default;

  private:
    void RestoreSettings();
};
