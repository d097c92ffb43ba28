// OWndNewGame: the new-game question, laid out as the quit question, and its call back on "Yes".
// Touches the engine window only.
#include "Wndnewgame.h"

#include "DialogNames.h"

OWndNewGame::OWndNewGame(OWindow* parentWindow)
    : OWndQuestion(parentWindow, Wording{.lines = {"Start a new game?"}}) {
    SetTitle(TitleNewGame);
}

void OWndNewGame::AnswerYes() {
    if (onYes) onYes();
}
