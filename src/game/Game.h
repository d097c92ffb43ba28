// OMorvaneWindow, the game window: the board of skin sprites, the side panel, the play flow with
// its blink, fade, fall and close phases, undo and redo, the keyboard's board cursor and shortcuts,
// and the dialogs it opens. Holds the board
// library's GameState and calls its rule steps; touches the engine, graphics, controls and screens.
#pragma once

#include "DialogNames.h"
#include "OWindow.h"
#include "Rules.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

class OBitmap;
class OButton;
class OClip;
class OText;

class OMorvaneWindow : public OWindow {
  public:
    explicit OMorvaneWindow(OWindow* parentWindow);

    // Builds the panel and the board, starts a game and then the frame thread (base Open).
    bool Open() override;
    // Releases the skin clip, then the base Close.
    bool Close() override;
    void Tick(uint32_t now) override;
    void MouseMove(int x, int y) override;
    void KeyDown(int code, int x, int y) override;
    void Notify(OGraph* sender, int code) override;
    // Keeps the board cursor's ring drawn above whatever changes under it.
    void GraphChanged(OGraph* graph, int mode, const tagRECT* rect) override;
    // A close from the desktop asks the quit question, as the panel's close button does; once the
    // game is finished the close goes through.
    void QueryClose(bool& allow) override;

    // Reloads the skin clip of the current skin setting and recreates every board sprite from the
    // live board. A skin that fails to load or does not have 10 frames sets createFailed to 2,
    // keeps the skin already loaded and leaves the old sprites; it then returns false.
    bool RebuildBoardSprites();
    // Writes value into digit row 0 (first) or 1 (second), right-aligned; 0 and below show empty.
    void ShowNumber(int row, int32_t value);
    // Play flow.
    void NewGame();
    void TakeOutHovered();
    void AfterMove();
    int UpdateStatus();
    // Writes the status line, in a smaller height when the text would not fit the panel.
    void ShowStatus(const char* text);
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
    // A move made and the game not over: what a new game would throw away.
    bool GameInProgress() const;
    // The computer's blinking block is taken out at once.
    void FinishComputerBlink();
    // Moves the board cursor by whole cells, staying on the board, and shows it.
    void MoveCursor(int columns, int rows);
    // The game-type button's caption and the two score labels for gameType.
    void ApplyGameTypeTexts();
    // True while any phase animates.
    bool Animating() const { return blinkPhase || fadePhase || fallPhase || closePhase; }

    // Panel members.
    OButton* undoButton = nullptr;
    OButton* closeButton = nullptr;
    OButton* downButton = nullptr;
    OButton* helpButton = nullptr;
    OButton* newButton = nullptr;
    OButton* scoresButton = nullptr;
    OButton* optionsButton = nullptr;
    OButton* gamesButton = nullptr;
    OButton* gameTypeButton = nullptr;
    std::vector<OButton*> firstDigits;
    std::vector<OButton*> secondDigits;
    std::vector<OButton*> colourCountButtons;
    OText* firstLabel = nullptr;
    OText* secondLabel = nullptr;
    OText* squaresLabel = nullptr;
    OText* gameLabel = nullptr;
    OText* statusLine = nullptr;

    // The board: the skin clip (kept, never added) and one clone of it per occupied cell, whose tag
    // holds the colour index 0 ... 4.
    OClip* skinClip = nullptr;
    std::array<OClip*, boardCells> cellSprites{};

    // The game: live node, scores, turns, colour counts and the undo history.
    GameState state;
    int hoverColumn = -1;
    int hoverRow = -1;
    // The block shown lit: the legal block under the pointer (or the cursor), or the computer's
    // choice while it blinks; empty when none. The model's cells are not used for it.
    std::vector<int32_t> litBlock;
    bool resultPending = false;
    // Set when the game ends, until the next game starts.
    bool gameOver = false;

    // The keyboard's board cursor: its cell, and whether the keyboard moved last, in which case the
    // cursor's ring shows and the block under it is lit (else the block under the pointer).
    int cursorColumn = 7;
    int cursorRow = 7;
    bool keyboardLit = false;
    OBitmap* cursorRing = nullptr;
    // The last pointer position seen, so that a move to the same place does not count as the
    // mouse moving.
    int lastPointerX = -1000000;
    int lastPointerY = -1000000;

    // The animation phases; at most one is on.
    bool blinkPhase = false;
    bool fadePhase = false;
    bool fallPhase = false;
    bool closePhase = false;
    int32_t blinkTicks = 0;
    int32_t blinkToggles = 0;
    int32_t fadeLevel = 0;
    int32_t fallRow = 1000;
    bool slid = false;
    // How the squares of the take-out in progress move, as the board library computed it; the
    // fade, fall and close steps only play it back.
    Settle settle;

    // Plays a sound file (the game's name, e.g. "WAV\\del.wav") and opens a web address; the
    // platform's player and browser when empty, replaceable so that tests can capture them.
    std::function<void(const std::string&)> soundPlayer;
    std::function<bool(std::string_view)> addressOpener;
    // Reads the pointer's client position for the re-hover after a move, undo and redo; the
    // window's CursorPos when empty, replaceable so that tests can rest a pointer anywhere.
    std::function<void(int&, int&)> pointerReader;
    // The dialog last opened from here; not owned, test it with IsLiveWindow.
    OWindow* lastChild = nullptr;

  protected:
    ~OMorvaneWindow() override = default;

  private:
    // The board's part of a pointer move: lights the block under (x, y) when the player may act.
    void HoverBoard(int x, int y);
    // Runs the hover at the pointer's current position, as if it had just moved there.
    void HoverUnderPointer();
    // Lights the block under the cursor or under the pointer, whichever moved last.
    void LightUnderInput();
    // The game window's keys; true when the key was taken.
    bool ShortcutKey(int code);
    // Shows or hides the cursor's ring at the cursor's cell.
    void ShowCursorRing(bool shown);
    // Builds the ring: a black and a white line around a clear middle, seen on every skin.
    void BuildCursorRing();
    // The undo button's and Ctrl+Z's step back, and F2's, Ctrl+Y's and Ctrl+Shift+Z's forward.
    void UndoMove();
    void RedoMove();
    // Plays one step of the settle back on the sprites: the sprite of step.from goes to step.to.
    void MoveSprite(const SquareMove& step);
    void BlinkStep();
    void FadeStep();
    void FallStep();
    void CloseStep();
    // Recreates every sprite from the live board with the loaded skin; nothing without one.
    void RefreshSprites();
    // Shows the normal (false) or highlighted (true) frame of the sprite at cell, if any.
    void ShowCell(int cell, bool highlighted);
    // Builds the sprite of cell from the skin clip for colour index tag.
    OClip* MakeSprite(int cell, int32_t tag);
    void PlaySound(const char* name) const;
    // Opens a child window of the given outer size; a failed build is shut down.
    template <class Child, class Setup> void OpenChild(int w, int h, Setup setup);
};
