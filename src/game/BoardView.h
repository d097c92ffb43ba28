// BoardView, the game window's board on the screen: the skin clip and one sprite per occupied cell,
// the lit block's frames, the keyboard cursor's ring and the playback of a take-out (the computer's
// blink, then the fade, fall and close steps of a Settle), by elapsed time. Touches the graphics,
// the engine window it draws on and the animation setting; knows the board library's values only.
#pragma once

#include "Cubes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class OBitmap;
class OClip;
class OWindow;

// What the board shows: the squares at rest, or one step of a take-out's playback.
enum class GamePhase { Waiting, Blink, Fade, Fall, Close };

class BoardView {
  public:
    // Side length of a cell, and of the whole board, in pixels.
    static constexpr int CellSize = 32;
    static constexpr int Side = boardColumns * CellSize;

    // The view draws on window, which owns the sprites once they are registered with it.
    explicit BoardView(OWindow& window);

    // Reads SKINS\<skin>.clp and keeps it as the skin; false, with the old skin kept, when the
    // file cannot be read or has not two frames per colour.
    bool LoadSkin(int skin);
    // The window closes: the skin goes, and the sprites, which the window releases, are forgotten.
    void WindowClosing();
    // Recreates every sprite from board with the loaded skin; nothing without one.
    void ShowBoard(const Board& board);
    // Shows the normal or highlighted frame of every listed cell that has a sprite.
    void Light(const std::vector<int32_t>& cells, bool lit);
    // The colour index 0 ... 4 of the square shown at cell, or -1 for none.
    int32_t ColourAt(int cell) const;

    // Builds the cursor's ring: black, white and black lines around a clear middle, seen on every
    // skin; hidden until shown.
    void BuildCursorRing();
    void ShowCursorRing(int column, int row, bool shown);

    // The hint: a marker on every square of cells (a white dot in a black one, in the middle of
    // the square), until ClearHint or the next ShowHint.
    static constexpr int HintDotRadius = 4;
    static constexpr int HintRimRadius = 7;
    void ShowHint(const std::vector<int32_t>& cells);
    void ClearHint();
    const std::vector<int32_t>& HintCells() const { return hintCells; }

    // The playback runs on steps of 1000 / 12 ms, its keyframes; the frames between them show the
    // squares where the time puts them (whole pixels) and the fade's level in proportion.
    static constexpr double StepMs = 1000.0 / 12;

    // The computer's block blinks for 16 steps from now, its cells lit and unlit every 4,
    // "check.wav" every 8; without animations it is lit all the while.
    void StartBlink(const std::vector<int32_t>& cells);
    // The blink's steps whose moment has come by now; true in the frame it ends (the phase is
    // then Waiting).
    bool BlinkStep(uint32_t now);
    // Plays settle back from its fade on; the phase becomes Fade.
    void StartSettle(Settle settle);
    // The settle's steps whose moment has come by now, each phase starting in the step the one
    // before ends, then the squares placed between that step and the next; true in the frame the
    // squares come to rest (the phase is then Waiting). Without animations the whole settle is
    // played in one frame. A settle that no input started has its first step now.
    bool AdvanceSettle(uint32_t now);
    // The first fade step, drawn by the click (or key) that took the block, at the time `clock`
    // gives; the next step follows half a step later, where a frame tick would fall on average.
    // Without animations it draws nothing: the next frame settles the board at once.
    void FadeStep();
    // True while the squares move or fade by time (fade, fall and close with animations on).
    bool MovesByTime() const;
    // The moment of the playback's next change while it does not move by time (the blink's next
    // step); false when there is none.
    bool NextChange(uint32_t& at) const;
    // The moment of the playback's next step (blink or settle); false when none is ahead.
    bool NextStepAt(uint32_t& at) const;
    // Ends every playback at once, every sprite on the cell the playback had reached.
    void Stop();

    GamePhase Phase() const { return phase; }
    bool Animating() const { return phase != GamePhase::Waiting; }

    // What the board shows, for the window and for tests.
    OClip* Sprite(int cell) const { return sprites[cell]; }
    const std::array<OClip*, boardCells>& Sprites() const { return sprites; }
    OClip* Skin() const { return skinClip; }
    OBitmap* CursorRing() const { return cursorRing; }
    // The settle being played back, as far as its steps are still ahead.
    const Settle& Playing() const { return settle; }
    // The next fall row to play; only meaningful in the Fall phase.
    int32_t FallingRow() const { return fallRow; }

    // Plays a sound by the game's name; set by the window, which decides whether sounds play.
    std::function<void(const char*)> playSound;
    // The frame clock in milliseconds, read when input starts a playback; OWindow::Clock unless a
    // test gives its own.
    std::function<uint32_t()> clock;

  private:
    void ReleaseSkin();
    // One keyframe of the settle: the next fade, fall or close step; true when the move ends.
    bool SettleStep();
    void FadeLevelStep();
    void FallStep();
    void CloseStep();
    // The fall row due next, or null when none is left.
    const FallRow* RowToFall() const;
    // The squares are at rest: the phase is Waiting and the settle is spent.
    void EndMove();
    // Shows the squares `fraction` (0 ... 1) of the way from the last keyframe to the next.
    void ShowBetweenSteps(double fraction);
    // The moment of keyframe n (1 the first) of the settle, and of step n of the blink.
    uint32_t SettleStepTime(int n) const;
    uint32_t BlinkStepTime(int n) const;
    uint32_t Now() const;
    // Puts every sprite on its own cell, where a playback ended midway may have left it short.
    void PlaceAll();
    // Places a sprite, unless it already stands there.
    static void PlaceSprite(OClip* sprite, int x, int y);
    // Plays one step of the settle back on the sprites: the sprite of step.from goes to step.to.
    void MoveSprite(const SquareMove& step);
    void ShowCell(int cell, bool highlighted);
    // Builds the sprite of cell from the skin clip for colour index tag.
    OClip* MakeSprite(int cell, int32_t tag);
    void Play(const char* name) const;

    OWindow& window;
    // The skin clip (kept, never added) and one clone of it per occupied cell, whose tag holds the
    // colour index 0 ... 4; the window owns the clones.
    OClip* skinClip = nullptr;
    std::array<OClip*, boardCells> sprites{};
    OBitmap* cursorRing = nullptr;
    // The hint's markers, one per square of the hinted block; the window owns them.
    std::vector<OBitmap*> hintMarkers;
    std::vector<int32_t> hintCells;

    GamePhase phase = GamePhase::Waiting;
    std::vector<int32_t> blinking;
    int32_t blinkTicks = 0;
    int32_t blinkToggles = 0;
    uint32_t blinkStart = 0;
    int32_t fadeLevel = 0;
    int32_t fallRow = 1000;
    // The settle's clock: whether its first step has a time yet, that time, the keyframes played
    // and the time from the first keyframe to the second.
    bool settleTimed = false;
    uint32_t settleStart = 0;
    int settleSteps = 0;
    double firstGap = StepMs;
    // How the squares of the take-out in progress move, as the board library computed it; the
    // fade, fall and close steps only play it back.
    Settle settle;
};
