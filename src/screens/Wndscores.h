// OWndScores, the modal top-ten window: one tab per game type, rank, name, date and score columns
// with the latest recorded result highlighted, and "Close", "Publish" and "Clear". Touches the
// engine window, the controls, the clips, table.dat, the sound and the browser.
#pragma once

#include "GameType.h"
#include "OWindow.h"
#include "TScoresTable.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

class OButton;
class OClip;
class OText;
class OWndScoresClear;
class ResultsSession;

class OWndScores : public OWindow {
  public:
    // Number of rows in the list.
    static constexpr int RowCount = 10;

    // The window's outer size, which its opener puts into its WindowDescription.
    static constexpr int OuterWidth = 530;
    static constexpr int OuterHeight = 520;
    // How long the word that the results page was opened stays before the window closes.
    static constexpr uint32_t PublishedMessageMs = 1500;

    OWndScores(OWindow* parentWindow, const WindowDescription& windowDescription);

    // Builds the heading, the tabs, the rows and the buttons and lists the best results of
    // gameType from table.dat.
    bool Open() override;
    bool Close() override;
    // Closes the window once the word after "Publish" has been shown long enough.
    void Tick(uint32_t now) override;
    // "Publish": opens the best result's page, says what happened and closes the window soon
    // after, or shows the address to open by hand when the browser did not start.
    void PublishBest();

    // Shows the list of another game type from the table read in Open.
    void ShowType(GameType type);

    // Opens the clear-scores window over this one; false when it could not be opened.
    bool OpenClearWindow();
    // Empties the captions of every row (after the table file was cleared).
    void ClearRows();

    OButton* closeButton = nullptr;
    OButton* publishButton = nullptr;
    OButton* clearButton = nullptr;
    // The game type shown; set by the opener before Open.
    GameType gameType = GameType::Collector;
    // The run's results, whose latest recorded one is highlighted; set by the opener before Open
    // (not owned; it outlives the window). Without it nothing is highlighted.
    const ResultsSession* results = nullptr;
    // The records read in Open; kept as they were for the life of the window.
    TScoresTable table;
    std::array<OButton*, allGameTypes.size()> typeTabs{};
    std::array<OText*, RowCount> rankTexts{};
    std::array<OButton*, RowCount> nameRows{};
    std::array<OButton*, RowCount> dateRows{};
    std::array<OButton*, RowCount> scoreRows{};
    // Set by ClearRows: the file was emptied, so no tab lists anything any more.
    bool cleared = false;
    // The row of the latest recorded result in the list shown, -1 when it is not among them.
    int highlightedRow = -1;
    // The line above the buttons: what "Publish" did.
    OText* messageText = nullptr;
    // "No results yet", over the first row while the tab shown lists nothing.
    OText* emptyText = nullptr;
    OClip* heading = nullptr;
    // Opens a web address; the browser by default, replaceable so that tests can capture it.
    std::function<bool(std::string_view)> openAddress;
    // The clear-scores window last opened from here; not owned, test it with IsLiveWindow.
    OWndScoresClear* clearWindow = nullptr;
    // The window that shows the results page's address when the browser could not open it; not
    // owned, test it with IsLiveWindow.
    OWindow* addressWindow = nullptr;
    // The address "Publish" last asked the browser to open; empty when there was nothing to send.
    std::string publishedAddress;

  protected:
    ~OWndScores() override = default;

  private:
    // Opens the results page; false when there is nothing to send or the browser did not start.
    bool Publish();
    // Refills the rows from the table for gameType and marks the chosen tab and the heading.
    void FillRows();
    // When "Publish" asked to close: the window then closes at closeAt (a frame clock time) or,
    // before the first tick, PublishedMessageMs after it.
    bool closePending = false;
    uint32_t closeAt = 0;
};
