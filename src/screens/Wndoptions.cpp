// OWndOptions: the options window's layout, its sound and animation buttons, skin rows and the two
// buttons.
// Touches the engine window, the controls, the clips and the settings; the opener's part of "Ok"
// is a callback.
#include "Wndoptions.h"

#include "DialogNames.h"
#include "DialogParts.h"
#include "OButton.h"
#include "OClip.h"
#include "OLongText.h"
#include "OText.h"
#include "PlatformFolders.h"
#include "PlatformPath.h"
#include "PlatformSound.h"
#include "Settings.h"
#include "Translate.h"

#include <string>

namespace {

// Frames of a check box: 0 empty, 1 ticked.
constexpr int32_t BoxEmpty = 0;
constexpr int32_t BoxTicked = 1;

constexpr int SquaresPerRow = 5;

// Where the space below the last skin row (six rows of 37 pixels from 135, 32 high) begins.
constexpr int AnimationRowTop = 37 * maxSkin + 135 + 32;

// A button in the large purple look with a yellow caption, as the sound and animation switches.
OButton* MakeToggle(const char* caption) {
    auto* button = new OButton(caption, "CLP\\btlg1.clp", "CLP\\btlg2.clp", "CLP\\btlg3.clp");
    button->caption->style.weight = 400;
    button->caption->style.height = 28;
    button->caption->style.colour = ColourYellow;
    // A switch: Space flips it, Enter is still "Ok".
    button->focusable = true;
    button->actsOnEnter = false;
    return button;
}

} // namespace

OWndOptions::OWndOptions(OWindow* parentWindow, const WindowDescription& windowDescription)
    : OWindow(parentWindow, windowDescription) {
    SetTitle(Tr(TitleOptions));
    SetDialogHooks(*this);
}

bool OWndOptions::Open() {
    const int W = clientWidth;
    const int H = clientHeight;

    savedSoundOn = soundOn;
    savedSkin = skin;
    savedAnimationsOn = animationsOn;

    okButton = MakeDialogButton(Tr("Ok"));
    cancelButton = MakeDialogButton(Tr("Cancel"));
    okButton->onClick = [this] {
        // The animation setting is kept at once: state.dat, written at the end of a game session,
        // does not hold it.
        if (animationsOn != savedAnimationsOn)
            SaveAnimationSetting(AnimationSettingFile(PlatformFolders::SettingsFileForWriting()));
        // The board shows the chosen skin only from here on.
        if (onApply) onApply();
        PostClose();
    };
    cancelButton->onClick = [this] {
        RestoreSettings();
        PostClose();
    };
    PlaceButtonPair(okButton, cancelButton, W, H);
    AddGraph(okButton);
    AddGraph(cancelButton);
    SetDialogKeys(*this, okButton, cancelButton);

    if (OClip* heading = LoadLetteredClip("CLP\\options.clp")) {
        heading->MoveTo((W - heading->width) / 2, 2, 0);
        AddGraph(heading);
    } else {
        OLongText writer(this);
        StartHeading(writer, 20, 0, 36);
        writer.AddText(Tr("Options:"));
        writer.NewLine();
        if (OClip* bar = LoadClip("CLP\\bar.clp")) {
            bar->MoveTo((W - bar->width) / 2, 40, 0);
            AddGraph(bar);
        }
    }

    soundButton = MakeToggle(soundOn ? Tr("Sound On") : Tr("Sound Off"));
    soundButton->MoveTo((W - soundButton->width) / 2, 75, 0);
    soundButton->onClick = [this] {
        soundOn = !soundOn;
        soundButton->SetCaption(soundOn ? Tr("Sound On") : Tr("Sound Off"));
    };
    AddGraph(soundButton);
    // Centred between the last skin row and the two buttons at the bottom.
    animationButton = MakeToggle(animationsOn ? Tr("Animations On") : Tr("Animations Off"));
    animationButton->MoveTo(
        (W - animationButton->width) / 2,
        okButton->winY - (okButton->winY - AnimationRowTop) / 2 - animationButton->height / 2, 0);
    animationButton->onClick = [this] {
        animationsOn = !animationsOn;
        animationButton->SetCaption(animationsOn ? Tr("Animations On") : Tr("Animations Off"));
    };
    AddGraph(animationButton);

    skinBoxes.clear();
    for (int i = 0; i <= maxSkin; ++i) {
        auto* box = new OButton("", "CLP\\ccheck1.clp", "CLP\\ccheck2.clp", "CLP\\ccheck2.clp");
        // A look keeps its ticked or empty frame when the pointer comes and goes.
        box->restartOnShow = false;
        box->MoveTo(70 - (box->width + 3), 37 * i + 135, 0);
        box->caption->style.weight = 400;
        box->caption->style.height = 28;
        box->caption->style.colour = ColourRed;
        // Reached by Tab and the arrows; Space ticks it, Enter is still "Ok".
        box->focusable = true;
        box->actsOnEnter = false;
        AddGraph(box);
        // Attaching restarts the looks, so the frame is chosen afterwards.
        box->PlayAll(i == skin ? BoxTicked : BoxEmpty);
        skinBoxes.push_back(box);

        OClip* preview = LoadClip("SKINS\\" + std::to_string(i) + ".clp");
        if (preview == nullptr) continue;
        if (preview->frameCount != SkinFrames) {
            Release(preview);
            continue;
        }
        const int32_t rowY = (5 + preview->height) * i + 135;
        AddGraph(preview);
        preview->Stop(0);
        preview->MoveTo(70, rowY, 0);
        for (int j = 1; j < SquaresPerRow; ++j) {
            auto* square = dynamic_cast<OClip*>(preview->Clone());
            if (square == nullptr) continue;
            AddGraph(square);
            square->Stop(2 * j);
            square->MoveTo(70 + (square->width + 3) * j, rowY, 0);
        }
    }

    fps = 25;
    return OWindow::Open();
}

void OWndOptions::KeyDown(int code, int x, int y) {
    std::lock_guard guard(lock);
    // Up and Down move the focus between the skin boxes, staying in the column.
    const bool plain = (KeyModifiers() & (ModifierControl | ModifierAlt | ModifierShift)) == 0;
    if (plain && (code == KeyArrowUp || code == KeyArrowDown)) {
        const auto count = static_cast<int>(skinBoxes.size());
        for (int i = 0; i < count; ++i) {
            if (focusControl != skinBoxes[i]) continue;
            const int next = code == KeyArrowUp ? i - 1 : i + 1;
            if (next >= 0 && next < count && IsLive(skinBoxes[next]))
                SetFocusControl(skinBoxes[next]);
            return;
        }
    }
    OWindow::KeyDown(code, x, y);
}

void OWndOptions::QueryClose(bool& allow) {
    // A close from the desktop, not from one of the two buttons, takes the choices back.
    if (!closePosted) RestoreSettings();
    allow = true;
}

void OWndOptions::RestoreSettings() {
    soundOn = savedSoundOn;
    skin = savedSkin;
    animationsOn = savedAnimationsOn;
}

void OWndOptions::Notify(OGraph* sender, int code) {
    if (sender == nullptr || code != NotifyClick) return;
    for (int i = 0; i < static_cast<int>(skinBoxes.size()); ++i) {
        if (sender != skinBoxes[i]) continue;
        if (skin >= 0 && skin < static_cast<int>(skinBoxes.size()) && IsLive(skinBoxes[skin]))
            skinBoxes[skin]->PlayAll(BoxEmpty);
        skinBoxes[i]->PlayAll(BoxTicked);
        skin = i;
        return;
    }
}
