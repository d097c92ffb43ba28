// OWndScoresClear, the modal question "All records will be deleted!" over the scores window:
// "Yes" empties table.dat and the scores window's rows. Touches the engine window, the controls,
// table.dat and the sound.
#pragma once

#include "OWindow.h"

#include <string>

class OButton;
class OWndScores;

class OWndScoresClear : public OWindow {
  public:
    // The opener sets nextWindowWidth and nextWindowHeight (330 x 200) first.
    explicit OWndScoresClear(OWndScores* scoresWindow);

    bool Open() override;
    bool Close() override;
    void Notify(OGraph* sender, int code) override;

    OButton* yesButton = nullptr;
    OButton* noButton = nullptr;
    // The scores window's game type; the clearing removes the results of every type.
    std::string typeText;

  protected:
    ~OWndScoresClear() override = default;

  private:
    // The window that opened this one and whose rows a confirmed clear empties; not owned.
    OWndScores* scores = nullptr;
};
