// OWndDiscard: the discard question, laid out as the other questions, Enter saying "No".
// Touches the engine window only.
#include "Wnddiscard.h"

#include "DialogNames.h"
#include "Translate.h"

OWndDiscard::OWndDiscard(OWindow* parentWindow, const WindowSpec& windowSpec)
    : OWndQuestion(parentWindow, windowSpec,
                   Wording{.lines = {Tr("Discard this result?")}, .enterSaysYes = false}) {}

void OWndDiscard::AnswerYes() {
    if (onYes) onYes();
}
