// OWndBoards, the modal "Boards" window: the board in play again, the board of the day, or any
// board by its number (digits only). Touches the engine window, the controls and the sound.
#pragma once

#include "OWindow.h"

#include <cstdint>
#include <functional>

class OButton;
class OEdit;

class OWndBoards : public OWindow {
  public:
    // Its opener describes it OuterWidth x OuterHeight outside.
    OWndBoards(OWindow* parentWindow, const WindowDescription& windowDescription);

    static constexpr int OuterWidth = 430;
    static constexpr int OuterHeight = 300;

    // Builds the three choices, the number field and "Cancel"; the number field has the focus when
    // numberFirst is set, else "Again".
    bool Open() override;

    // Set by the opener before Open: the board in play, the board of the day and its date.
    std::uint32_t currentBoard = 0;
    std::uint32_t dailyBoard = 0;
    int dailyYear = 1970, dailyMonth = 1, dailyDay = 1;
    bool numberFirst = false;
    // The board chosen, on the UI thread under this window's lock, before the window closes.
    std::function<void(std::uint32_t)> onPlay;

    OButton* againButton = nullptr;
    OButton* todayButton = nullptr;
    OButton* playButton = nullptr;
    OButton* cancelButton = nullptr;
    OEdit* numberEdit = nullptr;

  protected:
    ~OWndBoards() override = default;

  private:
    void Choose(std::uint32_t board);
};
