// OWndScores, the modal top-ten window of one game type with "Close", "Publish" and "Clear".
// Touches the engine window, the controls, the clips, table.dat, the sound and the browser.
#pragma once

#include "OWindow.h"
#include "TScoresTable.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

class OButton;
class OWndScoresClear;

class OWndScores : public OWindow {
  public:
    // Number of rows in the list.
    static constexpr int RowCount = 10;

    // The opener sets nextWindowWidth and nextWindowHeight (400 x 470) first.
    explicit OWndScores(OWindow* parentWindow);

    // Builds the buttons, the heading and the rows and lists the best results of typeText from
    // table.dat.
    bool Open() override;
    bool Close() override;
    void Notify(OGraph* sender, int code) override;

    // Opens the clear-scores window over this one; false when it could not be opened.
    bool OpenClearWindow();
    // Empties the captions of every row (after the table file was cleared).
    void ClearRows();

    OButton* closeButton = nullptr;
    OButton* publishButton = nullptr;
    OButton* clearButton = nullptr;
    // The game type shown, "1", "2" or "3"; set by the opener before Open.
    std::string typeText;
    // The records read in Open; kept as they were for the life of the window.
    TScoresTable table;
    std::array<OButton*, RowCount> nameRows{};
    std::array<OButton*, RowCount> scoreRows{};
    // Opens a web address; the browser by default, replaceable so that tests can capture it.
    std::function<bool(std::string_view)> openAddress;
    // The clear-scores window last opened from here; not owned, test it with IsLiveWindow.
    OWndScoresClear* clearWindow = nullptr;

  protected:
    ~OWndScores() override = default;

  private:
    void Publish();
};
