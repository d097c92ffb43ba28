// OWndDiscard: the discard question, laid out as the other questions, Enter saying "No".
// Touches the engine window only.
#include "Wnddiscard.h"

#include "DialogNames.h"
#include "Translate.h"

OWndDiscard::OWndDiscard(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWndQuestion(parentWindow, windowDescription,
                   Wording{.lines = {Tr("Discard this result?")}, .enterSaysYes = false}) {}

void OWndDiscard::AnswerYes() {
    if (onYes) onYes();
}
