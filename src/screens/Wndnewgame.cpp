// OWndNewGame: the new-game question, laid out as the quit question, and its call back on "Yes".
// Touches the engine window only.
#include "Wndnewgame.h"

#include "DialogNames.h"
#include "Translate.h"

OWndNewGame::OWndNewGame(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWndQuestion(parentWindow, windowDescription, Wording{.lines = {Tr("Start a new game?")}}) {
    SetTitle(Tr(TitleNewGame));
}

void OWndNewGame::AnswerYes() {
    if (onYes) onYes();
}
