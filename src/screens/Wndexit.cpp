// OWndExit: the quit question's layout and its two buttons.
// Touches the engine window, the controls, the clips, the settings and its parent's finished flag.
#include "Wndexit.h"

#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "Settings.h"

OWndExit::OWndExit(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndExit::Open() {
    AddQuestionButtons(*this, yesButton, noButton, true);
    WriteQuestion(*this, 10, 36, {"Quit the game?"});

    if (OClip* cube = LoadClip("CLP\\cube.clp")) {
        cube->MoveTo(90, 45, 0);
        AddGraph(cube);
    }

    fps = 12;
    return OWindow::Open();
}

void OWndExit::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != yesButton && sender != noButton)) return;
    if (!ButtonClicked(code)) return;

    if (sender == yesButton && OWindow::IsLiveWindow(parent)) {
        // The settings reach state.dat only here; the start-up loop then ends the game window.
        // The flag is atomic, so no lock of the parent is taken while this window's is held.
        SaveState(PlatformFolders::SettingsFileForWriting());
        parent->finished = true;
    }
    PostClose();
}
