// OWndHelp: the rules page laid out with OLongText and the "Play" button that closes it. Touches
// OWindow, OButton, OLongText and the dialog parts (its hover sound).
#include "Wndhelp.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OLongText.h"
#include "OText.h"

#include <cstdint>

namespace {

struct RulesParagraph {
    int32_t spaceBefore;
    int32_t align;
    int32_t height;
    int32_t weight;
    uint32_t colour;
    const char* text;
};

constexpr RulesParagraph RulesPage[] = {
    {0, LongTextCentre, 36, 0, ColourRed, "Game rules:"},
    {5, LongTextLeft, 18, 500, 0,
     "The main goal of the game is very simple - to remove color squares from the board. They can "
     "be taken out only in blocks of the same color, these blocks are highlighted when the mouse "
     "moves over. Just click on the block to take it out. Single squares cannot be cleared, and "
     "when no blocks remain - the game is over. There are three different games:"},
    {3, LongTextLeft, 18, 800, ColourDarkBlue, "1. Collector"},
    {0, LongTextLeft, 18, 500, 0,
     "In this game, the points you get for a taken out block grow very fast with the number of "
     "squares in it (2 squares give you 2 points, 3 - 9 points, 4 - 21 points, and so on). You can "
     "see the current block's price in the right pane. So, the best strategy here is to assemble "
     "as big a bunch as possible, and then take it out."},
    {3, LongTextLeft, 18, 800, ColourDarkBlue, "2. Remover"},
    {0, LongTextLeft, 18, 500, 0,
     "Here the goal is just remove as many squares in as few moves as possible. You get 100 points "
     "for every square you've managed to clear, plus a big bonus for number of moves you have made "
     "if you clear the whole board."},
    {3, LongTextLeft, 18, 800, ColourDarkBlue, "3. Turn Play"},
    {0, LongTextLeft, 18, 500, 0,
     "You play in turns against the computer. Each move is a series of take-outs, each block must "
     "be larger than previous. To make the play fair, on the first move only the 2-square blocks "
     "can be cleared, on second - 2 and 3-square, and so on. For every block you get the points "
     "added to your score. As the match end, the winner is awarded all the opponent's points."},
    {3, LongTextLeft, 18, 800, ColourDarkBlue, "Keys"},
    {0, LongTextLeft, 18, 500, 0,
     "Arrow keys move the board cursor, Space or Enter takes out the block under it. N starts a "
     "new "
     "game, Ctrl+Z takes back a move, Ctrl+Y or Ctrl+Shift+Z (or F2) does it again. F1 shows these "
     "rules, O the options, S the scores, Esc asks to quit. A key or click while the computer's "
     "block blinks takes it out at once."},
    {0, LongTextLeft, 18, 500, 0,
     "In every window Enter presses the default button, Esc cancels, Tab moves between the "
     "buttons, and Y or N answer a question."},
};

} // namespace

OWndHelp::OWndHelp(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OWndHelp::Open() {
    const int w = clientWidth;
    const int h = clientHeight;

    playButton = new OButton("Play", "DEFAULT", "DEFAULT", "DEFAULT", nullptr);
    playButton->focusable = true;
    playButton->MoveTo(w - playButton->width - 10, h - playButton->height - 10, playButton->z);
    if (IsLive(playButton->caption)) {
        playButton->caption->style.weight = 400;
        playButton->caption->style.height = 24;
        playButton->caption->style.colour = 0xffffff;
    }
    AddGraph(playButton);
    // With the focus on "Play", Enter closes the window at once.
    SetFocusControl(playButton);
    SetDialogKeys(*this, playButton, playButton);

    OLongText page(this);
    page.SetMargins(20, w - 20);
    page.y = 0;
    for (const RulesParagraph& paragraph : RulesPage) {
        page.y += paragraph.spaceBefore;
        page.align = paragraph.align;
        page.style.height = paragraph.height;
        page.style.weight = paragraph.weight;
        page.style.colour = paragraph.colour;
        page.AddText(paragraph.text);
    }

    fps = 12;
    return OWindow::Open();
}

bool OWndHelp::Close() {
    std::lock_guard guard(lock);
    playButton = nullptr;
    return OWindow::Close();
}

void OWndHelp::Notify(OGraph* sender, int code) {
    if (sender == nullptr || sender != playButton) return;
    if (ButtonClicked(code)) {
        finished = true;
        PostClose();
    }
}
