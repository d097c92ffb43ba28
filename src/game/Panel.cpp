// Panel: lays out the side panel's buttons, digit rows, labels, bars and status line on the game
// window and writes what they show. Touches the controls, the graphics and the engine window.
#include "Panel.h"

#include "OButton.h"
#include "OClip.h"
#include "OText.h"
#include "OWindow.h"
#include "BoardNumber.h"
#include "Rules.h"
#include "Translate.h"

#include <string>

namespace {

// The board's names of the game types and its score labels (Rules.h), which this panel shows in
// the player's language: marked here for the catalogue, as the board knows nothing of translations.
[[maybe_unused]] constexpr const char* BoardTexts[] = {TrMark("Collector"),
                                                       TrMark("Remover"),
                                                       TrMark("Turn Play"),
                                                       TrMark("Score:"),
                                                       TrMark("Your Score:"),
                                                       TrMark("Computer's Score:"),
                                                       TrMark("Points for this block:")};

constexpr int digitCount = 5;
constexpr int32_t statusHeight = 19;
constexpr int32_t statusMinHeight = 12;
constexpr int32_t statusPanelMargin = 6;

constexpr uint32_t Rgb(uint32_t red, uint32_t green, uint32_t blue) {
    return red | (green << 8) | (blue << 16);
}
constexpr uint32_t white = Rgb(255, 255, 255);
constexpr uint32_t orange = Rgb(255, 100, 0);
constexpr uint32_t yellow = Rgb(255, 255, 0);
constexpr uint32_t hintBlue = Rgb(20, 40, 140);

OText* MakeLabel(OWindow& window, const char* text, int32_t height, int32_t x, int32_t y,
                 uint32_t colour = 0, int32_t weight = 0) {
    auto* label = new OText(text);
    label->style.height = height;
    label->style.colour = colour;
    label->style.weight = weight;
    label->MoveTo(x, y, 0);
    // Added before anything reads its height: the window measures the text.
    window.AddGraph(label);
    return label;
}

// A button with its caption style set before it is added, so that the caption is laid out once.
OButton* MakeButton(const char* caption, const char* normal, const char* hover, const char* pressed,
                    int32_t captionHeight, int32_t weight, uint32_t colour) {
    auto* button = new OButton(caption, normal, hover, pressed);
    if (button->caption != nullptr) {
        button->caption->style.height = captionHeight;
        button->caption->style.weight = weight;
        button->caption->style.colour = colour;
    }
    return button;
}

void Place(OWindow& window, OGraph* graph, int32_t x, int32_t y) {
    graph->MoveTo(x, y, 0);
    window.AddGraph(graph);
}

// A row of five buttons under a label, each 4 pixels from the last: the digit rows show
// CLP\bl_sq.clp, the colour counts CLP\stat0.clp ... CLP\stat4.clp.
std::vector<OButton*> MakeRow(OWindow& window, int32_t y, int32_t captionHeight, uint32_t colour,
                              const char* caption, bool colourRow) {
    std::vector<OButton*> row;
    for (int k = 0; k < digitCount; ++k) {
        const std::string image =
            colourRow ? "CLP\\stat" + std::to_string(k) + ".clp" : "CLP\\bl_sq.clp";
        OButton* button =
            MakeButton(caption, image.c_str(), nullptr, nullptr, captionHeight, 400, colour);
        Place(window, button, 500 + k * (button->width + 4), y);
        row.push_back(button);
    }
    return row;
}

// A bar across the panel when its picture loads; its bottom edge, or 0 without it.
int32_t PlaceBar(OWindow& window, int32_t y) {
    auto* bar = new OClip();
    if (!bar->LoadFile("CLP\\bar.clp")) {
        Release(bar);
        return 0;
    }
    Place(window, bar, 489, y);
    return bar->y + bar->height;
}

size_t Index(PanelButton which) {
    return static_cast<size_t>(which);
}

size_t Index(PanelLabel which) {
    return static_cast<size_t>(which);
}

} // namespace

void Panel::Build(OWindow& host) {
    window = &host;
    OButton*& undo = buttons[Index(PanelButton::Undo)];
    OButton*& help = buttons[Index(PanelButton::Help)];
    OButton*& down = buttons[Index(PanelButton::Down)];
    OButton*& close = buttons[Index(PanelButton::Close)];
    undo = MakeButton("", "CLP\\undo.clp", "CLP\\undo2.clp", "CLP\\undo2.clp", 32, 0, 0);
    Place(host, undo, 500, 0);
    help = MakeButton("", "CLP\\help.clp", "CLP\\help2.clp", "CLP\\help2.clp", 32, 0, 0);
    down = MakeButton("", "CLP\\down.clp", "CLP\\down2.clp", "CLP\\down2.clp", 32, 0, 0);
    close = MakeButton("", "CLP\\close.clp", "CLP\\close2.clp", "CLP\\close2.clp", 32, 0, 0);
    // Right-aligned along the top edge, 2 pixels apart, whatever the pictures' widths.
    const int32_t closeX = host.clientWidth - close->width - 2;
    const int32_t downX = closeX - down->width - 2;
    const int32_t helpX = downX - help->width - 2;
    Place(host, help, helpX, 0);
    Place(host, down, downX, 0);
    Place(host, close, closeX, 0);
    // The hint is a caption alone, in the room between the undo button and the window buttons.
    OButton*& hint = buttons[Index(PanelButton::Hint)];
    hint = MakeButton(Tr("Hint"), nullptr, nullptr, nullptr, 22, 700, hintBlue);
    Place(host, hint, 545, 3);
    // Without looks the button takes its caption's size, which is known once the window has
    // measured the text.
    if (IsLive(hint->caption)) {
        hint->SetSize(hint->caption->width, hint->caption->height, hint->caption->depth);
        hint->caption->Realign();
    }

    OText*& first = labels[Index(PanelLabel::First)];
    OText*& second = labels[Index(PanelLabel::Second)];
    OText*& squares = labels[Index(PanelLabel::Squares)];
    OText*& game = labels[Index(PanelLabel::Game)];
    first = MakeLabel(host, Tr("Score:"), 24, 500, 50);
    firstDigits = MakeRow(host, first->y + first->height + 2, 32, white, " 0", false);
    second = MakeLabel(host, Tr("Points for this block:"), 24, 500, 120);
    secondDigits = MakeRow(host, second->y + second->height + 2, 32, white, " 0", false);

    const int32_t barBottom = PlaceBar(host, 180);
    squares = MakeLabel(host, Tr("Squares left:"), 18, 495, barBottom + 3, orange);
    colourCountButtons = MakeRow(host, squares->y + squares->height + 2, 16, 0, "", true);

    statusLine = MakeLabel(host, "", statusHeight, 495, squares->y + 60, orange, 800);
    // The board's number, between the status line and the bar below it.
    labels[Index(PanelLabel::Board)] =
        MakeLabel(host, "", 16, 495, statusLine->y + statusLine->height + 1, orange);
    PlaceBar(host, statusLine->y + statusLine->height + 20);
    game = MakeLabel(host, Tr("Current Game:"), 24, 500, statusLine->y + statusLine->height + 40);

    OButton*& gameType = buttons[Index(PanelButton::GameType)];
    gameType = MakeButton(Tr("Remover"), "CLP\\btlg1.clp", "CLP\\btlg2.clp", "CLP\\btlg3.clp", 28,
                          400, yellow);
    Place(host, gameType, 489, game->y + game->height);

    OButton*& newGame = buttons[Index(PanelButton::New)];
    OButton*& scores = buttons[Index(PanelButton::Scores)];
    OButton*& options = buttons[Index(PanelButton::Options)];
    OButton*& games = buttons[Index(PanelButton::Games)];
    newGame = MakeButton(Tr("New"), "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    scores = MakeButton(Tr("Scores"), "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    options = MakeButton(Tr("Options"), "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    games = MakeButton(Tr("Games"), "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    Place(host, newGame, 490, 370);
    Place(host, scores, 505 + newGame->width - 10, 370);
    Place(host, options, 490, newGame->y + newGame->height + 5);
    Place(host, games, scores->x, scores->y + scores->height + 5);
}

void Panel::ShowNumber(int row, int32_t value) {
    std::vector<OButton*>& digits = row == 0 ? firstDigits : secondDigits;
    for (OButton* button : digits)
        button->SetCaption("");
    if (value <= 0) return;
    for (int k = static_cast<int>(digits.size()) - 1; k >= 0 && value > 0; --k) {
        const char digit[2] = {static_cast<char>('0' + value % 10), 0};
        digits[k]->SetCaption(digit);
        value /= 10;
    }
}

void Panel::ShowColourCounts(const std::array<int32_t, colourCount>& counts) {
    for (int k = 0; k < colourCount && k < static_cast<int>(colourCountButtons.size()); ++k)
        colourCountButtons[k]->SetCaption(std::to_string(counts[k]).c_str());
}

void Panel::ShowStatus(const char* text) {
    if (statusLine == nullptr || window == nullptr) return;
    // The line keeps its height, 19, when the text fits the panel a few pixels short of the
    // window's edge; a longer one (many blocks, wide bounds) is set smaller until it fits.
    const int32_t room = window->clientWidth - statusPanelMargin - statusLine->x;
    for (int32_t height = statusHeight; height >= statusMinHeight; --height) {
        statusLine->style.height = height;
        statusLine->SetText(text);
        if (statusLine->width <= room) return;
    }
}

void Panel::ShowBoard(std::uint32_t number, bool daily) {
    OText* board = Label(PanelLabel::Board);
    if (!IsLive(board)) return;
    // Translators: the panel's line under the window buttons; %s is the board's number.
    board->SetText(Translate::Format(daily ? Tr("Board of the day %s") : Tr("Board %s"),
                                     BoardNumberText(number).c_str())
                       .c_str());
}

bool Panel::BoardLabelHit(int x, int y) const {
    const OText* board = Label(PanelLabel::Board);
    return IsLive(board) && board->width > 0 && x >= board->winX &&
           x < board->winX + board->width && y >= board->winY && y < board->winY + board->height;
}

void Panel::ApplyGameTypeTexts(GameType gameType) {
    if (OButton* button = Button(PanelButton::GameType); button != nullptr)
        button->SetCaption(Tr(GameTypeName(gameType)));
    if (OText* first = Label(PanelLabel::First); first != nullptr)
        first->SetText(Tr(FirstScoreLabel(gameType)));
    if (OText* second = Label(PanelLabel::Second); second != nullptr)
        second->SetText(Tr(SecondScoreLabel(gameType)));
    // Turn Play has no undo, so its button is not offered there.
    if (OButton* undo = Button(PanelButton::Undo); IsLive(undo))
        undo->SetVisible(gameType != GameType::TurnPlay);
}

OButton* Panel::Button(PanelButton which) const {
    return buttons[Index(which)];
}

OText* Panel::Label(PanelLabel which) const {
    return labels[Index(which)];
}

const std::vector<OButton*>& Panel::Digits(int row) const {
    return row == 0 ? firstDigits : secondDigits;
}

std::string Panel::StatusText() const {
    const char* text = statusLine != nullptr ? statusLine->GetText() : nullptr;
    return text != nullptr ? text : "";
}
