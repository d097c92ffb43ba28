// OWndNewGame: the new-game question's layout, laid out as the quit question, and its two buttons.
// Touches the engine window, the controls and the clips.
#include "Wndnewgame.h"

#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OText.h"

OWndNewGame::OWndNewGame(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndNewGame::Open() {
    AddQuestionButtons(*this, yesButton, noButton, true);
    WriteQuestion(*this, 10, 36, {"Start a new game?"});

    if (OClip* cube = LoadClip("CLP\\cube.clp")) {
        cube->MoveTo(90, 45, 0);
        AddGraph(cube);
    }

    fps = 12;
    return OWindow::Open();
}

void OWndNewGame::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != yesButton && sender != noButton)) return;
    if (!ButtonClicked(code)) return;
    if (sender == yesButton && onYes) onYes();
    PostClose();
}
