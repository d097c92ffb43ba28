// OWndResult, the modal window after a finished game: shows the score (both scores when the
// computer won), asks for a name (pre-filled and selected, so typing replaces it) and appends the
// result to table.dat on "Ok". Touches the engine window, the controls, the
// settings' sound flag, the local date and table.dat.
#pragma once

#include "OWindow.h"

#include <cstdint>
#include <string>

#include "GameLine.h"
#include "TScoresTableRec.h"

class OButton;
class OEdit;

// The name the result window last pre-filled or confirmed; empty at start-up. UI thread only.
extern std::string LastPlayerName;

// The result the result window recorded last in this run, which the scores window highlights.
struct RecordedResult {
    bool recorded = false;
    int32_t score = 0;
    TScoresTableRec record;
};
extern RecordedResult LastRecordedResult;

class OWndResult : public OWindow {
  public:
    // The opener sets nextWindowWidth and nextWindowHeight (400 x 300) first.
    explicit OWndResult(OWindow* parentWindow);

    // Builds the texts, the name field and the two buttons.
    bool Open() override;
    // "Ok" records the result and closes, "Cancel" closes; nothing reaches the parent.
    void Notify(OGraph* sender, int code) override;

    OButton* okButton = nullptr;
    OButton* cancelButton = nullptr;
    OEdit* nameEdit = nullptr;
    // Set by the opener before Open: the player's final score, the game type 1 ... 3 and, in
    // Turn Play, the computer's final score.
    int32_t score = 0;
    int32_t gameType = 1;
    int32_t computerScore = 0;
    // The game's line of play, kept in lines.dat with the recorded result; none when its moves
    // are empty.
    GameLine gameLine;

  protected:
    ~OWndResult() override = default;
};
