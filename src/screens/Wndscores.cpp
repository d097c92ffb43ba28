// OWndScores: layout of the top-ten window, its tabs, the list read from table.dat with the latest
// recorded result highlighted, and its three buttons.
// Touches the engine window, the controls, the clips, table.dat, the sound and the browser.
#include "Wndscores.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "PlatformShell.h"
#include "ResultsPayload.h"
#include "ResultsSession.h"
#include "GameType.h"
#include "TGameLines.h"
#include "Translate.h"
#include "Wndaddress.h"
#include "Wndresult.h"
#include "Wndscoresclear.h"

#include <algorithm>

namespace {

// Pixels between a row caption and the side of its box it is aligned to.
constexpr int32_t RowInset = 4;

// One display box of the list: a single look, no hover or pressed look, never focused.
OButton* MakeRowBox(const char* look, int32_t weight, uint8_t align) {
    auto* box = new OButton("", look, nullptr, nullptr);
    box->caption->style.weight = weight;
    box->caption->style.height = 24;
    box->caption->style.colour = ColourDarkBlue;
    box->caption->align = align;
    return box;
}

// The tabs' row and the first row of the list.
constexpr int TabsTop = 70;
constexpr int TabGap = 10;
constexpr int RowsTop = 120;
// The rank column left of the name boxes.
constexpr int RankWidth = 36;

// The tab of a game type: the tabs stand in the order of the types' numbers.
int TypeIndex(GameType type) {
    return GameTypeNumber(type) - GameTypeNumber(allGameTypes.front());
}

// The heading clip shows one frame per game type, Remover's first.
int32_t HeadingFrame(GameType type) {
    switch (type) {
    case GameType::Remover:
        return 0;
    case GameType::Collector:
        return 1;
    case GameType::TurnPlay:
        break;
    }
    return 2;
}

// Sets a row's caption and keeps it a few pixels off the box's border: the alignment flags place it
// against the edge, where the first or last glyph would touch the frame line. A caption wider than
// the box inside those margins is cut at a whole character with an ellipsis.
void SetRowCaption(OButton* box, const char* text, int32_t inset) {
    OText* caption = box->caption;
    if (!IsLive(caption)) return;
    const int32_t margin = std::max(inset < 0 ? -inset : inset, RowInset);
    // A box whose look did not load has no width to fit into: its caption shows whole.
    if (box->width > 2 * margin)
        caption->SetTextWithin(text, box->width - 2 * margin);
    else
        caption->SetText(text);
    const std::string fitted = caption->GetText();
    box->SetCaption(fitted.c_str());
    if (!IsLive(caption) || caption->width == 0) return;
    caption->MoveTo(caption->x + inset, caption->y, caption->z);
}

} // namespace

OWndScores::OWndScores(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription), openAddress(&PlatformShell::OpenWebAddress) {
    SetTitle(Tr(TitleScores));
    SetDialogHooks(*this);
}

bool OWndScores::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    closeButton = MakeDialogButton(Tr("Close"));
    publishButton = MakeDialogButton(Tr("Publish"));
    clearButton = MakeDialogButton(TrIn("scores", "Clear"));
    closeButton->onClick = [this] { PostClose(); };
    publishButton->onClick = [this] {
        // After "Publish" only "Close" still acts: the window is about to close by itself.
        if (!closePending) PublishBest();
    };
    clearButton->onClick = [this] {
        if (!closePending) OpenClearWindow();
    };
    const int publishX = (W - publishButton->width) / 2;
    publishButton->MoveTo(publishX, H - publishButton->height - 10, 0);
    closeButton->MoveTo(publishX - closeButton->width - 10, H - closeButton->height - 10, 0);
    clearButton->MoveTo(publishX + publishButton->width + 10, H - publishButton->height - 10, 0);

    // The heading's writer; its style starts with the face "Arial".
    OLongText writer(this);

    heading = LoadLetteredClip("CLP\\top.clp");
    if (heading != nullptr) {
        AddGraph(heading);
    } else {
        StartHeading(writer, 5, 10, 28);
        writer.AddText(Tr("Top 10"));
        if (OClip* bar = LoadClip("CLP\\bar.clp")) {
            bar->MoveTo((W - bar->width) / 2, 50, 0);
            AddGraph(bar);
        }
    }

    // One tab per game type, side by side under the heading, captioned with the type's name (the
    // game-type button's catalogue text); the shown one has a yellow caption.
    int tabsWidth = -TabGap;
    for (int t = 0; t < static_cast<int>(typeTabs.size()); ++t) {
        const GameType type = allGameTypes[static_cast<std::size_t>(t)];
        typeTabs[t] = MakeDialogButton(Tr(GameTypeName(type)));
        typeTabs[t]->onClick = [this, type] {
            if (!closePending) ShowType(type);
        };
        typeTabs[t]->caption->style.height = 22;
        tabsWidth += typeTabs[t]->width + TabGap;
    }
    int tabX = (W - tabsWidth) / 2;
    for (OButton* tab : typeTabs) {
        tab->MoveTo(tabX, TabsTop, 0);
        tabX += tab->width + TabGap;
    }

    // The columns: rank, name, date and score, centred as one block.
    for (int i = 0; i < RowCount; ++i) {
        nameRows[i] = MakeRowBox("CLP\\boxlg.clp", 400, AlignLeft | AlignTop | AlignBottom);
        // The score table keeps names as they were typed, in Windows-1252.
        nameRows[i]->caption->style.windows1252 = 1;
        dateRows[i] =
            MakeRowBox("CLP\\boxsm.clp", 400, AlignTop | AlignBottom | AlignLeft | AlignRight);
        dateRows[i]->caption->style.height = 18;
        scoreRows[i] = MakeRowBox("CLP\\boxsm.clp", 800, AlignRight | AlignTop | AlignBottom);
        rankTexts[i] = new OText(std::to_string(i + 1).c_str());
        rankTexts[i]->style.height = 24;
        rankTexts[i]->style.colour = ColourDarkBlue;
        rankTexts[i]->style.weight = 800;
    }
    const int rowsWidth = RankWidth + nameRows[0]->width + dateRows[0]->width + scoreRows[0]->width;
    const int left = (W - rowsWidth) / 2;
    for (int i = 0; i < RowCount; ++i) {
        // Neighbouring rows overlap by two pixels so that their borders merge.
        const int top = RowsTop + i * (nameRows[i]->height - 2);
        nameRows[i]->MoveTo(left + RankWidth, top, 0);
        dateRows[i]->MoveTo(nameRows[i]->x + nameRows[i]->width, top, 0);
        scoreRows[i]->MoveTo(dateRows[i]->x + dateRows[i]->width, top, 0);
        AddGraph(nameRows[i]);
        AddGraph(dateRows[i]);
        AddGraph(scoreRows[i]);
        AddGraph(rankTexts[i]);
        // The rank stands right-aligned in its column, a few pixels before the name box.
        rankTexts[i]->MoveTo(left + RankWidth - RowInset - rankTexts[i]->width,
                             top + (nameRows[i]->height - rankTexts[i]->height) / 2, 0);
    }

    messageText = new OText("");
    messageText->style.height = 18;
    messageText->style.weight = 800;
    messageText->style.colour = ColourRed;
    messageText->MoveTo(0, closeButton->y - 22, 0);
    AddGraph(messageText);
    // Shown over the first row while the tab lists nothing.
    emptyText = new OText(Tr("No results yet"));
    emptyText->style.height = 24;
    emptyText->style.colour = ColourDarkBlue;
    AddGraph(emptyText);

    // Tabs first, then the buttons, so Tab walks from the tabs down to "Close".
    for (OButton* tab : typeTabs)
        AddGraph(tab);
    AddGraph(closeButton);
    AddGraph(publishButton);
    AddGraph(clearButton);
    SetFocusControl(closeButton);
    SetDialogKeys(*this, closeButton, closeButton);

    table.Load(PlatformFolders::ScoresFile());
    FillRows();

    fps = 12;
    return OWindow::Open();
}

void OWndScores::ShowType(GameType type) {
    std::lock_guard guard(lock);
    if (type == gameType) return;
    gameType = type;
    FillRows();
}

void OWndScores::FillRows() {
    const int shown = TypeIndex(gameType);
    for (int t = 0; t < static_cast<int>(typeTabs.size()); ++t) {
        if (!IsLive(typeTabs[t])) continue;
        OText* caption = typeTabs[t]->caption;
        caption->style.colour = t == shown ? ColourYellow : ColourWhite;
        caption->style.weight = t == shown ? 800 : 400;
        // Set again so that the caption is measured, centred and drawn in its new style.
        const char* current = typeTabs[t]->GetCaption();
        const std::string name = current != nullptr ? current : "";
        typeTabs[t]->SetCaption(name.c_str());
        typeTabs[t]->caption->Realign();
    }
    if (IsLive(heading)) {
        // Attaching restarts a clip at frame 0, so the frame is chosen afterwards.
        const int32_t frame = HeadingFrame(gameType);
        int32_t frameWidth = heading->width;
        heading->Stop(frame);
        if (frame < static_cast<int32_t>(heading->children.size()) &&
            IsLive(heading->children[frame]))
            frameWidth = heading->children[frame]->width;
        heading->MoveTo((clientWidth - frameWidth) / 2, 0, 0);
    }

    // After a confirmed clear the file holds nothing, whatever the table read at opening.
    const auto best =
        cleared ? std::vector<TScoresTable::ScoredRecord>() : table.BestOfType(gameType, RowCount);
    highlightedRow = -1;
    const RecordedResult latest = results != nullptr ? results->LastRecorded() : RecordedResult{};
    for (size_t k = 0; k < best.size() && highlightedRow < 0; ++k) {
        // Among equal results the latest comes first, so the first match is the one recorded.
        if (latest.recorded && best[k].first == latest.score && best[k].second == latest.record)
            highlightedRow = static_cast<int>(k);
    }
    for (int i = 0; i < RowCount; ++i) {
        const bool filled = static_cast<size_t>(i) < best.size();
        const bool marked = i == highlightedRow;
        for (OButton* box : {nameRows[i], dateRows[i], scoreRows[i]}) {
            box->caption->style.colour = marked ? ColourRed : ColourDarkBlue;
        }
        nameRows[i]->caption->style.weight = marked ? 800 : 400;
        dateRows[i]->caption->style.weight = marked ? 800 : 400;
        rankTexts[i]->style.colour = marked ? ColourRed : ColourDarkBlue;
        rankTexts[i]->SetText(filled ? std::to_string(i + 1).c_str() : "");
        SetRowCaption(nameRows[i], filled ? best[i].second.name.c_str() : "", RowInset);
        SetRowCaption(dateRows[i], filled ? best[i].second.date.c_str() : "", 0);
        SetRowCaption(scoreRows[i], filled ? std::to_string(best[i].first).c_str() : "", -RowInset);
    }
    if (IsLive(emptyText)) {
        emptyText->SetVisible(best.empty());
        // One depth above the rows, so that the first row's box does not cover it.
        emptyText->MoveTo((clientWidth - emptyText->width) / 2,
                          nameRows[0]->y + (nameRows[0]->height - emptyText->height) / 2, 1);
    }
    // The Turn Play result just recorded says who won; the table keeps only the player's points.
    if (IsLive(messageText)) {
        const bool outcome = gameType == GameType::TurnPlay && highlightedRow >= 0;
        messageText->SetText(
            outcome ? TurnPlayOutcome(latest.playerWon, latest.score, latest.computerScore).c_str()
                    : "");
        messageText->MoveTo((clientWidth - messageText->width) / 2, messageText->y, 0);
    }
}

bool OWndScores::Close() {
    return OWindow::Close();
}

void OWndScores::Tick(uint32_t now) {
    if (closePending) {
        if (closeAt == 0) closeAt = now + PublishedMessageMs;
        if (now >= closeAt) {
            closePending = false;
            PostClose();
        } else {
            // The frame thread sleeps while nothing moves; the message's end is a frame of its own.
            WakeAt(closeAt);
        }
    }
    OWindow::Tick(now);
}

void OWndScores::PublishBest() {
    const bool sent = Publish();
    const bool nothing = publishedAddress.empty();
    if (IsLive(messageText)) {
        messageText->SetText(sent      ? Tr("The results page was opened in your browser.")
                             : nothing ? Tr("No result of this game to publish.")
                                       : Tr("The results page could not be opened."));
        messageText->MoveTo((clientWidth - messageText->width) / 2, messageText->y, 0);
    }
    if (sent || nothing) {
        closePending = true;
        closeAt = 0;
        return;
    }
    // The browser did not start: the address is shown, and put on the clipboard, so that the
    // player can open it by hand; this window stays.
    addressWindow = OpenChild<OWndAddress>(OWndAddress::OuterWidth, OWndAddress::OuterHeight,
                                           [this](OWndAddress& shown) {
                                               shown.what = Tr("The results page could not be "
                                                               "opened in your browser.");
                                               shown.address = publishedAddress;
                                           });
}

bool OWndScores::Publish() {
    publishedAddress.clear();
    const auto best = table.BestOfType(gameType, 1);
    if (best.empty()) return false;
    // The line of play goes with the result, so that the service can check its score; a result
    // recorded before lines were kept goes without one.
    TGameLines lines;
    lines.Load(TGameLines::FileBeside(PlatformFolders::ScoresFile()));
    const GameLine* line = lines.Find(best.front().second, best.front().first);
    const std::string payload =
        line != nullptr
            ? ResultsPayload::Text(best.front().first, gameType, best.front().second.name, *line)
            : ResultsPayload::Text(best.front().first, gameType, best.front().second.name);
    publishedAddress = ResultsPayload::Address(payload);
    return openAddress && openAddress(publishedAddress);
}

bool OWndScores::OpenClearWindow() {
    clearWindow = OpenChild<OWndScoresClear>(330, 200, [this](OWndScoresClear& child) {
        child.gameType = gameType;
        // The rows are emptied under this window's lock once the question's own lock is released.
        child.onCleared = [this] { PostTask([this] { ClearRows(); }); };
    });
    return clearWindow != nullptr;
}

void OWndScores::ClearRows() {
    std::lock_guard guard(lock);
    for (OButton* box : nameRows)
        if (IsLive(box)) box->SetCaption("");
    for (OButton* box : dateRows)
        if (IsLive(box)) box->SetCaption("");
    for (OButton* box : scoreRows)
        if (IsLive(box)) box->SetCaption("");
    for (OText* rank : rankTexts)
        if (IsLive(rank)) rank->SetText("");
    highlightedRow = -1;
    cleared = true;
}
