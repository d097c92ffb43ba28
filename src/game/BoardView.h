// BoardView, the game window's board on the screen: the skin clip and one sprite per occupied cell,
// the lit block's frames, the keyboard cursor's ring and the playback of a take-out (the computer's
// blink, then the fade, fall and close steps of a Settle). Touches the graphics and the engine
// window it draws on; knows the board library's values only.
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

    // The computer's block blinks: 16 frames, its cells lit and unlit every 4, "check.wav" every 8.
    void StartBlink(const std::vector<int32_t>& cells);
    // One frame of the blink; true in the frame it ends (the phase is then Waiting).
    bool BlinkStep();
    // Plays settle back from its fade on; the phase becomes Fade.
    void StartSettle(Settle settle);
    // One frame of the settle, each phase starting in the frame the one before ends; true in the
    // frame the squares come to rest (the phase is then Waiting).
    bool AdvanceSettle();
    // The fade's next level on the removed squares; a click draws the first one with its own input.
    void FadeStep();
    // Ends every playback at once, without moving any sprite.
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
    // True between the frame the columns closed and the frame that ends the move.
    bool Slid() const { return slid; }

    // Plays a sound by the game's name; set by the window, which decides whether sounds play.
    std::function<void(const char*)> playSound;

  private:
    void ReleaseSkin();
    void FallStep();
    bool CloseStep();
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
    int32_t fadeLevel = 0;
    int32_t fallRow = 1000;
    bool slid = false;
    // How the squares of the take-out in progress move, as the board library computed it; the
    // fade, fall and close steps only play it back.
    Settle settle;
};
