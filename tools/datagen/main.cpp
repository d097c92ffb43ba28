// datagen: writes every clip, skin, sound and the window icon of the game into a data folder,
// on request the desktop icons, a contact sheet of all pictures and a layout preview. Writes only
// below the paths it is given.
#include "ArtClip.h"
#include "ContactSheet.h"
#include "IconArt.h"
#include "LayoutPreview.h"
#include "PanelArt.h"
#include "SkinArt.h"
#include "SoundSynth.h"
#include "TitleArt.h"

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Turns the command line into a set of output requests and carries out each one given. The clips
// are built once into a single list that the data folder, the contact sheet and the layout preview
// share, while the desktop icons need only a folder and a name. A failed request prints a message
// to stderr and the next one still runs. The exit code is 0 for success, 1 for a failed write and
// 2 for a wrong command line.
int Usage() {
    std::fprintf(stderr, "usage: datagen [--out DATA_DIR] [--icons ICON_DIR --icon-name NAME]\n"
                         "               [--contact-sheet FILE.png] [--layout-preview FILE.png]\n");
    return 2;
}

// The braced list compiles only while the three functions have one signature, so a further source
// of clips needs a static function of the same type. The result keeps the order skins, panels,
// titles.
std::vector<ArtClip> AllClips() {
    std::vector<ArtClip> clips;
    for (auto* make : {&SkinArt::Clips, &PanelArt::Clips, &TitleArt::Clips}) {
        std::vector<ArtClip> part = make();
        clips.insert(clips.end(), std::make_move_iterator(part.begin()),
                     std::make_move_iterator(part.end()));
    }
    return clips;
}

// Stops at the first failure and leaves the files written so far in place.
bool WriteData(const std::string& dataDir, const std::vector<ArtClip>& clips) {
    std::error_code error;
    for (const char* folder : {"CLP", "SKINS", "WAV"}) {
        // Creates dataDir itself as well, which icon.bmp below relies on, and reports no error for
        // a folder that already exists, so a second run into the same place works.
        std::filesystem::create_directories(std::filesystem::path(dataDir) / folder, error);
        if (error) {
            std::fprintf(stderr, "datagen: cannot create %s/%s: %s\n", dataDir.c_str(), folder,
                         error.message().c_str());
            return false;
        }
    }
    for (const ArtClip& clip : clips) {
        if (!clip.WriteTo(dataDir)) {
            std::fprintf(stderr, "datagen: cannot write %s/%s\n", dataDir.c_str(),
                         clip.Path().c_str());
            return false;
        }
    }
    for (const SoundSynth::Sound& sound : SoundSynth::Sounds()) {
        if (!SoundSynth::Write(dataDir + "/WAV/" + sound.name, sound.samples)) {
            std::fprintf(stderr, "datagen: cannot write %s/WAV/%s\n", dataDir.c_str(),
                         sound.name.c_str());
            return false;
        }
    }
    if (!IconArt::Write(dataDir + "/icon.bmp")) {
        std::fprintf(stderr, "datagen: cannot write %s/icon.bmp\n", dataDir.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    std::string dataDir;
    std::string sheet;
    std::string preview;
    std::string icons;
    std::string iconName;
    for (int i = 1; i < argc; ++i) {
        // An option in last place has no value and falls through to the usage text: for "datagen
        // --out" argc is 2 and i + 1 is 2, so this is false.
        const bool hasValue = i + 1 < argc;
        if (std::strcmp(argv[i], "--out") == 0 && hasValue) {
            dataDir = argv[++i];
        } else if (std::strcmp(argv[i], "--contact-sheet") == 0 && hasValue) {
            sheet = argv[++i];
        } else if (std::strcmp(argv[i], "--icons") == 0 && hasValue) {
            icons = argv[++i];
        } else if (std::strcmp(argv[i], "--icon-name") == 0 && hasValue) {
            iconName = argv[++i];
        } else if (std::strcmp(argv[i], "--layout-preview") == 0 && hasValue) {
            preview = argv[++i];
        } else {
            return Usage();
        }
    }
    if (dataDir.empty() && sheet.empty() && preview.empty() && icons.empty()) return Usage();
    // The icon folder and the icon name must come together; an empty value counts as not given.
    if (icons.empty() != iconName.empty()) return Usage();

    int status = 0;
    {
        const std::vector<ArtClip> clips = AllClips();
        if (!dataDir.empty() && !WriteData(dataDir, clips)) status = 1;
        if (!icons.empty() && !IconArt::WriteDesktopIcons(icons, iconName)) {
            std::fprintf(stderr, "datagen: cannot write the icons into %s\n", icons.c_str());
            status = 1;
        }
        if (!sheet.empty() && !ContactSheet::Write(sheet, clips)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", sheet.c_str());
            status = 1;
        }
        if (!preview.empty() && !LayoutPreview::Write(preview, clips)) {
            std::fprintf(stderr, "datagen: cannot write %s\n", preview.c_str());
            status = 1;
        }
    }
    return status;
}
