// The saved settings and the text of state.dat: three decimal fields, each ended by a TAB.
// Reads and writes state.dat only through the sealed-file operations of the score table.
#include "Settings.h"

#include "DecimalText.h"
#include "DurableFile.h"
#include "TScoresTable.h"

std::int32_t gameType = 1;
std::int32_t skin = 0;
bool soundOn = true;

namespace {

// Takes the characters up to the next TAB or the end, and steps over that TAB.
std::string_view NextField(std::string_view& text) {
    const std::size_t tab = text.find('\t');
    const std::string_view field = text.substr(0, tab);
    text.remove_prefix(tab == std::string_view::npos ? text.size() : tab + 1);
    return field;
}

} // namespace

std::string StateText() {
    return std::to_string(gameType) + '\t' + std::to_string(skin) + '\t' + (soundOn ? "1" : "0") +
           '\t';
}

void ApplyStateText(std::string_view text) {
    // An empty field leaves its setting as it was; anything after the third field is ignored.
    if (const std::string_view field = NextField(text); !field.empty()) {
        const std::int32_t value = ParseDecimal(field);
        gameType = value < 1 || value > 3 ? 1 : value;
    }
    if (const std::string_view field = NextField(text); !field.empty()) {
        const std::int32_t value = ParseDecimal(field);
        skin = value < 0 || value > 6 ? 0 : value;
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
