// OWndNewGame: the new-game question's layout, laid out as the quit question, and its two buttons.
// Touches the engine window, the controls and the clips.
#include "Wndnewgame.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformPath.h"
#include "PlatformSound.h"
#include "Settings.h"

OWndNewGame::OWndNewGame(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndNewGame::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    yesButton = MakeDialogButton("Yes");
    noButton = MakeDialogButton("No");
    PlaceButtonPair(yesButton, noButton, W, H);
    AddGraph(yesButton);
    AddGraph(noButton);
    SetQuestionKeys(*this, yesButton, noButton, yesButton);

    OLongText writer(this);
    writer.SetMargins(0, W);
    writer.y = 10;
    writer.align = LongTextCentre;
    writer.style.height = 36;
    writer.style.colour = ColourRed;
    writer.AddText("Start a new game?");

    if (OClip* cube = LoadClip("CLP\\cube.clp")) {
        cube->MoveTo(90, 45, 0);
        AddGraph(cube);
    }

    fps = 12;
    return OWindow::Open();
}

void OWndNewGame::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != yesButton && sender != noButton)) return;
    if (code == NotifyMouseEnter) {
        if (soundOn) PlatformSound::Play(PlatformPath::Native(SoundOver));
        return;
    }
    if (code != NotifyClick) return;
    if (sender == yesButton && onYes) onYes();
    PostClose();
}
