// The parts every dialog window builds the same way: its bottom buttons and their hover sound, the
// lines and answers of a question, its optional pictures. Touches the controls, the clips, the
// sound setting and the platform's sound player.
#pragma once

#include <string>
#include <vector>

class OButton;
class OClip;
class OGraph;
class OLongText;
class OWindow;

// A bottom button of a dialog: the default looks, focusable, a white caption of weight 400 and
// height 24. The caller places it and adds it to its window.
OButton* MakeDialogButton(const char* caption);

// Places a dialog's two bottom buttons side by side, 10 pixels either side of the middle and 10
// pixels above the bottom of a client area of the given size.
void PlaceButtonPair(OButton* left, OButton* right, int clientWidth, int clientHeight);

// The keys of a dialog: Enter clicks defaultButton (unless a focused button takes it), Esc clicks
// cancelButton.
void SetDialogKeys(OWindow& window, OButton* defaultButton, OButton* cancelButton);

// The keys of a yes/no question: as SetDialogKeys with Esc for "No", plus Y for "Yes" and N for
// "No".
void SetQuestionKeys(OWindow& window, OButton* yesButton, OButton* noButton,
                     OButton* defaultButton);

// The "Yes" and "No" buttons of a question: made, placed as a pair at the bottom of the window's
// client area, added to it and answering the question keys; Enter says "Yes" when enterSaysYes.
void AddQuestionButtons(OWindow& window, OButton*& yesButton, OButton*& noButton,
                        bool enterSaysYes);

// Readies a writer for a dialog's heading: centred between margin and the client width less
// margin, from y down, in red lines height pixels high.
void StartHeading(OLongText& writer, int margin, int y, int height);

// The lines of a question in red, centred across the client area from y down, height pixels high;
// returns the bottom of the last line (a line wider than the window wraps).
int WriteQuestion(OWindow& window, int y, int height, const std::vector<const char*>& lines);

// Whether the pointer entering control plays the hover sound: the controls that act on a click
// (that have an onClick) do, the rest (edit boxes, check boxes, digits) stay quiet.
bool SoundsOnEnter(const OGraph* control);

// The hover hook of a dialog (OWindow::onControlEnter): plays the hover sound, while sound is on,
// for a control that SoundsOnEnter.
void HoverSound(OGraph* control);

// What every dialog window is: it plays HoverSound and keeps its controls' notices to itself.
void SetDialogHooks(OWindow& window);

// Loads a clip file; null when it is missing or malformed (nothing is left behind then).
OClip* LoadClip(const std::string& path);

// Loads a heading picture lettered in English: null in any other language, where the caller writes
// the heading as text instead, as it does when the picture is missing.
OClip* LoadLetteredClip(const std::string& path);
