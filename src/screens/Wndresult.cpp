// OWndResult: the result window's texts, name field and buttons, and the record it adds to
// table.dat. Touches the engine window, the controls, the local date and table.dat.
#include "Wndresult.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OEdit.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformClock.h"
#include "PlatformFolders.h"
#include "ResultsPayload.h"
#include "Settings.h"
#include "TGameLines.h"
#include "TScoresTable.h"

std::string LastPlayerName;
RecordedResult LastRecordedResult;

namespace {

constexpr const char* DefaultName = "Anonymous";

// The name on the best result of this game type in table.dat, or empty when there is none.
std::string BestNameOfType(int32_t type) {
    TScoresTable table;
    table.Load(PlatformFolders::ScoresFile());
    const auto best = table.BestOfType(std::to_string(type), 1);
    return best.empty() ? std::string() : best.front().second.name;
}

} // namespace

OWndResult::OWndResult(OWindow* parentWindow) : OWindow(parentWindow) {
    SetTitle(TitleResult);
}

bool OWndResult::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    okButton = MakeDialogButton("Ok");
    cancelButton = MakeDialogButton("Cancel");
    PlaceButtonPair(okButton, cancelButton, W, H);

    OLongText writer(this);
    StartHeading(writer, 20, 0, 36);
    // A Turn Play game the computer won is no cause for congratulations: both final scores show.
    if (gameType == 3 && computerScore > score) {
        writer.AddText("Game over");
        writer.y += 25;
        writer.style.colour = ColourBlue;
        writer.AddText("Final scores");
        writer.style.height = 28;
        const std::string both =
            "You: " + std::to_string(score) + ", Computer: " + std::to_string(computerScore);
        writer.AddText(both.c_str());
        writer.y += 8;
    } else {
        writer.AddText("Congratulations!");
        writer.y += 25;
        writer.style.colour = ColourBlue;
        writer.AddText("Your score is");
        writer.AddText(std::to_string(score).c_str());
    }
    writer.style.colour = ColourBlack;
    writer.style.height = 24;
    writer.y += 20;
    writer.AddText("Enter your name:");

    // The table is read only while no name has been pre-filled or confirmed in this run.
    if (LastPlayerName.empty()) LastPlayerName = BestNameOfType(gameType);
    if (LastPlayerName.empty()) LastPlayerName = DefaultName;
    // A longer name from an older table is cut to what the name field takes.
    if (LastPlayerName.size() > ResultsPayload::longestName)
        LastPlayerName.resize(ResultsPayload::longestName);

    nameEdit = new OEdit("CLP\\edit.clp", 0, 1, 2);
    nameEdit->focusable = true;
    // Every name it takes can be published.
    nameEdit->maxLength = int32_t(ResultsPayload::longestName);
    nameEdit->SetCaption(LastPlayerName.c_str());
    nameEdit->MoveTo((W - nameEdit->width) / 2, writer.y, 0);

    AddGraph(nameEdit);
    AddGraph(okButton);
    AddGraph(cancelButton);
    // The name is ready to be typed over, and Enter accepts it.
    SetFocusControl(nameEdit);
    nameEdit->SelectAll();
    SetDialogKeys(*this, okButton, cancelButton);
    fps = 12;
    return OWindow::Open();
}

void OWndResult::Notify(OGraph* sender, int code) {
    if (sender == nullptr || (sender != okButton && sender != cancelButton)) return;
    if (!ButtonClicked(code)) return;

    if (sender == okButton) {
        const PlatformClock::Date today = PlatformClock::Today();
        const char* entered = IsLive(nameEdit) ? nameEdit->GetCaption() : nullptr;
        LastPlayerName = entered != nullptr ? entered : "";

        TScoresTable table;
        table.Load(PlatformFolders::ScoresFile());
        const std::string line = std::to_string(today.year) + "-" + std::to_string(today.month) +
                                 "-" + std::to_string(today.day) + "\t" + LastPlayerName + "\t" +
                                 std::to_string(gameType) + "\t" + std::to_string(score);
        table.AddRecord(line);
        // A failed write leaves the old file whole; there is nobody to tell, the window closes.
        const bool saved = table.Save(PlatformFolders::ScoresFileForWriting());
        // What the table made of the line (the record it parsed), for the scores window.
        TScoresTable parsed;
        parsed.AddRecord(line);
        if (saved && !parsed.records.empty() && !gameLine.moves.empty()) {
            // The line of play is kept beside the table once the result itself is safe.
            TGameLines lines;
            lines.Load(TGameLines::FileBeside(PlatformFolders::ScoresFile()));
            lines.Add(parsed.records.begin()->second, parsed.records.begin()->first, gameLine);
            lines.Save(TGameLines::FileBeside(PlatformFolders::ScoresFileForWriting()), table);
        }
        if (!parsed.records.empty()) {
            LastRecordedResult.recorded = true;
            LastRecordedResult.score = parsed.records.begin()->first;
            LastRecordedResult.record = parsed.records.begin()->second;
        }
    }
    PostClose();
}
