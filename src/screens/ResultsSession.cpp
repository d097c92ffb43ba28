// ResultsSession: the waiting results and their save into table.dat and lines.dat, and the
// recording of the open result window before the game ends.
#include "ResultsSession.h"

#include "PlatformFolders.h"
#include "TGameLines.h"
#include "TScoresTable.h"
#include "Wndresult.h"

#include <mutex>
#include <utility>

void ResultsSession::Keep(PendingResult result, bool again) {
    if (again && !pending.empty())
        pending.back() = std::move(result);
    else
        pending.push_back(std::move(result));
}

bool ResultsSession::SavePending() {
    if (pending.empty()) return true;
    TScoresTable table;
    table.Load(PlatformFolders::ScoresFile());
    for (const PendingResult& result : pending)
        table.AddRecord(result.score, result.record);
    if (!table.Save(PlatformFolders::ScoresFileForWriting())) return false;
    // The lines of play are kept beside the table once the results themselves are safe.
    TGameLines lines;
    lines.Load(TGameLines::FileBeside(PlatformFolders::ScoresFile()));
    bool anyLine = false;
    for (const PendingResult& result : pending) {
        lastRecorded = {true, result.score, result.record, result.computerScore, result.playerWon};
        if (result.gameLine.moves.empty()) continue;
        lines.Add(result.record, result.score, result.gameLine);
        anyLine = true;
    }
    if (anyLine) lines.Save(TGameLines::FileBeside(PlatformFolders::ScoresFileForWriting()), table);
    pending.clear();
    return true;
}

void ResultsSession::Forget(const OWndResult* window) {
    if (shown == window) shown = nullptr;
}

void ResultsSession::RecordBeforeEnd() {
    if (shown != nullptr && OWindow::IsLiveWindow(shown)) {
        std::lock_guard guard(shown->lock);
        shown->Record();
    }
    SavePending();
}
