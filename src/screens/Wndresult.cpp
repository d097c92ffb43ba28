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
#include "ResultsSession.h"
#include "Settings.h"
#include "TScoresTable.h"
#include "Translate.h"
#include "Wnddiscard.h"

#include <cerrno>
#include <filesystem>
#include <vector>

namespace {

constexpr const char* DefaultName = "Anonymous";

// What the player is told about a failed save: why, in words, and where.
std::string FailureReason(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return Tr("no space left");
    case EROFS:
        return Tr("the folder is read-only");
    case EACCES:
    case EPERM:
        return Tr("no permission to write");
    default:
        return Tr("the file could not be written");
    }
}

std::string ScoresFolderShown() {
    std::string folder = std::filesystem::path(PlatformFolders::ScoresFile()).parent_path();
    const std::string home = PlatformFolders::Home();
    if (!home.empty() && folder.compare(0, home.size(), home) == 0 &&
        (folder.size() == home.size() || folder[home.size()] == '/'))
        folder.replace(0, home.size(), "~");
    return folder.empty() || folder == "." ? Tr("the current folder") : folder;
}

// The name on the best result of this game type in table.dat, or empty when there is none.
std::string BestNameOfType(GameType type) {
    TScoresTable table;
    table.Load(PlatformFolders::ScoresFile());
    const auto best = table.BestOfType(type, 1);
    return best.empty() ? std::string() : best.front().second.name;
}

// 4210 as "4,210".
std::string GroupedNumber(int32_t value) {
    const std::string digits = std::to_string(value < 0 ? -static_cast<int64_t>(value) : value);
    std::string grouped = value < 0 ? "-" : "";
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) grouped += ',';
        grouped += digits[k];
    }
    return grouped;
}

} // namespace

std::string TurnPlayOutcome(bool playerWon, int32_t playerScore, int32_t computerScore) {
    // Translators: the winner's points first, then the loser's.
    if (playerWon) return Translate::Format(Tr("You won %d : %d"), playerScore, computerScore);
    return Translate::Format(Tr("The computer won %d : %d"), computerScore, playerScore);
}

OWndResult::OWndResult(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetTitle(Tr(TitleResult));
    SetDialogHooks(*this);
}

bool OWndResult::Open() {
    if (results == nullptr) {
        createFailed = 2;
        return false;
    }
    const int W = clientWidth;
    const int H = clientHeight;

    okButton = MakeDialogButton(Tr("Ok"));
    cancelButton = MakeDialogButton(Tr("Cancel"));
    okButton->onClick = [this] { Answer(true); };
    cancelButton->onClick = [this] { Answer(false); };
    PlaceButtonPair(okButton, cancelButton, W, H);

    OLongText writer(this);
    StartHeading(writer, 20, 0, 36);
    // A Turn Play game says who won, the winner's points first; losing is not congratulated.
    if (gameType == GameType::TurnPlay) {
        writer.AddText(playerWon ? Tr("Congratulations!") : Tr("Game over"));
        writer.y += 25;
        writer.style.colour = ColourBlue;
        writer.style.height = 30;
        writer.AddText(TurnPlayOutcome(playerWon, score, computerScore).c_str());
        writer.y += 20;
    } else {
        writer.AddText(Tr("Congratulations!"));
        writer.y += 25;
        writer.style.colour = ColourBlue;
        writer.AddText(Tr("Your score is"));
        writer.AddText(std::to_string(score).c_str());
    }
    writer.style.colour = ColourBlack;
    // What the solver made of the same board, and the hints taken, in small type.
    if (bestLineScore >= 0 || hintsUsed > 0) {
        writer.style.height = 18;
        writer.y += 4;
        if (bestLineScore >= 0) {
            const std::string best =
                Translate::Format(Tr("The best line found for this board scores %s"),
                                  GroupedNumber(bestLineScore).c_str());
            writer.AddText(best.c_str());
        }
        if (hintsUsed > 0) {
            const std::string hints = Translate::Format(
                TrPlural("%d hint used", "%d hints used", static_cast<unsigned long>(hintsUsed)),
                hintsUsed);
            writer.AddText(hints.c_str());
        }
        writer.y -= 12;
    }
    writer.style.height = 24;
    writer.y += 20;
    writer.AddText(Tr("Enter your name:"));

    // The table is read only while no name has been pre-filled or confirmed in this run.
    std::string name = results->PlayerName();
    if (name.empty()) name = BestNameOfType(gameType);
    if (name.empty()) name = DefaultName;
    // A longer name from an older table is cut to what the name field takes.
    if (name.size() > ResultsPayload::longestName) name.resize(ResultsPayload::longestName);
    results->SetPlayerName(name);

    nameEdit = new OEdit("CLP\\edit.clp", 0, 1, 2);
    nameEdit->focusable = true;
    // Every name it takes can be published.
    nameEdit->maxLength = int32_t(ResultsPayload::longestName);
    nameEdit->SetCaption(name.c_str());
    nameEdit->MoveTo((W - nameEdit->width) / 2, writer.y, 0);

    AddGraph(nameEdit);
    AddGraph(okButton);
    AddGraph(cancelButton);
    // The name is ready to be typed over, and Enter accepts it.
    SetFocusControl(nameEdit);
    nameEdit->SelectAll();
    SetDialogKeys(*this, okButton, cancelButton);
    fps = 12;
    if (!OWindow::Open()) return false;
    results->Show(this);
    return true;
}

bool OWndResult::Close() {
    if (results != nullptr) results->Forget(this);
    return OWindow::Close();
}

bool OWndResult::EntersTopTen() const {
    TScoresTable table;
    table.Load(PlatformFolders::ScoresFile());
    const auto best = table.BestOfType(gameType, 10);
    // An equal score is listed above the older one, so it enters too.
    return best.size() < 10 || score >= best.back().first;
}

bool OWndResult::Record() {
    if (recorded) return true;
    if (results == nullptr) return false;
    const char* entered = IsLive(nameEdit) ? nameEdit->GetCaption() : nullptr;
    results->SetPlayerName(entered != nullptr ? entered : "");
    const PlatformClock::Date today = PlatformClock::Today();
    TScoresTableRec record;
    record.date = std::to_string(today.year) + "-" + std::to_string(today.month) + "-" +
                  std::to_string(today.day);
    record.name = results->PlayerName();
    record.gameType = gameType;
    // A result kept after a failed save takes the name the box holds now.
    results->Keep({score, record, gameLine, computerScore, playerWon}, kept);
    kept = true;
    recorded = results->SavePending();
    return recorded;
}

void OWndResult::ShowFailure(int error) {
    // Built by appending: GCC 12 sees a false overlap in chained additions (-Wrestrict).
    // Translators: the reason (such as "no space left"), then the folder.
    failureText = Translate::Format(Tr("The score could not be saved: %s in %s. It is kept and "
                                       "saved again with the next result or when you quit."),
                                    FailureReason(error).c_str(), ScoresFolderShown().c_str());
    // The lines replace the space between the name field and the buttons.
    OLongText writer(this);
    writer.SetMargins(10, clientWidth - 10);
    writer.y = IsLive(nameEdit) ? nameEdit->winY + nameEdit->height + 2 : 0;
    writer.align = LongTextCentre;
    writer.style.height = 14;
    writer.style.weight = 700;
    writer.style.colour = ColourRed;
    if (!failureShown) writer.AddText(failureText.c_str());
    failureShown = true;
}

void OWndResult::CloseWindow() {
    closeAllowed = true;
    PostClose();
}

void OWndResult::QueryClose(bool& allow) {
    if (closeAllowed || kept) {
        allow = true;
        return;
    }
    // The desktop's close is "Cancel": a result for the top ten is given up only after "Yes".
    allow = false;
    Answer(false);
}

void OWndResult::Answer(bool ok) {
    // While the question is open, this window waits for its answer.
    if (OWindow::IsLiveWindow(discardQuestion)) return;

    if (ok) {
        if (Record()) {
            CloseWindow();
            return;
        }
        // Nothing claims the result was recorded: the window says why and where, and the result
        // waits in memory for the next save.
        ShowFailure(errno);
        return;
    }
    if (kept || !EntersTopTen()) {
        CloseWindow();
        return;
    }
    discardQuestion = OpenChild<OWndDiscard>(300, 200, [this](OWndDiscard& question) {
        // "Yes" runs under the question's lock; this window closes under its own once that is
        // free.
        question.onYes = [this] { PostTask([this] { CloseWindow(); }); };
    });
    if (discardQuestion == nullptr) CloseWindow();
}
