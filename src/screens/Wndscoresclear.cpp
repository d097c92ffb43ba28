// OWndScoresClear: the confirmation over the scores window and the clearing of table.dat.
// Touches the engine window and table.dat; the opener empties its rows.
#include "Wndscoresclear.h"

#include "DialogNames.h"

#include "PlatformFolders.h"
#include "TScoresTable.h"
#include "Translate.h"

// Deleting every record is not undone, so Enter alone answers "No"; there is no picture.
OWndScoresClear::OWndScoresClear(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWndQuestion(parentWindow, windowDescription,
                   Wording{.lines = {Tr("All records will be deleted!"), Tr("Are you sure?")},
                           .top = 30,
                           .lineHeight = 28,
                           .withCube = false,
                           .enterSaysYes = false}) {
    SetTitle(Tr(TitleClearScores));
}

void OWndScoresClear::AnswerYes() {
    // A fresh table that was never loaded: saving it leaves no record of any game type. When the
    // file could not be replaced its records are still there, so the list keeps them too.
    TScoresTable empty;
    if (empty.Save(PlatformFolders::ScoresFileForWriting()) && onCleared) onCleared();
}
