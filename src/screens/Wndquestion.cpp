// OWndQuestion: the layout and the answers of the yes/no questions.
// Touches the engine window, the controls, the clips and the sound.
#include "Wndquestion.h"

#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"

#include <utility>

OWndQuestion::OWndQuestion(OWindow* parentWindow, const WindowDescription& windowDescription,
                           Wording questionWording)
    : OWindow(parentWindow, windowDescription), wording(std::move(questionWording)) {
    SetDialogHooks(*this);
}

bool OWndQuestion::Open() {
    AddQuestionButtons(*this, yesButton, noButton, wording.enterSaysYes);
    yesButton->onClick = [this] {
        AnswerYes();
        PostClose();
    };
    noButton->onClick = [this] { PostClose(); };
    const int linesEnd = WriteQuestion(*this, wording.top, wording.lineHeight, wording.lines);

    // A question whose lines wrap (a longer translation) reaches down into the picture's place, so
    // it is shown without the picture, which would cover it.
    const int unwrappedEnd =
        wording.top + static_cast<int>(wording.lines.size()) * wording.lineHeight;
    if (wording.withCube && linesEnd <= unwrappedEnd) {
        if (OClip* cube = LoadClip("CLP\\cube.clp")) {
            cube->MoveTo(90, 45, 0);
            AddGraph(cube);
        }
    }

    fps = 12;
    return OWindow::Open();
}
