// OWndResult, the modal window after a finished game: shows the score (both scores when the
// computer won), asks for a name (pre-filled and selected, so typing replaces it) and appends the
// result to table.dat on "Ok". Touches the engine window, the controls, the
// settings' sound flag, the local date and table.dat.
#pragma once

#include "OWindow.h"

#include <cstdint>
#include <string>

#include "GameLine.h"

class OButton;
class OEdit;
class ResultsSession;

// Who won a Turn Play game, the winner's points first: "You won 731 : 327" or "The computer won
// 666 : 312". The rules decide who won (a draw is the player's); this only words it.
std::string TurnPlayOutcome(bool playerWon, int32_t playerScore, int32_t computerScore);

class OWndResult : public OWindow {
  public:
    // Its opener describes it 400 x 300 outside.
    OWndResult(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Builds the texts, the name field and the two buttons; false without a results session.
    bool Open() override;
    bool Close() override;
    // The buttons' answers: "Ok" (true) records the result and closes; a save that fails is told
    // in the window and the result is kept for the next save. "Cancel" (false) closes, after
    // "Discard this result?" when the result would enter the top ten.
    void Answer(bool ok);
    // A close from the desktop counts as "Cancel".
    void QueryClose(bool& allow) override;

    // Records the result with the name the box holds, unless it is recorded or kept already;
    // true when it reached table.dat.
    bool Record();
    // Whether the result would stand among the ten best of its game type in table.dat.
    bool EntersTopTen() const;

    OButton* okButton = nullptr;
    OButton* cancelButton = nullptr;
    OEdit* nameEdit = nullptr;
    // Set by the opener before Open: the run's results, which keep the name and the results
    // waiting for a save (not owned; it outlives the window), the player's final score, the game
    // type and, in Turn Play, the computer's final score.
    ResultsSession* results = nullptr;
    int32_t score = 0;
    GameType gameType = GameType::Collector;
    int32_t computerScore = 0;
    // In Turn Play, whether the player won or drew, as the rules decided at the end of the game
    // (MoveOutcome::celebrate); the window says so and congratulates only then.
    bool playerWon = true;
    // The score of the best line the solver found for the game's board (-1: none known), and the
    // hints the player used.
    int32_t bestLineScore = -1;
    int32_t hintsUsed = 0;
    // The game's line of play, kept in lines.dat with the recorded result; none when its moves
    // are empty.
    GameLine gameLine;

    // The line of the text block that says why a save failed; empty until one did.
    std::string failureText;
    // The discard question last opened from here; not owned, test it with IsLiveWindow.
    OWindow* discardQuestion = nullptr;

  protected:
    ~OWndResult() override = default;

  private:
    // Closes without asking again.
    void CloseWindow();
    // Shows why the save failed, under the name field.
    void ShowFailure(int error);
    // The result is in table.dat, or waits among the pending results.
    bool recorded = false;
    bool kept = false;
    bool closeAllowed = false;
    bool failureShown = false;
};
