// OMorvaneWindow: routes input to the board library's rule steps, to the board view and to the
// panel, runs the view's playback from the frames and opens the dialogs. Touches the engine,
// graphics, controls, screens, settings and platform sound, shell and clock.
#include "Game.h"

#include "BoardNumber.h"
#include "DialogParts.h"
#include "DurableFile.h"
#include "FloorDiv.h"
#include "GameLine.h"
#include "LineReplay.h"
#include "OButton.h"
#include "PlatformClock.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "PlatformShell.h"
#include "PlatformSound.h"
#include "Settings.h"
#include "Translate.h"
#include "Wndaddress.h"
#include "Wndboards.h"
#include "Wndexit.h"
#include "Wndhelp.h"
#include "Wndnewgame.h"
#include "Wndoptions.h"
#include "Wndresult.h"
#include "Wndscores.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <string>
#include <utility>

#ifndef MORVANE_GAMES_PAGE
#define MORVANE_GAMES_PAGE "http://127.0.0.1:8642/"
#endif

namespace {

constexpr int cellSize = BoardView::CellSize;

} // namespace

OMorvaneWindow::OMorvaneWindow(OWindow* parentWindow, const WindowDescription& windowDescription,
                               ResultsSession& runResults)
    : OWindow(parentWindow, windowDescription), results(runResults) {
    view.playSound = [this](const char* name) { PlaySound(name); };
    onControlEnter = [this](OGraph* control) {
        if (SoundsOnEnter(control)) PlaySound(SoundOver);
    };
}

bool OMorvaneWindow::Open() {
    ::LoadState(PlatformFolders::SettingsFile());
    // LoadState clears what killed saves of state.dat left; the table's go at start-up too.
    RemoveLeftoverTemporaries(PlatformFolders::ScoresFile());

    panel.Build(*this);
    for (PanelButton which :
         {PanelButton::Undo, PanelButton::Help, PanelButton::Down, PanelButton::Close,
          PanelButton::GameType, PanelButton::New, PanelButton::Scores, PanelButton::Options,
          PanelButton::Games, PanelButton::Hint}) {
        if (OButton* button = panel.Button(which))
            button->onClick = [this, which] { Press(which); };
    }
    ApplyGameTypeTexts();

    // Pressing the panel outside every control drags the window.
    dragRect = {500, 0, clientWidth, clientHeight};

    state.colourCounts.fill(0);
    // Boards come from their numbers; the process-wide source only fills sealed files' padding.
    SeedRandom(FreshBoardNumber());
    fps = 12;

    NewGame();
    view.BuildCursorRing();
    return OWindow::Open();
}

bool OMorvaneWindow::Close() {
    // The searches end before the window does: their answers are posted to it.
    hintWorker.Stop();
    bestWorker.Stop();
    {
        std::lock_guard guard(lock);
        // The sprites are registered with the window, which releases them in the base Close.
        view.WindowClosing();
    }
    return OWindow::Close();
}

void OMorvaneWindow::ApplyGameTypeTexts() {
    panel.ApplyGameTypeTexts(gameType);
}

bool OMorvaneWindow::RebuildBoardSprites() {
    std::lock_guard guard(lock);
    if (!view.LoadSkin(skin)) {
        createFailed = 2;
        return false;
    }
    RefreshSprites();
    return true;
}

void OMorvaneWindow::RefreshSprites() {
    view.ShowBoard(state.live.board);
    // New sprites show their normal frame: the block that was lit is lit again.
    view.Light(litBlock, true);
}

void OMorvaneWindow::NewGame() {
    NewGame(FreshBoardNumber());
}

void OMorvaneWindow::NewGame(std::uint32_t board) {
    std::lock_guard guard(lock);
    state.gameType = gameType;
    view.Stop();
    effects.Clear();
    litBlock.clear();
    ::NewGame(state, board);
    panel.ShowBoard(state.boardNumber, state.boardNumber == DailyBoard());
    BoardChanged();
    ++gameSerial;
    hintsUsed = 0;
    bestLineScore = -1;
    StartBestLine();
    // Without the chosen skin the new board still shows, drawn with the skin already loaded.
    if (!RebuildBoardSprites()) RefreshSprites();
    ForgetHover();
    resultPending = false;
    gameOver = false;
    playerWon = true;
    UpdateStatus();
    if (keyboardLit) LightUnderInput();
}

int OMorvaneWindow::UpdateStatus() {
    const int moves = CountMoves(state.live);
    panel.ShowNumber(0, state.playerScore);
    panel.ShowNumber(1, state.computerScore);
    panel.ShowColourCounts(state.colourCounts);
    std::string text;
    const Node& live = state.live;
    if (gameType == GameType::TurnPlay) {
        if (!state.playerTurn)
            text = Tr("Computer's turn");
        else if (live.minBlock < live.maxBlock)
            // Translators: the blocks the player may take out now and the sizes they may have.
            text = Translate::Format(
                TrPlural("%d Blocks (of %d-%d squares)", "%d Blocks (of %d-%d squares)", moves),
                moves, live.minBlock, live.maxBlock);
        else
            text = Translate::Format(
                TrPlural("%d Blocks (of %d squares)", "%d Blocks (of %d squares)", moves), moves,
                live.maxBlock);
    } else if (moves >= 1) {
        text = Translate::Format(Tr("Possible moves: %d"), moves);
    } else {
        text = Tr("Game over");
    }
    panel.ShowStatus(text.c_str());
    return moves;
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
        view.ShowCursorRing(cursorColumn, cursorRow, false);
        ForgetHover();
    }
    HoverBoard(x, y);
}

void OMorvaneWindow::ForgetHover() {
    hoverColumn = hoverRow = -1;
}

void OMorvaneWindow::LightUnderInput() {
    if (!keyboardLit) {
        HoverUnderPointer();
        return;
    }
    ForgetHover();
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
    view.ShowCursorRing(cursorColumn, cursorRow, true);
    // During an animation or the computer's turn the cursor moves; the light follows afterwards.
    if (!Animating() && state.playerTurn) LightUnderInput();
}

void OMorvaneWindow::FinishComputerBlink() {
    std::lock_guard guard(lock);
    if (view.Phase() != GamePhase::Blink || state.playerTurn) return;
    view.Stop();
    if (TakeOutHovered()) view.FadeStep();
}

bool OMorvaneWindow::GameInProgress() const {
    return !state.history.empty() && !gameOver && !resultPending;
}

void OMorvaneWindow::AskForNewGame(bool nextType) {
    std::lock_guard guard(lock);
    const auto start = [this, nextType] {
        if (nextType) {
            gameType = NextGameType(gameType);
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

void OMorvaneWindow::AskForBoard(std::uint32_t board) {
    std::lock_guard guard(lock);
    if (!GameInProgress()) {
        NewGame(board);
        return;
    }
    OpenChild<OWndNewGame>(300, 200, [this, board](OWndNewGame& question) {
        question.onYes = [this, board] { PostTask([this, board] { NewGame(board); }); };
    });
}

std::uint32_t OMorvaneWindow::DailyBoard() const {
    const std::int64_t now =
        clockSeconds ? clockSeconds() : static_cast<std::int64_t>(std::time(nullptr));
    return DailyBoardNumberAt(now);
}

void OMorvaneWindow::OpenBoardsWindow(bool numberFirst) {
    const std::int64_t now =
        clockSeconds ? clockSeconds() : static_cast<std::int64_t>(std::time(nullptr));
    const CivilDate today = UtcDateAt(now);
    const std::uint32_t current = state.boardNumber;
    OpenChild<OWndBoards>(OWndBoards::OuterWidth, OWndBoards::OuterHeight,
                          [this, current, numberFirst, today](OWndBoards& boards) {
                              boards.currentBoard = current;
                              boards.dailyBoard =
                                  DailyBoardNumber(today.year, today.month, today.day);
                              boards.dailyYear = today.year;
                              boards.dailyMonth = today.month;
                              boards.dailyDay = today.day;
                              boards.numberFirst = numberFirst;
                              // The choice runs under the boards window's lock; the game's question
                              // or the new game come under this window's own lock once that one is
                              // released.
                              boards.onPlay = [this](std::uint32_t board) {
                                  PostTask([this, board] { AskForBoard(board); });
                              };
                          });
}

void OMorvaneWindow::UndoMove() {
    if (gameType == GameType::TurnPlay || !Undo(state)) return;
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
            // As with a click, the fade's first step is drawn with the key itself.
            if (TakeOutHovered()) view.FadeStep();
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
    case 'R':
        AskForBoard(state.boardNumber);
        return true;
    case 'D':
        AskForBoard(DailyBoard());
        return true;
    case 'B':
        OpenBoardsWindow(true);
        return true;
    case 'H':
        RequestHint();
        return true;
    case 'C':
        AskClearable();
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

    const int column = static_cast<int>(FloorDiv(x, cellSize));
    const int row = static_cast<int>(FloorDiv(y, cellSize));
    if (column == hoverColumn && row == hoverRow) return;

    view.Light(litBlock, false);
    litBlock.clear();
    ForgetHover();

    if (gameType != GameType::TurnPlay) panel.ShowNumber(1, 0);
    if (x < 0 || y < 0 || x >= BoardView::Side || y >= BoardView::Side) return;
    const int cell = row * boardColumns + column;
    const int32_t colour = view.ColourAt(cell);
    if (colour < 0) return;

    if (std::vector<int32_t> block = LegalBlockAt(state, cell, colour + 1); !block.empty()) {
        litBlock = std::move(block);
        view.Light(litBlock, true);
        if (gameType != GameType::TurnPlay)
            panel.ShowNumber(1, BlockPoints(static_cast<int>(litBlock.size()), gameType));
    }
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
    if (view.Phase() == GamePhase::Blink && !state.playerTurn) {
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
    if (code == ButtonLeft && panel.BoardLabelHit(x, y)) {
        OpenBoardsWindow(false);
        return;
    }
    if (code == ButtonLeft) {
        // A press on the board is the mouse moving last.
        if (keyboardLit && x >= 0 && y >= 0 && x < BoardView::Side && y < BoardView::Side) {
            keyboardLit = false;
            view.ShowCursorRing(cursorColumn, cursorRow, false);
            ForgetHover();
        }
        // The block under the pointer at the press, even when no move reported it.
        if (!keyboardLit) HoverBoard(x, y);
        // The fade's first step is drawn with the click itself; the frames carry on from there.
        if (TakeOutHovered()) view.FadeStep();
    } else if (ShortcutKey(code)) {
        return;
    }
    OWindow::KeyDown(code, x, y);
}

bool OMorvaneWindow::TakeOutHovered() {
    // TakeOutBlock refuses a lone square or a block outside the bounds, changing nothing.
    const int32_t before = state.playerTurn ? state.playerScore : state.computerScore;
    Settle settle;
    if (!TakeOutBlock(state, litBlock, &settle)) return false;
    // The block's points float up from its middle while it fades.
    effects.animated = animationsOn;
    if (!litBlock.empty()) {
        long sumX = 0, sumY = 0;
        for (const int32_t cell : litBlock) {
            sumX += (cell % boardColumns) * BoardView::CellSize + BoardView::CellSize / 2;
            sumY += (cell / boardColumns) * BoardView::CellSize + BoardView::CellSize / 2;
        }
        const auto count = static_cast<long>(litBlock.size());
        const int32_t after = state.playerTurn ? state.playerScore : state.computerScore;
        effects.FloatPoints(after - before, static_cast<int>(sumX / count),
                            static_cast<int>(sumY / count));
    }
    // A clearing line being followed goes on when the block taken is its next one.
    bool followed = false;
    if (followSerial == boardSerial && followNext < followLine.moves.size()) {
        const LineMove next = followLine.moves[followNext];
        const int32_t cell = next.row * boardColumns + next.column;
        followed = std::find(litBlock.begin(), litBlock.end(), cell) != litBlock.end();
    }
    BoardChanged();
    if (followed) {
        ++followNext;
        followSerial = boardSerial;
    }
    litBlock.clear();
    ClearVisitMarks();
    view.StartSettle(std::move(settle));
    ForgetHover();
    return true;
}

void OMorvaneWindow::RestoreBoard(const Node& stored) {
    std::lock_guard guard(lock);
    effects.Clear();
    if (&stored != &state.live) RestorePosition(state, stored);
    BoardChanged();
    // The block under the pointer belonged to the old board: the next pointer move finds it anew.
    ForgetHover();
    litBlock.clear();
    RefreshSprites();
}

void OMorvaneWindow::Tick(uint32_t now) {
    std::lock_guard guard(lock);
    if (finished) return;
    // Each part of a take-out starts in the frame the one before it ends, the blink's fade too.
    if (view.BlinkStep(now)) TakeOutHovered();
    if (view.AdvanceSettle(now)) AfterMove();
    // The blink changes only every few steps: the frame thread sleeps until the next one.
    if (uint32_t at = 0; view.NextChange(at)) WakeAt(at);
    effects.animated = animationsOn;
    effects.Step(now);
    // A banner that stands still needs one more frame, when its time is over.
    if (uint32_t at = 0; !animationsOn && effects.BannerEndsAt(at)) WakeAt(at);
    // Once the last animation has settled the result window opens by itself, on the UI thread.
    if (resultPending && !resultOpenPosted && !view.Animating() && !effects.Active()) {
        resultOpenPosted = true;
        PostTask([this] {
            if (resultPending && !blocked) OpenResultWindow();
        });
    }
    OWindow::Tick(now);
}

bool OMorvaneWindow::AnimatesByTime() {
    std::lock_guard guard(lock);
    // The floating points and the banner move with every frame too.
    return !finished && (view.MovesByTime() || (animationsOn && effects.Active()));
}

void OMorvaneWindow::AfterMove() {
    const int32_t before = state.playerScore;
    const MoveOutcome outcome = FinishMove(state);
    UpdateStatus();
    switch (outcome.next) {
    case NextMove::Player:
        // Light the block under a pointer that rested, or arrived, while the squares moved (or
        // under the cursor), in every game type: also when the turn comes back from the computer.
        LightUnderInput();
        break;
    case NextMove::Computer:
        litBlock = ComputerBlock(state);
        view.StartBlink(litBlock);
        break;
    case NextMove::GameOver:
        // The background search hands on the best line it has found so far.
        bestWorker.Cancel();
        panel.ShowNumber(0, state.playerScore);
        PlaySound(outcome.celebrate ? SoundCongratulate : SoundEnd);
        panel.ShowStatus(Tr("Game Over!"));
        // A cleared Remover board is celebrated with its bonus.
        if (outcome.celebrate && gameType == GameType::Remover)
            effects.Celebrate(state.playerScore - before, BoardView::Side);
        resultPending = true;
        resultOpenPosted = false;
        gameOver = true;
        playerWon = outcome.celebrate;
        break;
    }
}

void OMorvaneWindow::PlaySound(const char* name) const {
    if (!soundOn) return;
    // A soundPlayer, when set, takes the place of the platform's sound output.
    if (soundPlayer)
        soundPlayer(name);
    else
        PlatformSound::Play(PlatformPath::Native(name));
}

template <class Child, class Setup> void OMorvaneWindow::OpenChild(int w, int h, Setup setup) {
    lastChild = OWindow::OpenChild<Child>(w, h, setup);
}

void OMorvaneWindow::OpenResultWindow() {
    resultPending = false;
    const int32_t score = state.playerScore;
    const int32_t computer = state.computerScore;
    const GameType type = gameType;
    GameLine line;
    line.gameType = type;
    line.board = state.boardNumber;
    line.moves = PlayedLine(state);
    const int32_t best = bestLineScore;
    const int32_t hints = hintsUsed;
    const bool won = playerWon;
    line.hints = hints;
    OpenChild<OWndResult>(
        400, 300, [this, score, computer, type, won, &line, best, hints](OWndResult& result) {
            result.results = &results;
            result.score = score;
            result.gameType = type;
            result.computerScore = computer;
            result.playerWon = won;
            result.gameLine = line;
            result.bestLineScore = best;
            result.hintsUsed = hints;
        });
}

void OMorvaneWindow::OpenHelpWindow() {
    OpenChild<OWndHelp>(OWndHelp::OuterWidth, OWndHelp::OuterHeight, [](OWndHelp&) {});
}

void OMorvaneWindow::OpenExitWindow() {
    OpenChild<OWndExit>(300, 200, [this](OWndExit& question) { question.results = &results; });
}

void OMorvaneWindow::OpenOptionsWindow() {
    OpenChild<OWndOptions>(300, 490, [this](OWndOptions& options) {
        // "Ok" runs under the options window's lock; the board is rebuilt under this window's own
        // lock once that one is released.
        options.onApply = [this] { PostTask([this] { RebuildBoardSprites(); }); };
    });
}

void OMorvaneWindow::OpenScoresWindow() {
    const GameType type = gameType;
    OpenChild<OWndScores>(OWndScores::OuterWidth, OWndScores::OuterHeight,
                          [this, type](OWndScores& scores) {
                              scores.gameType = type;
                              scores.results = &results;
                          });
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

void OMorvaneWindow::Press(PanelButton button) {
    std::lock_guard guard(lock);
    switch (button) {
    case PanelButton::Undo:
        UndoMove();
        break;
    case PanelButton::Help:
        OpenHelpWindow();
        break;
    case PanelButton::Down:
        ShowRestored(false);
        break;
    case PanelButton::Close:
        OpenExitWindow();
        break;
    case PanelButton::GameType:
        AskForNewGame(true);
        break;
    case PanelButton::New:
        AskForNewGame(false);
        break;
    case PanelButton::Options:
        OpenOptionsWindow();
        break;
    case PanelButton::Scores:
        OpenScoresWindow();
        break;
    case PanelButton::Hint:
        RequestHint();
        break;
    case PanelButton::Games: {
        const bool opened = addressOpener ? addressOpener(MORVANE_GAMES_PAGE)
                                          : PlatformShell::OpenWebAddress(MORVANE_GAMES_PAGE);
        // Say what happened: the status line for a page opened, the address to open by hand
        // otherwise.
        if (opened) {
            panel.ShowStatus(Tr("The games page was opened in your browser."));
        } else {
            OpenChild<OWndAddress>(
                OWndAddress::OuterWidth, OWndAddress::OuterHeight, [](OWndAddress& shown) {
                    shown.what = Tr("The games page could not be opened in your browser.");
                    shown.address = MORVANE_GAMES_PAGE;
                });
        }
        break;
    }
    }
}

namespace {

ScoringRule RuleOf(GameType type) {
    return type == GameType::Remover ? ScoringRule::Remover : ScoringRule::Collector;
}

} // namespace

void OMorvaneWindow::BoardChanged() {
    ++boardSerial;
    view.ClearHint();
    hintWorker.Cancel();
}

void OMorvaneWindow::StartBestLine() {
    bestWorker.Stop();
    if (gameType == GameType::TurnPlay) return;
    SolveRequest request;
    request.board = state.live.board;
    request.rule = RuleOf(gameType);
    request.seconds = bestLineSeconds;
    request.threads = 1;
    const uint64_t game = gameSerial;
    bestWorker.Start(
        [this, request, game](const SolverWorker::Job& job) {
            const SolveResult result = job.solver.Solve(request);
            if (!result.found) return;
            const int32_t score = result.line.score;
            PostTask([this, game, score] {
                if (game == gameSerial) bestLineScore = score;
            });
        },
        true);
}

void OMorvaneWindow::RequestHint() {
    std::lock_guard guard(lock);
    if (Animating() || !state.playerTurn || gameOver || resultPending) return;
    // The hint already shown stays, and counts once.
    if (!view.HintCells().empty()) return;
    if (followSerial == boardSerial && followNext < followLine.moves.size()) {
        ShowHintMove(followLine.moves[followNext]);
        return;
    }
    SolveRequest request;
    request.board = state.live.board;
    request.rule = RuleOf(gameType);
    request.seconds = hintSeconds;
    request.threads = 1;
    // In Turn Play the first block must be legal now; the rest of the line is the solver's guess.
    request.firstMin = state.live.minBlock;
    request.firstMax = state.live.maxBlock;
    const uint64_t serial = boardSerial;
    hintWorker.Start([this, request, serial](const SolverWorker::Job& job) {
        const SolveResult result = job.solver.Solve(request);
        if (!result.found || result.line.moves.empty()) return;
        const LineMove first = result.line.moves.front();
        PostTask([this, serial, first] {
            if (serial == boardSerial) ShowHintMove(first);
        });
    });
}

void OMorvaneWindow::ShowHintMove(const LineMove& move) {
    if (Animating() || !state.playerTurn || gameOver || !view.HintCells().empty()) return;
    const std::vector<int> cells =
        BlockCells(state.live.board, move.row * boardColumns + move.column);
    const int size = static_cast<int>(cells.size());
    if (size < 2 || size < state.live.minBlock || size > state.live.maxBlock) return;
    view.ShowHint(std::vector<int32_t>(cells.begin(), cells.end()));
    ++hintsUsed;
}

void OMorvaneWindow::AskClearable() {
    std::lock_guard guard(lock);
    if (gameType != GameType::Remover || Animating() || gameOver || resultPending) return;
    panel.ShowStatus(Tr("Can this board still be cleared?"));
    ClearRequest request;
    request.board = state.live.board;
    request.seconds = clearSeconds;
    const uint64_t serial = boardSerial;
    hintWorker.Start([this, request, serial](const SolverWorker::Job& job) {
        const ClearCheck check = CheckClearable(request, &job.cancelled);
        if (job.cancelled.load()) return;
        PostTask([this, serial, check] {
            if (serial == boardSerial) ShowClearAnswer(check);
        });
    });
}

void OMorvaneWindow::ShowClearAnswer(const ClearCheck& check) {
    std::string text;
    switch (check.answer) {
    case ClearAnswer::Clearable:
        text = Translate::Format(TrPlural("Yes: a clearing line of %zu moves exists",
                                          "Yes: a clearing line of %zu moves exists",
                                          check.line.moves.size()),
                                 check.line.moves.size());
        followLine = check.line;
        followNext = 0;
        followSerial = boardSerial;
        break;
    case ClearAnswer::NotClearable:
        text = Tr("No: this board cannot be cleared");
        break;
    case ClearAnswer::Unknown:
        text = Translate::Format(Tr("No clearing line found in %g s"), clearSeconds);
        break;
    }
    panel.ShowStatus(text.c_str());
}
