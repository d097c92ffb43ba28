// OWndScores: layout of the top-ten window, the list read from table.dat, and its three buttons.
// Touches the engine window, the controls, the clips, table.dat, the sound and the browser.
#include "Wndscores.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "PlatformShell.h"
#include "PlatformSound.h"
#include "ResultsPayload.h"
#include "Settings.h"
#include "Wndscoresclear.h"

namespace {

// Pixels between a row caption and the side of its box it is aligned to.
constexpr int32_t RowInset = 4;

// One display box of the list: a single look, no hover or pressed look, never focused.
OButton* MakeRowBox(const char* look, int32_t weight, uint8_t align) {
    auto* box = new OButton("", look, nullptr, nullptr, "DEFAULT");
    box->caption->style.weight = weight;
    box->caption->style.height = 24;
    box->caption->style.colour = ColourDarkBlue;
    box->caption->align = align;
    return box;
}

// The heading clip shows one frame per game type; other texts choose none.
int32_t HeadingFrame(const std::string& typeText) {
    if (typeText == "2") return 0;
    if (typeText == "1") return 1;
    if (typeText == "3") return 2;
    return -1;
}

const char* HeadingText(const std::string& typeText) {
    if (typeText == "1") return "Top 10 (Collector):";
    if (typeText == "2") return "Top 10 (Remover):";
    if (typeText == "3") return "Top 10 (Turn Play):";
    return nullptr;
}

// Sets a row's caption and keeps it a few pixels off the box's border: the alignment flags place it
// against the edge, where the first or last glyph would touch the frame line.
void SetRowCaption(OButton* box, const char* text, int32_t inset) {
    box->SetCaption(text);
    OText* caption = box->caption;
    if (!IsLive(caption) || caption->width == 0) return;
    caption->MoveTo(caption->x + inset, caption->y, caption->z);
}

} // namespace

OWndScores::OWndScores(OWindow* parentWindow)
    : OWindow(parentWindow), openAddress(&PlatformShell::OpenWebAddress) {}

bool OWndScores::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    closeButton = MakeDialogButton("Close");
    publishButton = MakeDialogButton("Publish");
    clearButton = MakeDialogButton("Clear");
    const int publishX = (W - publishButton->width) / 2;
    publishButton->MoveTo(publishX, H - publishButton->height - 10, 0);
    closeButton->MoveTo(publishX - closeButton->width - 10, H - closeButton->height - 10, 0);
    clearButton->MoveTo(publishX + publishButton->width + 10, H - publishButton->height - 10, 0);
    AddGraph(closeButton);
    AddGraph(publishButton);
    AddGraph(clearButton);
    SetFocusControl(closeButton);
    SetDialogKeys(*this, closeButton, closeButton);

    // The heading's writer; its style starts with the face "Arial".
    OLongText writer(this);

    if (OClip* top = LoadClip("CLP\\top.clp")) {
        AddGraph(top);
        // Attaching restarts a clip at frame 0, so the frame is chosen afterwards.
        const int32_t frame = HeadingFrame(typeText);
        int32_t frameWidth = top->width;
        if (frame >= 0) {
            top->Stop(frame);
            if (frame < static_cast<int32_t>(top->children.size()) && IsLive(top->children[frame]))
                frameWidth = top->children[frame]->width;
        }
        top->MoveTo((W - frameWidth) / 2, 0, 0);
    } else {
        writer.SetMargins(5, W - 5);
        writer.y = 10;
        writer.align = LongTextCentre;
        writer.style.height = 28;
        writer.style.colour = ColourRed;
        if (const char* heading = HeadingText(typeText)) writer.AddText(heading);
        if (OClip* bar = LoadClip("CLP\\bar.clp")) {
            bar->MoveTo((W - bar->width) / 2, 50, 0);
            AddGraph(bar);
        }
    }

    for (int i = 0; i < RowCount; ++i) {
        OButton* name = MakeRowBox("CLP\\boxlg.clp", 400, AlignLeft | AlignTop | AlignBottom);
        OButton* score = MakeRowBox("CLP\\boxsm.clp", 800, AlignRight | AlignTop | AlignBottom);
        // Neighbouring rows overlap by two pixels so that their borders merge.
        const int top = 70 + i * (name->height - 2);
        name->MoveTo(15, top, 0);
        score->MoveTo(15 + name->width, top, 0);
        nameRows[i] = name;
        scoreRows[i] = score;
        AddGraph(name);
        AddGraph(score);
    }

    table.Load(PlatformFolders::ScoresFile());
    const auto best = table.BestOfType(typeText, RowCount);
    for (size_t k = 0; k < best.size(); ++k) {
        SetRowCaption(nameRows[k], best[k].second.name.c_str(), RowInset);
        SetRowCaption(scoreRows[k], std::to_string(best[k].first).c_str(), -RowInset);
    }

    fps = 12;
    return OWindow::Open();
}

bool OWndScores::Close() {
    return OWindow::Close();
}

void OWndScores::Notify(OGraph* sender, int code) {
    if (sender == nullptr) return;
    const bool fromButton =
        sender == closeButton || sender == publishButton || sender == clearButton;
    if (!fromButton) return;
    if (code == NotifyMouseEnter) {
        if (soundOn) PlatformSound::Play(PlatformPath::Native(SoundOver));
        return;
    }
    if (code != NotifyClick) return;
    if (sender == closeButton) {
        PostClose();
    } else if (sender == publishButton) {
        Publish();
        PostClose();
    } else {
        OpenClearWindow();
    }
}

void OWndScores::Publish() {
    const auto best = table.BestOfType(typeText, 1);
    if (best.empty()) return;
    const std::string payload =
        ResultsPayload::Text(best.front().first, typeText, best.front().second.name);
    // The outcome is not reported: a browser that fails to start leaves nothing to tell.
    if (openAddress) openAddress(ResultsPayload::Address(payload));
}

bool OWndScores::OpenClearWindow() {
    nextWindowWidth = 330;
    nextWindowHeight = 200;
    auto* child = new OWndScoresClear(this);
    child->typeText = typeText;
    // The rows are emptied under this window's lock once the question's own lock is released.
    child->onCleared = [this] { PostTask([this] { ClearRows(); }); };
    clearWindow = child;
    if (child->createFailed != 0 || !child->Open()) {
        child->Shutdown();
        return false;
    }
    return true;
}

void OWndScores::ClearRows() {
    std::lock_guard guard(lock);
    for (OButton* box : nameRows)
        if (IsLive(box)) box->SetCaption("");
    for (OButton* box : scoreRows)
        if (IsLive(box)) box->SetCaption("");
}
