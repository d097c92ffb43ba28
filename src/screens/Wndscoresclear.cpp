// OWndScoresClear: the confirmation over the scores window and the clearing of table.dat.
// Touches the engine window, the controls, table.dat and the sound; the opener empties its rows.
#include "Wndscoresclear.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "PlatformSound.h"
#include "Settings.h"
#include "TScoresTable.h"

OWndScoresClear::OWndScoresClear(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndScoresClear::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    yesButton = MakeDialogButton("Yes");
    noButton = MakeDialogButton("No");
    PlaceButtonPair(yesButton, noButton, W, H);
    AddGraph(yesButton);
    AddGraph(noButton);
    // Deleting every record is not undone, so Enter alone answers "No".
    SetQuestionKeys(*this, yesButton, noButton, noButton);

    OLongText writer(this);
    writer.SetMargins(0, W);
    writer.y = 30;
    writer.align = LongTextCentre;
    writer.style.height = 28;
    writer.style.colour = ColourRed;
    writer.AddText("All records will be deleted!");
    writer.AddText("Are you sure?");

    fps = 12;
    return OWindow::Open();
}

bool OWndScoresClear::Close() {
    return OWindow::Close();
}

void OWndScoresClear::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != yesButton && sender != noButton)) return;
    if (code == NotifyMouseEnter) {
        if (soundOn) PlatformSound::Play(PlatformPath::Native(SoundOver));
        return;
    }
    if (code != NotifyClick) return;
    if (sender == yesButton) {
        // A fresh table that was never loaded: saving it leaves no record of any game type. When
        // the file could not be replaced its records are still there, so the list keeps them too.
        TScoresTable empty;
        if (empty.Save(PlatformFolders::ScoresFileForWriting()) && onCleared) onCleared();
    }
    PostClose();
}
