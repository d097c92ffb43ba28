// The saved settings and the text of state.dat: three decimal fields, each ended by a TAB; and the
// animation setting's line in animations.txt. Reads and writes state.dat only through the
// sealed-file operations of the score table, animations.txt only through DurableFile.
#include "Settings.h"

#include "DecimalText.h"
#include "DurableFile.h"
#include "TScoresTable.h"

#include <filesystem>

GameType gameType = GameType::Collector;
std::int32_t skin = 0;
bool soundOn = true;
bool animationsOn = true;

namespace {

// Takes the characters up to the next TAB or the end, and steps over that TAB.
std::string_view NextField(std::string_view& text) {
    const std::size_t tab = text.find('\t');
    const std::string_view field = text.substr(0, tab);
    text.remove_prefix(tab == std::string_view::npos ? text.size() : tab + 1);
    return field;
}

// Far more than the one line the file holds; anything longer is no setting.
constexpr std::size_t animationFileLimit = 4096;

// The setting a file's text gives: 1 on, 0 off, -1 for a text that is neither. A line end, CR and
// LF alike, may follow.
int ParseAnimationText(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text == "animations on") return 1;
    if (text == "animations off") return 0;
    return -1;
}

} // namespace

std::string StateText() {
    return std::string(GameTypeText(gameType)) + '\t' + std::to_string(skin) + '\t' +
           (soundOn ? "1" : "0") + '\t';
}

void ApplyStateText(std::string_view text) {
    // An empty field leaves its setting as it was; anything after the third field is ignored.
    if (const std::string_view field = NextField(text); !field.empty()) {
        gameType = GameTypeOfNumber(ParseDecimal(field)).value_or(GameType::Collector);
    }
    if (const std::string_view field = NextField(text); !field.empty()) {
        const std::int32_t value = ParseDecimal(field);
        skin = value < 0 || value > maxSkin ? 0 : value;
    }
    if (const std::string_view field = NextField(text); !field.empty())
        soundOn = ParseDecimal(field) != 0;
}

void LoadState(const std::string& fileName) {
    RemoveLeftoverTemporaries(fileName);
    std::string text;
    // Whatever text the file gave, checksum or not, is used.
    TScoresTable().ReadSealedFile(fileName, text);
    ApplyStateText(text);
}

bool SaveState(const std::string& fileName) {
    return TScoresTable().WriteSealedFile(fileName, StateText());
}

std::string AnimationSettingFile(const std::string& stateFile) {
    return std::filesystem::path(stateFile).replace_filename("animations.txt").string();
}

std::string AnimationSettingText() {
    return animationsOn ? "animations on\n" : "animations off\n";
}

void LoadAnimationSetting(const std::string& fileName) {
    RemoveLeftoverTemporaries(fileName);
    std::string bytes;
    if (ReadWholeFile(fileName, bytes, animationFileLimit) != ReadOutcome::Read) return;
    const int value = ParseAnimationText(bytes);
    if (value >= 0) animationsOn = value == 1;
}

bool SaveAnimationSetting(const std::string& fileName) {
    std::string bytes;
    const ReadOutcome found = ReadWholeFile(fileName, bytes, animationFileLimit);
    // Whatever stood there and was no setting is kept for a look, never overwritten unseen.
    if (found != ReadOutcome::Missing &&
        (found != ReadOutcome::Read || ParseAnimationText(bytes) < 0)) {
        if (!KeepCopyBeside(fileName, found == ReadOutcome::Read ? &bytes : nullptr)) return false;
    }
    return ReplaceFileContents(fileName, AnimationSettingText());
}
