// OWndBoards: the layout of the "Boards" window and its three ways to a board.
// Touches the engine window, the controls and the sound.
#include "Wndboards.h"

#include "BoardNumber.h"
#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OEdit.h"
#include "OLongText.h"
#include "OText.h"
#include "Translate.h"

#include <string>

namespace {

// Translators: the months as they stand after a day's number in a date ("4 January"); a language
// that inflects them there gives that form.
constexpr const char* monthNames[] = {TrMark("January"), TrMark("February"), TrMark("March"),
                                      TrMark("April"),   TrMark("May"),      TrMark("June"),
                                      TrMark("July"),    TrMark("August"),   TrMark("September"),
                                      TrMark("October"), TrMark("November"), TrMark("December")};

// A line of text at (x, y), black, height 20, added to the window.
OText* AddLine(OWindow& window, const std::string& text, int x, int y) {
    auto* line = new OText(text.c_str());
    line->style.height = 20;
    line->style.colour = ColourBlack;
    line->MoveTo(x, y, 0);
    window.AddGraph(line);
    return line;
}

} // namespace

OWndBoards::OWndBoards(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetDialogHooks(*this);
}

bool OWndBoards::Open() {
    SetTitle(Tr(TitleBoards));
    const int W = clientWidth;
    const int H = clientHeight;
    OLongText writer(this);
    StartHeading(writer, 20, 8, 32);
    writer.AddText(Tr("Boards"));

    // Each choice: a line on the left, its button on the right, one row each.
    againButton = MakeDialogButton(Tr("Again"));
    todayButton = MakeDialogButton(Tr("Today"));
    playButton = MakeDialogButton(Tr("Play"));
    cancelButton = MakeDialogButton(Tr("Cancel"));
    againButton->onClick = [this] { Choose(currentBoard); };
    todayButton->onClick = [this] { Choose(dailyBoard); };
    playButton->onClick = [this] {
        std::uint32_t number = 0;
        const char* typed = IsLive(numberEdit) ? numberEdit->GetCaption() : nullptr;
        if (typed != nullptr && ParseBoardNumber(typed, number)) Choose(number);
    };
    cancelButton->onClick = [this] { PostClose(); };
    const int buttonX = W - againButton->width - 14;
    const int rowHeight = againButton->height + 12;
    int y = 56;
    AddLine(*this,
            Translate::Format(Tr("This board again: %s"), BoardNumberText(currentBoard).c_str()),
            14, y + (againButton->height - 20) / 2);
    againButton->MoveTo(buttonX, y, 0);
    y += rowHeight;
    const char* month = dailyMonth >= 1 && dailyMonth <= 12 ? Tr(monthNames[dailyMonth - 1]) : "";
    // Translators: the day's number, then the month ("Board of the day, 4 January:").
    AddLine(*this, Translate::Format(Tr("Board of the day, %d %s:"), dailyDay, month), 14, y - 4);
    AddLine(*this, BoardNumberText(dailyBoard), 14, y + 16);
    todayButton->MoveTo(buttonX, y, 0);
    y += rowHeight;
    AddLine(*this, Tr("Board number:"), 14, y - 4);
    numberEdit = new OEdit("DEFAULT", 0, 1, 2);
    numberEdit->focusable = true;
    numberEdit->digitsOnly = true;
    numberEdit->maxLength = 9;
    numberEdit->MoveTo(14, y + 18, 0);
    // Beside the field, centred on it once its looks give it a height.
    const int fieldHeight = numberEdit->height > 0 ? numberEdit->height : playButton->height;
    playButton->MoveTo(buttonX, y + 18 + (fieldHeight - playButton->height) / 2, 0);
    cancelButton->MoveTo((W - cancelButton->width) / 2, H - cancelButton->height - 10, 0);

    // The tab order follows the layout, top to bottom.
    AddGraph(againButton);
    AddGraph(todayButton);
    AddGraph(numberEdit);
    AddGraph(playButton);
    AddGraph(cancelButton);
    // Enter in the number field plays it; a focused button takes Enter itself.
    SetDialogKeys(*this, playButton, cancelButton);
    SetFocusControl(numberFirst ? static_cast<OGraph*>(numberEdit) : againButton);
    fps = 12;
    return OWindow::Open();
}

void OWndBoards::Choose(std::uint32_t board) {
    if (onPlay) onPlay(board);
    PostClose();
}
