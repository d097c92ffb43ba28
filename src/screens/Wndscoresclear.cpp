// OWndScoresClear: the confirmation over the scores window and the clearing of table.dat.
// Touches the engine window, the controls, table.dat and the sound; the opener empties its rows.
#include "Wndscoresclear.h"

#include "DialogParts.h"
#include "OButton.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "TScoresTable.h"

OWndScoresClear::OWndScoresClear(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndScoresClear::Open() {
    // Deleting every record is not undone, so Enter alone answers "No".
    AddQuestionButtons(*this, yesButton, noButton, false);
    WriteQuestion(*this, 30, 28, {"All records will be deleted!", "Are you sure?"});

    fps = 12;
    return OWindow::Open();
}

bool OWndScoresClear::Close() {
    return OWindow::Close();
}

void OWndScoresClear::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != yesButton && sender != noButton)) return;
    if (!ButtonClicked(code)) return;
    if (sender == yesButton) {
        // A fresh table that was never loaded: saving it leaves no record of any game type. When
        // the file could not be replaced its records are still there, so the list keeps them too.
        TScoresTable empty;
        if (empty.Save(PlatformFolders::ScoresFileForWriting()) && onCleared) onCleared();
    }
    PostClose();
}
