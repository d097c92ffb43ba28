// OWndHelp: the rules page laid out with OLongText and the "Play" button that closes it. Touches
// OWindow, OButton, OLongText and the dialog parts (its hover sound).
#include "Wndhelp.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OLongText.h"
#include "OText.h"
#include "Translate.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

// Lays out the rules window from a fixed table of paragraphs, each with its own spacing, alignment
// and font. Open places the "Play" button first, because its top edge is the limit for the text,
// then has WritePage run through the table. When the page reaches too far down, Open releases the
// words just written and calls WritePage again with smaller lines. The words and the button share
// the window's graphs list, so the order in which they are added matters.
struct RulesParagraph {
    int32_t spaceBefore;
    int32_t align;
    int32_t height;
    int32_t weight;
    uint32_t colour;
    const char* text;
};

// Rows appear on the page in this order. Open takes its shrink limit from the row at index 1, a
// 16-pixel body text. With the 36-pixel heading there, the limit would be 9 instead of 4, and body
// lines could drop to 7 pixels.
constexpr RulesParagraph RulesPage[] = {
    {0, LongTextCentre, 36, 0, ColourRed, TrMark("Game rules:")},
    {5, LongTextLeft, 16, 500, 0,
     TrMark("The goal is simple: take the coloured squares off the board, in blocks of two or more "
            "touching squares of one colour. The block under the pointer lights up, and a click "
            "takes it "
            "out; the squares above fall down and empty columns close up to the left. When no "
            "block is "
            "left, the game is over.")},
    {3, LongTextLeft, 16, 800, ColourDarkBlue, TrMark("1. Collector")},
    {0, LongTextLeft, 16, 500, 0,
     TrMark("The points for a block grow fast with its size: 2 squares give 2 points, 3 give 9, 4 "
            "give "
            "21 (the size cubed, divided by 3). The right panel shows what the block under the "
            "pointer "
            "is worth: build one block as big as you can, then take it out.")},
    {3, LongTextLeft, 16, 800, ColourDarkBlue, TrMark("2. Remover")},
    {0, LongTextLeft, 16, 500, 0,
     TrMark(
         "Clear the board in as few moves as you can. Each square taken out gives 100 points. If "
         "you "
         "clear the whole board, you also get a bonus of 50,000 points less 500 for each move you "
         "made, not counting moves you took back: the fewer the moves, the bigger the bonus.")},
    {3, LongTextLeft, 16, 800, ColourDarkBlue, TrMark("3. Turn Play")},
    {0, LongTextLeft, 16, 500, 0,
     TrMark("You and the computer take turns, and you start. A turn is a series of take-outs, each "
            "block larger than the one before. To keep it fair, each side's first turn allows only "
            "2-square blocks, its second blocks of 2 or 3 squares, and so on. Blocks score as in "
            "Collector for the side that takes them. When neither side can move, the game ends: if "
            "your "
            "score is at least the computer's, the computer's points are added to yours; otherwise "
            "both "
            "scores stay as they are.")},
    {3, LongTextLeft, 16, 800, ColourDarkBlue, TrMark("Keys")},
    {0, LongTextLeft, 16, 500, 0,
     TrMark("The arrow keys move the board cursor; Space or Enter takes out its block. N starts a "
            "new game, R replays the board, D plays the board of the day, B any board. H shows a "
            "hint, C asks if the board can be cleared (Remover). Ctrl+Z undoes a move; Ctrl+Y, "
            "Ctrl+Shift+Z or F2 redoes it. F1 shows the rules, O the options, S the scores, Esc "
            "quits. A key or click ends the computer's blink. In dialogs Tab and Shift+Tab move "
            "the focus, Space presses, Enter is the default, Esc cancels, Y or N answer.")},
};

} // namespace

OWndHelp::OWndHelp(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetTitle(Tr(TitleRules));
    SetDialogHooks(*this);
}

bool OWndHelp::Open() {
    const int w = clientWidth;
    const int h = clientHeight;

    playButton = new OButton(Tr("Play"), "DEFAULT", "DEFAULT", "DEFAULT");
    playButton->focusable = true;
    playButton->onClick = [this] {
        finished = true;
        PostClose();
    };
    playButton->MoveTo(w - playButton->width - 10, h - playButton->height - 10, playButton->z);
    // The caption's style is touched only when the caption is live; otherwise the button keeps its
    // default look.
    if (IsLive(playButton->caption)) {
        playButton->caption->style.weight = 400;
        playButton->caption->style.height = 24;
        playButton->caption->style.colour = 0xffffff;
    }
    AddGraph(playButton);
    // With the focus on "Play", Enter closes the window at once.
    SetFocusControl(playButton);
    // One button fills both the default and the cancel place, so either key closes the window.
    SetDialogKeys(*this, playButton, playButton);

    // A page that would reach the button (a longer translation, say) is laid out again with every
    // line a pixel lower, down to three quarters of its height.
    const int32_t bottom = playButton->y;
    for (int32_t shrink = 0;; ++shrink) {
        // The button is already in graphs, below this index, so a discarded layout never takes it
        // along.
        const std::size_t before = graphs.size();
        const int32_t end = WritePage(shrink);
        // With 16-pixel body text the limit is 16 / 4 = 4, so shrink runs from 0 to 4, at most
        // five layouts. The last one stays even if it still passes the button's top.
        if (end <= bottom || shrink >= RulesPage[1].height / 4) break;
        // A copy, so that the loop below does not depend on what Release does to graphs.
        const std::vector<OGraph*> words(graphs.begin() + static_cast<std::ptrdiff_t>(before),
                                         graphs.end());
        for (OGraph* word : words)
            Release(word);
    }

    fps = 12;
    return OWindow::Open();
}

// Each call starts again at the top and only adds words, so an earlier layout must be released
// first or the two would overlap.
int32_t OWndHelp::WritePage(int32_t shrink) {
    OLongText page(this);
    page.SetMargins(20, clientWidth - 20);
    page.y = 0;
    int32_t end = 0;
    for (const RulesParagraph& paragraph : RulesPage) {
        page.y += paragraph.spaceBefore;
        page.align = paragraph.align;
        // Every row loses the same number of pixels, not the same share: at shrink 4 the heading
        // goes from 36 to 32 and body text from 16 to 12. The space before a paragraph is not
        // reduced.
        page.style.height = paragraph.height - shrink;
        page.style.weight = paragraph.weight;
        page.style.colour = paragraph.colour;
        page.AddText(Tr(paragraph.text));
        end = page.y;
    }
    return end;
}

bool OWndHelp::Close() {
    std::lock_guard guard(lock);
    // The pointer is cleared under the lock, which stays held through the base Close.
    playButton = nullptr;
    return OWindow::Close();
}
