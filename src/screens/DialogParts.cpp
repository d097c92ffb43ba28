// The parts every dialog window builds the same way.
#include "DialogParts.h"

#include "DialogNames.h"
#include "OButton.h"
#include "OClip.h"
#include "OLongText.h"
#include "OText.h"
#include "OWindow.h"
#include "PlatformPath.h"
#include "PlatformSound.h"
#include "Settings.h"
#include "Translate.h"

// Builds and wires the parts that dialogs have in common: buttons, answer keys, headings, the
// hover hook and clips. AddQuestionButtons joins the button steps, making the pair, placing it,
// adding it to the window and then assigning its keys through SetQuestionKeys and SetDialogKeys.
// WriteQuestion likewise relies on StartHeading for its layout. Placement reads each button's
// width and height, so these must be settled beforehand.
OButton* MakeDialogButton(const char* caption) {
    auto* button = new OButton(caption, "DEFAULT", "DEFAULT", "DEFAULT");
    button->focusable = true;
    button->caption->style.weight = 400;
    button->caption->style.height = 24;
    button->caption->style.colour = ColourWhite;
    return button;
}

void PlaceButtonPair(OButton* left, OButton* right, int clientWidth, int clientHeight) {
    // With a client width of 400 and buttons 100 wide, left starts at 90 and right at 210, leaving
    // 20 pixels between them.
    left->MoveTo(clientWidth / 2 - left->width - 10, clientHeight - left->height - 10, 0);
    right->MoveTo(clientWidth / 2 + 10, clientHeight - right->height - 10, 0);
}

void SetDialogKeys(OWindow& window, OButton* defaultButton, OButton* cancelButton) {
    window.SetDefaultControl(defaultButton);
    window.SetKeyControl(KeyEscape, cancelButton);
}

void SetQuestionKeys(OWindow& window, OButton* yesButton, OButton* noButton,
                     OButton* defaultButton) {
    // Esc goes to noButton whichever button is the default, so leaving a question by Esc answers
    // "No".
    SetDialogKeys(window, defaultButton, noButton);
    window.SetKeyControl('Y', yesButton);
    window.SetKeyControl('N', noButton);
}

void AddQuestionButtons(OWindow& window, OButton*& yesButton, OButton*& noButton,
                        bool enterSaysYes) {
    yesButton = MakeDialogButton(Tr("Yes"));
    noButton = MakeDialogButton(Tr("No"));
    PlaceButtonPair(yesButton, noButton, window.clientWidth, window.clientHeight);
    window.AddGraph(yesButton);
    window.AddGraph(noButton);
    // enterSaysYes moves only the Enter key; Y, N and Esc keep their buttons.
    SetQuestionKeys(window, yesButton, noButton, enterSaysYes ? yesButton : noButton);
}

void StartHeading(OLongText& writer, int margin, int y, int height) {
    const int clientWidth = writer.window != nullptr ? writer.window->clientWidth : 0;
    writer.SetMargins(margin, clientWidth - margin);
    writer.y = y;
    writer.align = LongTextCentre;
    writer.style.height = height;
    writer.style.colour = ColourRed;
}

int WriteQuestion(OWindow& window, int y, int height, const std::vector<const char*>& lines) {
    OLongText writer(&window);
    StartHeading(writer, 0, y, height);
    for (const char* line : lines)
        writer.AddText(line);
    // AddText moves y down as it writes, so this is where further content can start; with no lines
    // it is the y passed in.
    return writer.y;
}

bool SoundsOnEnter(const OGraph* control) {
    // The cast gives null both for a null control and for a graph that is no OControl, so either
    // stays quiet.
    const auto* asControl = dynamic_cast<const OControl*>(control);
    return asControl != nullptr && static_cast<bool>(asControl->onClick);
}

void HoverSound(OGraph* control) {
    if (soundOn && SoundsOnEnter(control)) PlatformSound::Play(PlatformPath::Native(SoundOver));
}

void SetDialogHooks(OWindow& window) {
    window.onControlEnter = HoverSound;
    window.noticesToParent = false;
}

OClip* LoadClip(const std::string& path) {
    auto* clip = new OClip();
    if (!clip->LoadFile(path.c_str())) {
        // The caller receives only null, so the new clip has to be released here.
        Release(clip);
        return nullptr;
    }
    return clip;
}

OClip* LoadLetteredClip(const std::string& path) {
    return Translate::Language().empty() ? LoadClip(path) : nullptr;
}
