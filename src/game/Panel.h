// Panel, the game window's side panel: the window buttons, the two digit rows, the colour counts,
// the status line, the game-type captions and the command buttons, laid out on the game window.
// Touches the controls and the engine window it is built on.
#pragma once

#include "Cubes.h"
#include "GameType.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class OButton;
class OGraph;
class OText;
class OWindow;

// The panel's buttons, each answered by the game window.
enum class PanelButton { Undo, Help, Down, Close, GameType, New, Scores, Options, Games, Hint };
// The panel's fixed labels.
enum class PanelLabel { First, Second, Squares, Game, Board };

class Panel {
  public:
    // Builds every part of the panel on window, which owns the drawables from then on; the window's
    // client width places the right-aligned buttons and bounds the status line.
    void Build(OWindow& window);

    // Writes value into digit row 0 (first) or 1 (second), right-aligned; 0 and below show empty.
    void ShowNumber(int row, int32_t value);
    // The squares left of each colour under their pictures.
    void ShowColourCounts(const std::array<int32_t, colourCount>& counts);
    // Writes the status line, in a smaller height when the text would not fit the panel.
    void ShowStatus(const char* text);
    // The board in play under the status line, "Board 2 814 406" (or "Board of the day 2 814 406");
    // the game window opens the boards window for a click on it (BoardLabelHit).
    void ShowBoard(std::uint32_t number, bool daily);
    // Whether the client point (x, y) lies on the board label.
    bool BoardLabelHit(int x, int y) const;
    // The game-type button's caption, the two score labels and the undo button for gameType.
    void ApplyGameTypeTexts(GameType gameType);

    // What the panel shows, for the window and for tests.
    OButton* Button(PanelButton which) const;
    OText* Label(PanelLabel which) const;
    const std::vector<OButton*>& Digits(int row) const;
    const std::vector<OButton*>& ColourCounts() const { return colourCountButtons; }
    OText* StatusLine() const { return statusLine; }
    std::string StatusText() const;

  private:
    // The window the parts are registered with; not owned.
    OWindow* window = nullptr;
    // Indexed by PanelButton and PanelLabel; the window owns the drawables.
    std::array<OButton*, 10> buttons{};
    std::array<OText*, 5> labels{};
    std::vector<OButton*> firstDigits;
    std::vector<OButton*> secondDigits;
    std::vector<OButton*> colourCountButtons;
    OText* statusLine = nullptr;
};
