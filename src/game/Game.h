// OMorvaneWindow, the game window: routes the pointer, the keys and the panel's buttons to the
// board library's rule steps, to the board view and to the panel, runs the view's playback from
// its frames, and opens the dialogs. Touches the engine, graphics, controls and screens.
#pragma once

#include "BoardView.h"
#include "DialogNames.h"
#include "OWindow.h"
#include "GameEffects.h"
#include "Panel.h"
#include "Rules.h"
#include "Clearability.h"
#include "SolverWorker.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class ResultsSession;

class OMorvaneWindow : public OWindow {
  public:
    // runResults keeps the results of the run, which the result, scores and quit windows use; it
    // outlives the window.
    OMorvaneWindow(OWindow* parentWindow, const WindowDescription& windowDescription,
                   ResultsSession& runResults);

    // Builds the panel and the board, starts a game and then the frame thread (base Open).
    bool Open() override;
    // Releases the skin clip, then the base Close.
    bool Close() override;
    void Tick(uint32_t now) override;
    // True while the board's take-out moves by time, so that the frames come at the display's rate.
    bool AnimatesByTime() override;
    void MouseMove(int x, int y) override;
    // Keys and mouse buttons alike: the engine delivers a press as the button's code.
    void KeyDown(int code, int x, int y) override;
    // What each panel button does when clicked (its onClick).
    void Press(PanelButton button);
    // A close from the desktop asks the quit question, as the panel's close button does; once the
    // game is finished the close goes through.
    void QueryClose(bool& allow) override;

    // Reloads the skin clip of the current skin setting and recreates every board sprite from the
    // live board. A skin that fails to load or does not have 10 frames sets createFailed to 2,
    // keeps the skin already loaded and leaves the old sprites; it then returns false.
    bool RebuildBoardSprites();
    // Play flow: a new game on a fresh board number (FreshBoardNumber), or on the given board.
    void NewGame();
    void NewGame(std::uint32_t board);
    // Shows the scores, the colour counts and the status line of the live position; returns the
    // number of legal blocks.
    int UpdateStatus();
    // Makes stored the live position and shows it.
    void RestoreBoard(const Node& stored);
    void OpenResultWindow();
    // The dialogs of the panel's buttons, each modal over this window.
    void OpenHelpWindow();
    void OpenExitWindow();
    void OpenOptionsWindow();
    void OpenScoresWindow();
    // "New" and the game-type button: a game in progress is given up only after "Yes" to the
    // question "Start a new game?"; nextType also moves on to the next game type.
    void AskForNewGame(bool nextType);
    // The same question, then a game on the given board: R (this board again), D (the board of the
    // day) and the boards window's choices.
    void AskForBoard(std::uint32_t board);
    // The boards window: this board again, the board of the day, or a board by its number (B, and a
    // click on the panel's board label); numberFirst gives the number field the focus.
    void OpenBoardsWindow(bool numberFirst);
    // The board of the day of the UTC date now (clockSeconds).
    std::uint32_t DailyBoard() const;
    // A move made and the game not over: what a new game would throw away.
    bool GameInProgress() const;
    // The computer's blinking block is taken out at once.
    void FinishComputerBlink();
    // Moves the board cursor by whole cells, staying on the board, and shows it.
    void MoveCursor(int columns, int rows);
    // The panel's game-type caption, score labels and undo button for the gameType setting.
    void ApplyGameTypeTexts();
    // The hint (H and the panel's "Hint"): the solver looks for the best line from the live
    // position on a worker thread and the first block of the line it found is marked; in Turn Play
    // only a block legal now. The line followed after "Can this board still be cleared?" shows its
    // next block at once instead.
    void RequestHint();
    // Remover's "Can this board still be cleared?" (C): the answer goes to the status line, and a
    // clearing line found can then be followed block by block with the hint.
    void AskClearable();
    // The hints shown in this game, and the score of the best line the background search found for
    // this game's board (-1 while none is known, and always in Turn Play).
    int HintsUsed() const { return hintsUsed; }
    int32_t BestLineScore() const { return bestLineScore; }
    // The budgets of the searches, in seconds; tests shorten them.
    double hintSeconds = 0.8;
    double clearSeconds = 3.0;
    double bestLineSeconds = 20.0;
    // True while the hint's or the clearability question's search runs; for tests.
    bool HintSearching() const { return hintWorker.Busy(); }
    bool BestLineSearching() const { return bestWorker.Busy(); }

    // True while the board plays a blink or a take-out back.
    bool Animating() const { return view.Animating(); }

    // What the window holds and shows, for tests and tools.
    const GameState& State() const { return state; }
    // The game's model, for tests that set up a position; UpdateStatus shows what they changed.
    GameState& EditState() { return state; }
    GamePhase Phase() const { return view.Phase(); }
    const BoardView& View() const { return view; }
    // The clock the board's playback reads when input starts a take-out; tests give the clock
    // they drive the frames with.
    void SetPlaybackClock(std::function<uint32_t()> clock) { view.clock = std::move(clock); }
    const GameEffects& Effects() const { return effects; }
    Panel& SidePanel() { return panel; }
    const Panel& SidePanel() const { return panel; }
    std::string StatusText() const { return panel.StatusText(); }
    // The block shown lit: the legal block under the pointer (or the cursor), or the computer's
    // choice while it blinks; empty when none.
    const std::vector<int32_t>& LitBlock() const { return litBlock; }
    // The keyboard's board cursor, and whether the keyboard moved last.
    int CursorColumn() const { return cursorColumn; }
    int CursorRow() const { return cursorRow; }
    bool KeyboardLit() const { return keyboardLit; }
    // Game over, with the result window still to open on the next pointer move, button or key.
    bool ResultPending() const { return resultPending; }
    // Lets a finished game go without its result window, so that the next input acts as in a game;
    // for tests and tools that play one game after another.
    void SkipResultWindow() { resultPending = false; }
    // The dialog last opened from here; not owned, test it with IsLiveWindow.
    OWindow* LastChild() const { return lastChild; }
    void ForgetLastChild() { lastChild = nullptr; }

    // Plays a sound file (the game's name, e.g. "WAV\\del.wav") and opens a web address; the
    // platform's player and browser when empty, replaceable so that tests can capture them.
    std::function<void(const std::string&)> soundPlayer;
    std::function<bool(std::string_view)> addressOpener;
    // Reads the pointer's client position for the re-hover after a move, undo and redo; the
    // window's CursorPos when empty, replaceable so that tests can rest a pointer anywhere.
    std::function<void(int&, int&)> pointerReader;
    // The wall clock in seconds since 1970 (UTC) for the board of the day; std::time when empty,
    // replaceable so that tests can choose the day.
    std::function<std::int64_t()> clockSeconds;

  protected:
    ~OMorvaneWindow() override = default;

  private:
    ResultsSession& results; // not owned
    // The board changed (a take-out, undo, redo, a restored position or a new game): the hint shown
    // and any search for the old board are dropped.
    void BoardChanged();
    // Marks the block of move as the hint when it is a legal block of the live board.
    void ShowHintMove(const LineMove& move);
    void ShowClearAnswer(const ClearCheck& check);
    // Starts the background search for the best line of the new game's board.
    void StartBestLine();

    // Takes the lit block out of the model and starts its playback; false when the rules refuse
    // it (a lone square, a block outside the bounds).
    bool TakeOutHovered();
    // The rules once the squares have settled: the next player's light, the computer's blink or
    // the end of the game.
    void AfterMove();
    // Forgets the hovered cell, so that the next hover finds the block anew.
    void ForgetHover();
    // The board's part of a pointer move: lights the block under (x, y) when the player may act.
    void HoverBoard(int x, int y);
    // Runs the hover at the pointer's current position, as if it had just moved there.
    void HoverUnderPointer();
    // Lights the block under the cursor or under the pointer, whichever moved last.
    void LightUnderInput();
    // The game window's keys; true when the key was taken.
    bool ShortcutKey(int code);
    // The undo button's and Ctrl+Z's step back, and F2's, Ctrl+Y's and Ctrl+Shift+Z's forward.
    void UndoMove();
    void RedoMove();
    // Recreates every sprite from the live board and lights the lit block again.
    void RefreshSprites();
    void PlaySound(const char* name) const;
    // Opens a child window of the given outer size (OWindow::OpenChild) and keeps it as LastChild.
    template <class Child, class Setup> void OpenChild(int w, int h, Setup setup);

    BoardView view{*this};
    Panel panel;
    // The floating points and the cleared-board banner over the squares.
    GameEffects effects{*this};
    // The result window is asked for once the last effect has ended.
    bool resultOpenPosted = false;

    // The game: live node, scores, turns, colour counts and the undo history.
    GameState state;
    int hoverColumn = -1;
    int hoverRow = -1;
    // The model's cells only carry a block out of FloodFill; the lit block is kept here.
    std::vector<int32_t> litBlock;
    bool resultPending = false;
    // Whether the rules let the player win the game that ended (MoveOutcome::celebrate).
    bool playerWon = true;
    // Set when the game ends, until the next game starts.
    bool gameOver = false;

    // The keyboard's board cursor: its cell, and whether the keyboard moved last, in which case the
    // cursor's ring shows and the block under it is lit (else the block under the pointer).
    int cursorColumn = 7;
    int cursorRow = 7;
    bool keyboardLit = false;
    // The last pointer position seen, so that a move to the same place does not count as the
    // mouse moving.
    int lastPointerX = -1000000;
    int lastPointerY = -1000000;

    OWindow* lastChild = nullptr;

    // The searches: the hint's and the clearability question's on one worker, the best line of
    // the game's board on another at the lowest priority, so that a hint never waits for it and
    // it takes no time from anything else on the machine.
    SolverWorker hintWorker;
    SolverWorker bestWorker;
    // Counts every change of the board and every new game, so that a search's answer for an older
    // board or game is dropped.
    uint64_t boardSerial = 0;
    uint64_t gameSerial = 0;
    int hintsUsed = 0;
    int32_t bestLineScore = -1;
    // The clearing line being followed, from the clearability question: its next move and the
    // board it belongs to.
    SolverLine followLine;
    size_t followNext = 0;
    uint64_t followSerial = 0;
};
