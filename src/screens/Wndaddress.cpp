// OWndAddress: the lines that say what could not be opened, the address cut into lines, and the
// "Close" button. Touches the engine window, the controls and the clipboard.
#include "Wndaddress.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OLongText.h"
#include "PlatformShell.h"
#include "Translate.h"

OWndAddress::OWndAddress(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetTitle(Tr(TitleAddress));
    SetDialogHooks(*this);
}

bool OWndAddress::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    closeButton = MakeDialogButton(Tr("Close"));
    closeButton->onClick = [this] { PostClose(); };
    closeButton->MoveTo((W - closeButton->width) / 2, H - closeButton->height - 10, 0);
    AddGraph(closeButton);
    SetDialogKeys(*this, closeButton, closeButton);

    copied = PlatformShell::CopyToClipboard(address);
    OLongText writer(this);
    StartHeading(writer, 10, 10, 24);
    writer.AddText(what.c_str());
    writer.y += 8;
    writer.style.colour = ColourBlack;
    writer.style.height = 18;
    writer.AddText(copied ? Tr("Its address is on the clipboard; paste it into your browser:")
                          : Tr("Type its address into your browser:"));
    writer.y += 4;
    // The address has no spaces to wrap at: it is cut into lines of a fixed length.
    writer.style.colour = ColourDarkBlue;
    writer.style.height = 16;
    for (std::size_t at = 0, lines = 0; at < address.size(); at += LineLength, ++lines) {
        if (lines + 1 == MostLines && at + LineLength < address.size()) {
            writer.AddText((address.substr(at, LineLength - 3) + "...").c_str());
            break;
        }
        writer.AddText(address.substr(at, LineLength).c_str());
    }

    fps = 12;
    return OWindow::Open();
}
