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

#include <string>

namespace {

constexpr const char* monthNames[] = {"January",   "February", "March",    "April",
                                      "May",       "June",     "July",     "August",
                                      "September", "October",  "November", "December"};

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

OWndBoards::OWndBoards(OWindow* parentWindow) : OWindow(parentWindow) {
    SetDialogHooks(*this);
}

bool OWndBoards::Open() {
    SetTitle(TitleBoards);
    const int W = clientWidth;
    const int H = clientHeight;
    OLongText writer(this);
    StartHeading(writer, 20, 8, 32);
    writer.AddText("Boards");

    // Each choice: a line on the left, its button on the right, one row each.
    againButton = MakeDialogButton("Again");
    todayButton = MakeDialogButton("Today");
    playButton = MakeDialogButton("Play");
    cancelButton = MakeDialogButton("Cancel");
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
    AddLine(*this, "This board again: " + BoardNumberText(currentBoard), 14,
            y + (againButton->height - 20) / 2);
    againButton->MoveTo(buttonX, y, 0);
    y += rowHeight;
    const std::string month = dailyMonth >= 1 && dailyMonth <= 12 ? monthNames[dailyMonth - 1] : "";
    AddLine(*this, "Board of the day, " + std::to_string(dailyDay) + " " + month + ":", 14, y - 4);
    AddLine(*this, BoardNumberText(dailyBoard), 14, y + 16);
    todayButton->MoveTo(buttonX, y, 0);
    y += rowHeight;
    AddLine(*this, "Board number:", 14, y - 4);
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
