// OMorvaneWindow: builds the panel and the board sprites, runs the play flow over the board
// library's GameState and opens the dialogs. Touches the engine, graphics, controls, screens,
// settings and platform sound, shell and clock.
#include "Game.h"

#include "DurableFile.h"
#include "OBitmap.h"
#include "OButton.h"
#include "OClip.h"
#include "OText.h"
#include "PlatformClock.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "PlatformShell.h"
#include "PlatformSound.h"
#include "Settings.h"
#include "Wndexit.h"
#include "Wndhelp.h"
#include "Wndnewgame.h"
#include "Wndoptions.h"
#include "Wndresult.h"
#include "Wndscores.h"

#include <algorithm>
#include <cstdio>
#include <string>

#ifndef MORVANE_GAMES_PAGE
#define MORVANE_GAMES_PAGE "http://127.0.0.1:8642/"
#endif

namespace {

constexpr int cellSize = 32;
constexpr int boardPixels = boardColumns * cellSize;
constexpr int framesPerColour = 2;
constexpr int skinFrames = framesPerColour * colourCount;
constexpr int32_t fadeGone = 200;
constexpr int32_t fallNotStarted = 1000;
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

int FloorDiv(int value, int divisor) {
    return value >= 0 ? value / divisor : -((-value + divisor - 1) / divisor);
}

OText* MakeLabel(OWindow* window, const char* text, int32_t height, int32_t x, int32_t y,
                 uint32_t colour = 0, int32_t weight = 0) {
    auto* label = new OText(text);
    label->style.height = height;
    label->style.colour = colour;
    label->style.weight = weight;
    label->MoveTo(x, y, 0);
    // Added before anything reads its height: the window measures the text.
    window->AddGraph(label);
    return label;
}

// A button with its caption style set before it is added, so that the caption is laid out once.
OButton* MakeButton(const char* caption, const char* normal, const char* hover, const char* pressed,
                    int32_t captionHeight, int32_t weight, uint32_t colour) {
    auto* button = new OButton(caption, normal, hover, pressed, nullptr);
    if (button->caption != nullptr) {
        button->caption->style.height = captionHeight;
        button->caption->style.weight = weight;
        button->caption->style.colour = colour;
    }
    return button;
}

void Place(OWindow* window, OGraph* graph, int32_t x, int32_t y) {
    graph->MoveTo(x, y, 0);
    window->AddGraph(graph);
}

// A row of five buttons under a label, each 4 pixels from the last: the digit rows show
// CLP\bl_sq.clp, the colour counts CLP\stat0.clp ... CLP\stat4.clp.
std::vector<OButton*> MakeRow(OWindow* window, int32_t y, int32_t captionHeight, uint32_t colour,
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
int32_t PlaceBar(OWindow* window, int32_t y) {
    auto* bar = new OClip();
    if (!bar->LoadFile("CLP\\bar.clp")) {
        Release(bar);
        return 0;
    }
    Place(window, bar, 489, y);
    return bar->y + bar->height;
}

} // namespace

OMorvaneWindow::OMorvaneWindow(OWindow* parentWindow) : OWindow(parentWindow) {}

bool OMorvaneWindow::Open() {
    ::LoadState(PlatformFolders::SettingsFile());
    // LoadState clears what killed saves of state.dat left; the table's go at start-up too.
    RemoveLeftoverTemporaries(PlatformFolders::ScoresFile());

    undoButton = MakeButton("", "CLP\\undo.clp", "CLP\\undo2.clp", "CLP\\undo2.clp", 32, 0, 0);
    Place(this, undoButton, 500, 0);
    helpButton = MakeButton("", "CLP\\help.clp", "CLP\\help2.clp", "CLP\\help2.clp", 32, 0, 0);
    downButton = MakeButton("", "CLP\\down.clp", "CLP\\down2.clp", "CLP\\down2.clp", 32, 0, 0);
    closeButton = MakeButton("", "CLP\\close.clp", "CLP\\close2.clp", "CLP\\close2.clp", 32, 0, 0);
    // Right-aligned along the top edge, 2 pixels apart, whatever the pictures' widths.
    const int32_t closeX = clientWidth - closeButton->width - 2;
    const int32_t downX = closeX - downButton->width - 2;
    const int32_t helpX = downX - helpButton->width - 2;
    Place(this, helpButton, helpX, 0);
    Place(this, downButton, downX, 0);
    Place(this, closeButton, closeX, 0);

    firstLabel = MakeLabel(this, "Score:", 24, 500, 50);
    firstDigits = MakeRow(this, firstLabel->y + firstLabel->height + 2, 32, white, " 0", false);
    secondLabel = MakeLabel(this, "Points for this block:", 24, 500, 120);
    secondDigits = MakeRow(this, secondLabel->y + secondLabel->height + 2, 32, white, " 0", false);

    const int32_t barBottom = PlaceBar(this, 180);
    squaresLabel = MakeLabel(this, "Squares left:", 18, 495, barBottom + 3, orange);
    colourCountButtons = MakeRow(this, squaresLabel->y + squaresLabel->height + 2, 16, 0, "", true);

    statusLine = MakeLabel(this, "", statusHeight, 495, squaresLabel->y + 60, orange, 800);
    PlaceBar(this, statusLine->y + statusLine->height + 20);
    gameLabel = MakeLabel(this, "Current Game:", 24, 500, statusLine->y + statusLine->height + 40);

    gameTypeButton = MakeButton("Remover", "CLP\\btlg1.clp", "CLP\\btlg2.clp", "CLP\\btlg3.clp", 28,
                                400, yellow);
    Place(this, gameTypeButton, 489, gameLabel->y + gameLabel->height);
    ApplyGameTypeTexts();

    newButton = MakeButton("New", "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    scoresButton = MakeButton("Scores", "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    optionsButton = MakeButton("Options", "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    gamesButton = MakeButton("Games", "DEFAULT", "DEFAULT", "DEFAULT", 26, 400, white);
    Place(this, newButton, 490, 370);
    Place(this, scoresButton, 505 + newButton->width - 10, 370);
    Place(this, optionsButton, 490, newButton->y + newButton->height + 5);
    Place(this, gamesButton, scoresButton->x, scoresButton->y + scoresButton->height + 5);

    // Pressing the panel outside every control drags the window.
    dragRect = {500, 0, clientWidth, clientHeight};

    state.colourCounts.fill(0);
    SeedRandom(static_cast<uint32_t>(PlatformClock::Milliseconds()));
    fps = 12;

    NewGame();
    BuildCursorRing();
    return OWindow::Open();
}

void OMorvaneWindow::BuildCursorRing() {
    cursorRing = new OBitmap();
    cursorRing->CreateBlank(cellSize, cellSize);
    const int stride = ((24 * cellSize + 31) & ~31) / 8;
    for (int y = 0; y < cellSize; ++y) {
        uint8_t* row = cursorRing->pixels + static_cast<size_t>(y) * stride;
        for (int x = 0; x < cellSize; ++x) {
            // Distance from the cell's border: black, then white, then black again, so that the
            // ring stands out on light and dark squares alike; the middle stays clear.
            const int edge = std::min(std::min(x, y), std::min(cellSize - 1 - x, cellSize - 1 - y));
            const uint8_t value = edge < 2 ? 1 : (edge < 5 ? 255 : (edge < 6 ? 1 : 0));
            row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = value;
        }
    }
    // Black (0) is the clear middle; the ring's dark lines are 0x010101.
    cursorRing->colourKey = 0;
    cursorRing->SetVisible(false);
    AddGraph(cursorRing);
}

void OMorvaneWindow::ShowCursorRing(bool shown) {
    if (!IsLive(cursorRing)) return;
    if (shown) cursorRing->MoveTo(cursorColumn * cellSize, cursorRow * cellSize, 0);
    cursorRing->SetVisible(shown);
}

void OMorvaneWindow::GraphChanged(OGraph* graph, int mode, const tagRECT* rect) {
    std::lock_guard guard(lock);
    OWindow::GraphChanged(graph, mode, rect);
    if (!IsLive(cursorRing) || changes.empty() || changes.back().graph != graph) return;
    const tagRECT changed = changes.back().rect;
    const auto ringFirst = [this] {
        // A frame draws its reports in the order of each drawable's first one: the ring's reports
        // go last, so the ring is drawn over the squares.
        std::stable_partition(changes.begin(), changes.end(), [this](const OGraphNotify& change) {
            return change.graph != cursorRing;
        });
    };
    if (graph == cursorRing) {
        // Where the ring appears or leaves, the area is erased: the squares there are drawn
        // again (through the base, so that their reports come back here no more), under it.
        const int left = std::max(FloorDiv(changed.left, cellSize), 0);
        const int right = std::min(FloorDiv(changed.right - 1, cellSize), boardColumns - 1);
        const int top = std::max(FloorDiv(changed.top, cellSize), 0);
        const int bottom = std::min(FloorDiv(changed.bottom - 1, cellSize), boardRows - 1);
        for (int row = top; row <= bottom; ++row)
            for (int column = left; column <= right; ++column)
                if (OClip* sprite = cellSprites[row * boardColumns + column]; IsLive(sprite))
                    OWindow::GraphChanged(sprite, InvalidateDraw, nullptr);
        ringFirst();
        return;
    }
    if (!cursorRing->visible) return;
    const int32_t ringLeft = cursorRing->winX, ringTop = cursorRing->winY;
    if (changed.right <= ringLeft || changed.left >= ringLeft + cursorRing->width ||
        changed.bottom <= ringTop || changed.top >= ringTop + cursorRing->height)
        return;
    // Something under the ring changed: the ring is drawn again, after it.
    OWindow::GraphChanged(cursorRing, InvalidateDraw, nullptr);
    ringFirst();
}

bool OMorvaneWindow::Close() {
    {
        std::lock_guard guard(lock);
        if (skinClip != nullptr && IsLive(skinClip)) {
            skinClip->SetKeep(false);
            Release(skinClip);
        }
        skinClip = nullptr;
        // The sprites are registered with the window, which releases them in the base Close.
        cellSprites.fill(nullptr);
    }
    return OWindow::Close();
}

void OMorvaneWindow::ApplyGameTypeTexts() {
    if (gameTypeButton != nullptr) gameTypeButton->SetCaption(GameTypeName(gameType));
    if (firstLabel != nullptr) firstLabel->SetText(FirstScoreLabel(gameType));
    if (secondLabel != nullptr) secondLabel->SetText(SecondScoreLabel(gameType));
    // Turn Play has no undo, so its button is not offered there.
    if (IsLive(undoButton)) undoButton->SetVisible(gameType != gameTurnPlay);
}

OClip* OMorvaneWindow::MakeSprite(int cell, int32_t tag) {
    auto* sprite = dynamic_cast<OClip*>(skinClip->Clone());
    if (sprite == nullptr) return nullptr;
    sprite->MoveTo((cell % boardColumns) * cellSize, (cell / boardColumns) * cellSize, 0);
    sprite->tag = tag;
    AddGraph(sprite);
    // Adding resets the clip to its first frame, so the square's frame is chosen afterwards, and
    // shown at once rather than at the clip's first step.
    sprite->ShowFrame(tag * framesPerColour);
    return sprite;
}

bool OMorvaneWindow::RebuildBoardSprites() {
    std::lock_guard guard(lock);
    // The new skin is read before the old one goes, so that a missing or wrong file leaves a skin
    // that undo, redo and new games can still draw with.
    auto* clip = new OClip();
    const std::string path = "SKINS\\" + std::to_string(skin) + ".clp";
    if (!clip->LoadFile(path.c_str()) || clip->frameCount != skinFrames) {
        Release(clip);
        createFailed = 2;
        return false;
    }
    if (skinClip != nullptr && IsLive(skinClip)) {
        // A released skin lives on in its clones until the last of them goes.
        skinClip->SetKeep(false);
        Release(skinClip);
    }
    clip->SetKeep(true);
    skinClip = clip;
    RefreshSprites();
    return true;
}

void OMorvaneWindow::RefreshSprites() {
    if (skinClip == nullptr || !IsLive(skinClip)) return;
    for (int cell = 0; cell < boardCells; ++cell) {
        if (cellSprites[cell] != nullptr) {
            Release(cellSprites[cell]);
            cellSprites[cell] = nullptr;
        }
        const int colour = state.live.board[cell];
        if (colour >= 1 && colour <= colourCount) cellSprites[cell] = MakeSprite(cell, colour - 1);
    }
    // New sprites show their normal frame: the block that was lit is lit again.
    for (int cell : litBlock)
        ShowCell(cell, true);
}

void OMorvaneWindow::ShowNumber(int row, int32_t value) {
    std::vector<OButton*>& buttons = row == 0 ? firstDigits : secondDigits;
    for (OButton* button : buttons)
        button->SetCaption("");
    if (value <= 0) return;
    for (int k = static_cast<int>(buttons.size()) - 1; k >= 0 && value > 0; --k) {
        const char digit[2] = {static_cast<char>('0' + value % 10), 0};
        buttons[k]->SetCaption(digit);
        value /= 10;
    }
}

void OMorvaneWindow::NewGame() {
    std::lock_guard guard(lock);
    state.gameType = gameType;
    blinkPhase = fadePhase = fallPhase = closePhase = false;
    blinkTicks = blinkToggles = 0;
    fadeLevel = 0;
    fallRow = fallNotStarted;
    slid = false;
    settle = {};
    litBlock.clear();
    ::NewGame(state);
    // Without the chosen skin the new board still shows, drawn with the skin already loaded.
    if (!RebuildBoardSprites()) RefreshSprites();
    hoverColumn = hoverRow = -1;
    resultPending = false;
    gameOver = false;
    UpdateStatus();
    if (keyboardLit) LightUnderInput();
}

int OMorvaneWindow::UpdateStatus() {
    const int moves = CountMoves(state.live);
    ShowNumber(0, state.playerScore);
    ShowNumber(1, state.computerScore);
    for (int k = 0; k < colourCount && k < static_cast<int>(colourCountButtons.size()); ++k)
        colourCountButtons[k]->SetCaption(std::to_string(state.colourCounts[k]).c_str());

    char text[64];
    const Node& live = state.live;
    if (gameType == gameTurnPlay) {
        if (!state.playerTurn)
            std::snprintf(text, sizeof text, "Computer's turn");
        else if (live.minBlock < live.maxBlock)
            std::snprintf(text, sizeof text, "%d Blocks (of %d-%d squares)", moves, live.minBlock,
                          live.maxBlock);
        else
            std::snprintf(text, sizeof text, "%d Blocks (of %d squares)", moves, live.maxBlock);
    } else if (moves >= 1) {
        std::snprintf(text, sizeof text, "Possible moves: %d", moves);
    } else {
        std::snprintf(text, sizeof text, "Game over");
    }
    ShowStatus(text);
    return moves;
}

void OMorvaneWindow::ShowStatus(const char* text) {
    if (statusLine == nullptr) return;
    // The line keeps its height, 19, when the text fits the panel a few pixels short of the
    // window's edge; a longer one (many blocks, wide bounds) is set smaller until it fits.
    const int32_t room = clientWidth - statusPanelMargin - statusLine->x;
    for (int32_t height = statusHeight; height >= statusMinHeight; --height) {
        statusLine->style.height = height;
        statusLine->SetText(text);
        if (statusLine->width <= room) return;
    }
}

void OMorvaneWindow::ShowCell(int cell, bool highlighted) {
    OClip* sprite = cellSprites[cell];
    if (sprite == nullptr) return;
    // Shown at once, so the highlight follows the pointer within the input's own frame.
    sprite->ShowFrame(sprite->tag * framesPerColour + (highlighted ? 1 : 0));
}

void OMorvaneWindow::MouseMove(int x, int y) {
    std::lock_guard guard(lock);
    OWindow::MouseMove(x, y);
    if (resultPending) OpenResultWindow();
    const bool moved = x != lastPointerX || y != lastPointerY;
    lastPointerX = x;
    lastPointerY = y;
    if (keyboardLit) {
        // The keyboard moved last: a pointer that only reports where it rests changes nothing.
        if (!moved) return;
        keyboardLit = false;
        ShowCursorRing(false);
        hoverColumn = hoverRow = -1;
    }
    HoverBoard(x, y);
}

void OMorvaneWindow::LightUnderInput() {
    if (!keyboardLit) {
        HoverUnderPointer();
        return;
    }
    hoverColumn = hoverRow = -1;
    HoverBoard(cursorColumn * cellSize + cellSize / 2, cursorRow * cellSize + cellSize / 2);
}

void OMorvaneWindow::MoveCursor(int columns, int rows) {
    std::lock_guard guard(lock);
    // The first key shows the cursor where it stood, or under the pointer's lit block.
    if (keyboardLit) {
        cursorColumn = std::clamp(cursorColumn + columns, 0, boardColumns - 1);
        cursorRow = std::clamp(cursorRow + rows, 0, boardRows - 1);
    } else if (hoverColumn >= 0 && hoverRow >= 0) {
        cursorColumn = hoverColumn;
        cursorRow = hoverRow;
    }
    keyboardLit = true;
    ShowCursorRing(true);
    // During an animation or the computer's turn the cursor moves; the light follows afterwards.
    if (!Animating() && state.playerTurn) LightUnderInput();
}

void OMorvaneWindow::FinishComputerBlink() {
    std::lock_guard guard(lock);
    if (!blinkPhase || state.playerTurn) return;
    blinkPhase = false;
    blinkTicks = blinkToggles = 0;
    TakeOutHovered();
    if (fadePhase) FadeStep();
}

bool OMorvaneWindow::GameInProgress() const {
    return !state.history.empty() && !gameOver && !resultPending;
}

void OMorvaneWindow::AskForNewGame(bool nextType) {
    std::lock_guard guard(lock);
    const auto start = [this, nextType] {
        if (nextType) {
            gameType = gameType >= gameTurnPlay ? gameCollector : gameType + 1;
            ApplyGameTypeTexts();
        }
        NewGame();
    };
    if (!GameInProgress()) {
        start();
        return;
    }
    OpenChild<OWndNewGame>(300, 200, [this, start](OWndNewGame& question) {
        // "Yes" runs under the question's lock; the game starts under this window's own lock once
        // that one is released.
        question.onYes = [this, start] { PostTask(start); };
    });
}

void OMorvaneWindow::UndoMove() {
    if (gameType == gameTurnPlay || !Undo(state)) return;
    RestoreBoard(state.live);
    UpdateStatus();
    LightUnderInput();
}

void OMorvaneWindow::RedoMove() {
    if (!Redo(state)) return;
    RestoreBoard(state.live);
    UpdateStatus();
    LightUnderInput();
}

bool OMorvaneWindow::ShortcutKey(int code) {
    const int modifiers = KeyModifiers();
    const bool control = (modifiers & ModifierControl) != 0;
    const bool shift = (modifiers & ModifierShift) != 0;
    const bool plain = (modifiers & (ModifierControl | ModifierAlt)) == 0;
    const bool once = (modifiers & KeyRepeat) == 0;
    switch (code) {
    case KeyArrowLeft:
    case KeyArrowRight:
    case KeyArrowUp:
    case KeyArrowDown:
        if (!plain) return false;
        MoveCursor(code == KeyArrowLeft ? -1 : (code == KeyArrowRight ? 1 : 0),
                   code == KeyArrowUp ? -1 : (code == KeyArrowDown ? 1 : 0));
        return true;
    case KeySpace:
    case KeyEnter:
        if (!plain || !once) return false;
        if (!keyboardLit) {
            // The first press shows the cursor; the next one takes the block out.
            MoveCursor(0, 0);
        } else {
            LightUnderInput();
            TakeOutHovered();
            // As with a click, the fade's first step is drawn with the key itself.
            if (fadePhase) FadeStep();
        }
        return true;
    case 'Z':
        if (!control) return false;
        if (shift)
            RedoMove();
        else
            UndoMove();
        return true;
    case 'Y':
        if (!control) return false;
        RedoMove();
        return true;
    case KeyF2:
        RedoMove();
        return true;
    }
    if (!plain || !once) return false;
    switch (code) {
    case 'N':
        AskForNewGame(false);
        return true;
    case KeyF1:
        OpenHelpWindow();
        return true;
    case 'O':
        OpenOptionsWindow();
        return true;
    case 'S':
        OpenScoresWindow();
        return true;
    case KeyEscape:
        OpenExitWindow();
        return true;
    default:
        return false;
    }
}

void OMorvaneWindow::HoverUnderPointer() {
    int cx = 0, cy = 0;
    if (pointerReader)
        pointerReader(cx, cy);
    else
        CursorPos(cx, cy);
    MouseMove(cx, cy);
}

void OMorvaneWindow::HoverBoard(int x, int y) {
    if (Animating() || !state.playerTurn) return;

    const int column = FloorDiv(x, cellSize);
    const int row = FloorDiv(y, cellSize);
    if (column == hoverColumn && row == hoverRow) return;

    for (int cell : litBlock)
        ShowCell(cell, false);
    litBlock.clear();
    hoverColumn = hoverRow = -1;

    if (gameType != gameTurnPlay) ShowNumber(1, 0);
    if (x < 0 || y < 0 || x >= boardPixels || y >= boardPixels) return;
    const int cell = row * boardColumns + column;
    OClip* sprite = cellSprites[cell];
    if (sprite == nullptr) return;

    // The block is found in the live board; the model's cells only carry it out of FloodFill.
    ClearVisitMarks();
    state.live.cells.clear();
    const int n = FloodFill(state.live, cell, sprite->tag + 1, 1);
    if (n >= state.live.minBlock && n <= state.live.maxBlock) {
        litBlock = state.live.cells;
        for (int blockCell : litBlock)
            ShowCell(blockCell, true);
        if (gameType != gameTurnPlay) ShowNumber(1, BlockPoints(n, gameType));
    }
    state.live.cells.clear();
    hoverColumn = column;
    hoverRow = row;
}

void OMorvaneWindow::KeyDown(int code, int x, int y) {
    std::lock_guard guard(lock);
    if (resultPending) {
        OpenResultWindow();
        // The key that opened the result window does nothing else: N or Esc would otherwise
        // start a game or open a second window behind it.
        if (code != ButtonLeft && code != ButtonRight && code != ButtonMiddle) return;
    }
    // A click or key while the computer's block blinks takes it out at once.
    if (blinkPhase && !state.playerTurn) {
        FinishComputerBlink();
        return;
    }
    // During an animation or the computer's turn nothing reaches the board or the panel; the
    // cursor still moves, so that keys typed ahead land where the player meant.
    if (Animating() || !state.playerTurn) {
        const bool arrow = code == KeyArrowLeft || code == KeyArrowRight || code == KeyArrowUp ||
                           code == KeyArrowDown;
        if (arrow && (KeyModifiers() & (ModifierControl | ModifierAlt)) == 0)
            MoveCursor(code == KeyArrowLeft ? -1 : (code == KeyArrowRight ? 1 : 0),
                       code == KeyArrowUp ? -1 : (code == KeyArrowDown ? 1 : 0));
        return;
    }
    if (code == ButtonLeft) {
        // A press on the board is the mouse moving last.
        if (keyboardLit && x >= 0 && y >= 0 && x < boardPixels && y < boardPixels) {
            keyboardLit = false;
            ShowCursorRing(false);
            hoverColumn = hoverRow = -1;
        }
        // The block under the pointer at the press, even when no move reported it.
        if (!keyboardLit) HoverBoard(x, y);
        TakeOutHovered();
        // The fade's first step is drawn with the click itself; the frames carry on from there.
        if (fadePhase) FadeStep();
    } else if (ShortcutKey(code)) {
        return;
    }
    OWindow::KeyDown(code, x, y);
}

void OMorvaneWindow::TakeOutHovered() {
    // TakeOutBlock refuses a lone square or a block outside the bounds, changing nothing.
    state.live.cells = litBlock;
    if (!TakeOutBlock(state, &settle)) {
        state.live.cells.clear();
        return;
    }
    state.live.cells.clear();
    litBlock.clear();
    ClearVisitMarks();
    fadeLevel = 0;
    fadePhase = true;
    hoverColumn = hoverRow = -1;
}

void OMorvaneWindow::RestoreBoard(const Node& stored) {
    std::lock_guard guard(lock);
    if (&stored != &state.live) RestorePosition(state, stored);
    // The block under the pointer belonged to the old board: the next pointer move finds it anew.
    hoverColumn = hoverRow = -1;
    litBlock.clear();
    RefreshSprites();
}

void OMorvaneWindow::Tick(uint32_t now) {
    std::lock_guard guard(lock);
    if (finished) return;
    if (blinkPhase) BlinkStep();
    if (fadePhase) FadeStep();
    if (fallPhase) FallStep();
    if (closePhase) CloseStep();
    OWindow::Tick(now);
}

void OMorvaneWindow::BlinkStep() {
    for (int cell : litBlock)
        ShowCell(cell, blinkToggles % 2 == 1);
    ++blinkTicks;
    if (blinkTicks % 4 == 0) {
        if (blinkTicks % 8 == 0) PlaySound(SoundCheck);
        ++blinkToggles;
    }
    if (blinkToggles == 4) {
        blinkPhase = false;
        blinkTicks = blinkToggles = 0;
        TakeOutHovered();
    }
}

void OMorvaneWindow::FadeStep() {
    fadeLevel = fadeLevel * 2 + 10;
    for (int cell : settle.removed) {
        OClip* sprite = cellSprites[cell];
        if (sprite == nullptr) continue;
        const int32_t frame = sprite->tag * framesPerColour + 1;
        sprite->ShowFrame(frame);
        if (frame < static_cast<int32_t>(sprite->children.size()) &&
            IsLive(sprite->children[frame]))
            sprite->children[frame]->SetAlpha(fadeLevel);
    }
    if (fadeLevel < fadeGone) return;
    fadePhase = false;
    fallPhase = true;
    fadeLevel = 0;
    // The colour counts already dropped when the block was taken out of the model.
    for (int cell : settle.removed) {
        if (cellSprites[cell] == nullptr) continue;
        Release(cellSprites[cell]);
        cellSprites[cell] = nullptr;
    }
}

void OMorvaneWindow::FallStep() {
    // One row of the block per frame, from its top row down, as the settle lists them.
    if (fallRow == fallNotStarted && !settle.fall.empty()) fallRow = settle.fall.front().row;
    const FallRow* closing = nullptr;
    for (const FallRow& row : settle.fall)
        if (row.row == fallRow) closing = &row;
    ++fallRow;
    if (closing == nullptr) {
        settle.fall.clear();
        fallPhase = false;
        closePhase = true;
        fallRow = fallNotStarted;
        return;
    }
    // Each stack that comes to rest on something plays the sound; the player drops a sound asked
    // for while one plays.
    for (int32_t landing = 0; landing < closing->landings; ++landing)
        PlaySound(SoundDelete);
    for (const SquareMove& step : closing->moves)
        MoveSprite(step);
}

void OMorvaneWindow::CloseStep() {
    // All the column closing in one frame; the next frame plays the sound and ends the move.
    if (!settle.shifts.empty()) {
        for (const SquareMove& step : settle.shifts)
            MoveSprite(step);
        settle.shifts.clear();
        slid = true;
        return;
    }
    if (slid) PlaySound(SoundDelete);
    slid = false;
    closePhase = false;
    settle = {};
    AfterMove();
}

void OMorvaneWindow::MoveSprite(const SquareMove& step) {
    OClip* sprite = cellSprites[step.from];
    cellSprites[step.from] = nullptr;
    cellSprites[step.to] = sprite;
    if (sprite == nullptr) return;
    sprite->MoveTo((step.to % boardColumns) * cellSize, (step.to / boardColumns) * cellSize,
                   sprite->z);
}

void OMorvaneWindow::AfterMove() {
    const MoveOutcome outcome = FinishMove(state);
    UpdateStatus();
    switch (outcome.next) {
    case NextMove::Player:
        // Light the block under a pointer that rested, or arrived, while the squares moved (or
        // under the cursor), in every game type: also when the turn comes back from the computer.
        LightUnderInput();
        break;
    case NextMove::Computer:
        ChooseComputerBlock(state);
        litBlock = state.live.cells;
        state.live.cells.clear();
        blinkTicks = blinkToggles = 0;
        blinkPhase = true;
        break;
    case NextMove::GameOver:
        ShowNumber(0, state.playerScore);
        PlaySound(outcome.celebrate ? SoundCongratulate : SoundEnd);
        ShowStatus("Game Over!");
        resultPending = true;
        gameOver = true;
        break;
    }
}

void OMorvaneWindow::PlaySound(const char* name) const {
    if (!soundOn) return;
    if (soundPlayer)
        soundPlayer(name);
    else
        PlatformSound::Play(PlatformPath::Native(name));
}

template <class Child, class Setup> void OMorvaneWindow::OpenChild(int w, int h, Setup setup) {
    nextWindowWidth = w;
    nextWindowHeight = h;
    auto* child = new Child(this);
    lastChild = child;
    if (child->createFailed != 0) {
        child->Shutdown();
        if (!OWindow::FrameThreadsEnabled()) child->Destroy();
        return;
    }
    setup(*child);
    if (!child->Open()) {
        child->Shutdown();
        if (!OWindow::FrameThreadsEnabled()) child->Destroy();
    }
}

void OMorvaneWindow::OpenResultWindow() {
    resultPending = false;
    const int32_t score = state.playerScore;
    const int32_t computer = state.computerScore;
    const int32_t type = gameType;
    OpenChild<OWndResult>(400, 300, [score, computer, type](OWndResult& result) {
        result.score = score;
        result.gameType = type;
        result.computerScore = computer;
    });
}

void OMorvaneWindow::OpenHelpWindow() {
    OpenChild<OWndHelp>(OWndHelp::OuterWidth, OWndHelp::OuterHeight, [](OWndHelp&) {});
}

void OMorvaneWindow::OpenExitWindow() {
    OpenChild<OWndExit>(300, 200, [](OWndExit&) {});
}

void OMorvaneWindow::OpenOptionsWindow() {
    OpenChild<OWndOptions>(300, 470, [this](OWndOptions& options) {
        // "Ok" runs under the options window's lock; the board is rebuilt under this window's own
        // lock once that one is released.
        options.onApply = [this] { PostTask([this] { RebuildBoardSprites(); }); };
    });
}

void OMorvaneWindow::OpenScoresWindow() {
    const std::string typeText = std::to_string(gameType);
    OpenChild<OWndScores>(OWndScores::OuterWidth, OWndScores::OuterHeight,
                          [&typeText](OWndScores& scores) { scores.typeText = typeText; });
}

void OMorvaneWindow::QueryClose(bool& allow) {
    std::lock_guard guard(lock);
    if (finished) return;
    allow = false;
    // The question is asked once: while it is open this window is blocked and the desktop's close
    // raises the question instead.
    if (blocked) return;
    OpenExitWindow();
}

void OMorvaneWindow::Notify(OGraph* sender, int code) {
    std::lock_guard guard(lock);
    const OGraph* panel[] = {undoButton, helpButton,   downButton,    closeButton, gameTypeButton,
                             newButton,  scoresButton, optionsButton, gamesButton};
    bool fromPanel = false;
    for (const OGraph* button : panel)
        fromPanel = fromPanel || (sender != nullptr && sender == button);
    if (!fromPanel) return;

    if (code == NotifyMouseEnter) {
        PlaySound(SoundOver);
        return;
    }
    if (code != NotifyClick) return;

    if (sender == undoButton) {
        UndoMove();
    } else if (sender == helpButton) {
        OpenHelpWindow();
    } else if (sender == downButton) {
        ShowRestored(false);
    } else if (sender == closeButton) {
        OpenExitWindow();
    } else if (sender == gameTypeButton) {
        AskForNewGame(true);
    } else if (sender == newButton) {
        AskForNewGame(false);
    } else if (sender == optionsButton) {
        OpenOptionsWindow();
    } else if (sender == scoresButton) {
        OpenScoresWindow();
    } else if (sender == gamesButton) {
        if (addressOpener)
            addressOpener(MORVANE_GAMES_PAGE);
        else
            PlatformShell::OpenWebAddress(MORVANE_GAMES_PAGE);
    }
}
