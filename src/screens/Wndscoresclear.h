// OWndScoresClear, the modal question "All records will be deleted!" over the scores window:
// "Yes" empties table.dat and tells the opener, which empties its rows. Touches the engine window,
// the controls, table.dat and the sound.
#pragma once

#include "GameType.h"
#include "Wndquestion.h"

#include <functional>
#include <string>

class OWndScoresClear : public OWndQuestion {
  public:
    // Its opener describes it 330 x 200 outside.
    OWndScoresClear(OWindow* parentWindow, const WindowDescription& windowDescription);

    // The scores window's game type; the clearing removes the results of every type.
    GameType gameType = GameType::Collector;
    // Set by the opener: called after table.dat was emptied, on the UI thread with this window's
    // lock held; the scores window posts the emptying of its rows to itself.
    std::function<void()> onCleared;

  protected:
    ~OWndScoresClear() override = default;
    void AnswerYes() override;
};
