// OWndMessage: the heading, the lines and the "Ok" button of the game's message box.
// Touches the engine window and the controls.
#include "Wndmessage.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OLongText.h"
#include "OText.h"
#include "Translate.h"

OWndMessage::OWndMessage(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetTitle(TitleGame);
    SetDialogHooks(*this);
}

bool OWndMessage::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    // The default looks may be missing with the rest of the data: the caption alone then shows.
    okButton = MakeDialogButton(Tr("Ok"));
    okButton->onClick = [this] {
        finished = true;
        PostClose();
    };
    if (okButton->width < 60) okButton->caption->style.colour = ColourBlack;
    okButton->MoveTo((W - okButton->width) / 2, H - okButton->height - 10, 0);
    AddGraph(okButton);
    SetFocusControl(okButton);
    SetDialogKeys(*this, okButton, okButton);

    OLongText writer(this);
    StartHeading(writer, 15, 10, 24);
    writer.AddText(heading.c_str());
    writer.y += 8;
    writer.align = LongTextLeft;
    writer.style.colour = ColourBlack;
    writer.style.height = 18;
    for (const std::string& line : lines) {
        writer.AddText(line.c_str());
        writer.y += 4;
    }

    fps = 12;
    return OWindow::Open();
}

void OWndMessage::QueryClose(bool& allow) {
    finished = true;
    allow = true;
}
