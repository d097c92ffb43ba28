// ResultsSession, the results of one run of the game: the name the result window last pre-filled
// or confirmed, the result recorded last (which the scores window highlights), the results whose
// save failed and wait for the next one, and the result window open now. The start-up sequence
// owns it and hands it to the game window, which passes it to the dialogs that need it.
#pragma once

#include "GameLine.h"
#include "TScoresTableRec.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class OWndResult;

// The result recorded last in this run.
struct RecordedResult {
    bool recorded = false;
    int32_t score = 0;
    TScoresTableRec record;
    // The computer's final score of a Turn Play game (which the table does not keep), and whether
    // the player won it.
    int32_t computerScore = 0;
    bool playerWon = true;
};

// A result on its way to table.dat: its score and record, and its line of play.
struct PendingResult {
    std::int32_t score = 0;
    TScoresTableRec record;
    GameLine gameLine;
    int32_t computerScore = 0;
    bool playerWon = true;
};

// Every operation runs on the UI thread.
class ResultsSession {
  public:
    // The name the result window last pre-filled or confirmed; empty at start-up.
    const std::string& PlayerName() const { return playerName; }
    void SetPlayerName(std::string name) { playerName = std::move(name); }

    const RecordedResult& LastRecorded() const { return lastRecorded; }
    // Notes a result as recorded without saving it, as a save does.
    void NoteRecorded(const RecordedResult& result) { lastRecorded = result; }

    // Adds a finished game's result to those waiting for a save. With again, the result kept
    // last after a failed save comes back (with the name the box holds now) and replaces it.
    void Keep(PendingResult result, bool again);
    // Saves every waiting result, in the order they were made, with their lines of play; true when
    // none is left. On failure errno says why and the results keep waiting.
    bool SavePending();
    std::size_t PendingCount() const { return pending.size(); }

    // The result window open now, which an end of the game records; Forget clears it when it is
    // that window.
    void Show(OWndResult* window) { shown = window; }
    void Forget(const OWndResult* window);
    // What the game does before it ends without the quit question (an end signal, a logout): the
    // result window still open records its result with the name its box holds, and every waiting
    // result is saved.
    void RecordBeforeEnd();

  private:
    std::string playerName;
    RecordedResult lastRecorded;
    std::vector<PendingResult> pending;
    OWndResult* shown = nullptr; // not owned
};
