// OWndExit: the quit question's wording and what its "Yes" does.
// Touches the engine window, the settings and its parent's finished flag.
#include "Wndexit.h"

#include "DialogNames.h"

#include "PlatformFolders.h"
#include "Settings.h"
#include "ResultsSession.h"
#include "Translate.h"

OWndExit::OWndExit(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWndQuestion(parentWindow, windowDescription, Wording{.lines = {Tr("Quit the game?")}}) {
    SetTitle(Tr(TitleQuit));
}

void OWndExit::AnswerYes() {
    if (!OWindow::IsLiveWindow(parent)) return;
    // The settings reach state.dat only here; the start-up loop then ends the game window.
    // The flag is atomic, so no lock of the parent is taken while this window's is held.
    SaveState(PlatformFolders::SettingsFileForWriting());
    // Results whose save failed earlier get their last try.
    if (results != nullptr) results->SavePending();
    parent->finished = true;
}
