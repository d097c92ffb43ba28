// TGameLines: the text of lines.dat, checked field by field, and its sealed file.
#include "TGameLines.h"

#include "BoardNumber.h"
#include "DecimalText.h"
#include "DurableFile.h"

#include <algorithm>
#include <filesystem>
#include <optional>

namespace {

// Splits at each TAB and keeps empty fields, so n TABs give n + 1 fields: "a\t\tb" yields "a", ""
// and "b". The views point into the caller's text and live only as long as it does.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string_view::npos) return fields;
        start = tab + 1;
    }
}

// Fills the entry only after every check has passed, so a refused line leaves it untouched.
bool ReadEntry(std::string_view line, TGameLines::Entry& entry) {
    const auto fields = Fields(line);
    if (fields.size() != 7) return false;
    const std::optional<GameType> type = GameTypeOfText(fields[2]);
    if (!type) return false;
    const std::string_view score = fields[3];
    // Nine digits at most, so the largest score, 999999999, fits 32 bits and ParseDecimal never
    // has to saturate; a sign is refused too.
    if (score.empty() || score.size() > 9 ||
        score.find_first_not_of("0123456789") != std::string_view::npos)
        return false;
    GameLine read;
    if (!read.ReadFields(fields[4], fields[5], fields[6])) return false;
    read.gameType = *type;
    entry.record = {std::string(fields[0]), std::string(fields[1]), *type};
    entry.score = ParseDecimal(score);
    entry.line = std::move(read);
    return true;
}

} // namespace

TGameLines::TGameLines() = default;

TGameLines::TGameLines(const FileKey& key) : sealer(key) {}

bool TGameLines::Load(const std::string& fileName) {
    RemoveLeftoverTemporaries(fileName);
    std::string text;
    // The result is ignored on purpose: after a checksum mismatch the text still holds what was
    // deciphered, and a missing file leaves it empty.
    sealer.ReadSealedFile(fileName, text);
    LoadText(text);
    return true;
}

// Appends to the entries already present, so loading twice doubles them.
void TGameLines::LoadText(std::string_view text) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        Entry entry;
        if (ReadEntry(line, entry)) entries.push_back(std::move(entry));
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
}

std::string TGameLines::SaveText() const {
    std::string text;
    for (const Entry& entry : entries) {
        // LineText ends without a TAB or line break, which lets the line's own fields follow the
        // four that table.dat also has.
        text += TScoresTable::LineText(entry.score, entry.record);
        text += '\t';
        text += entry.line.FieldsText();
        text += '\n';
    }
    return text;
}

bool TGameLines::Save(const std::string& fileName, TScoresTable& table) {
    // The results the table's own file keeps after its thinning.
    TScoresTable saved;
    // SaveText thins only its output, not the table's records, so the text is read back to learn
    // which results survive.
    saved.LoadText(table.SaveText());
    const TScoresTable::Records& kept = saved.records;
    std::erase_if(entries, [&kept](const Entry& entry) {
        // Several results may share a score, so the whole range is searched for the same record.
        const auto [first, last] = kept.equal_range(entry.score);
        return std::none_of(first, last,
                            [&entry](const auto& scored) { return scored.second == entry.record; });
    });
    return sealer.WriteSealedFile(fileName, SaveText());
}

void TGameLines::Add(const TScoresTableRec& record, std::int32_t score, const GameLine& line) {
    // The fields must read back: a name holding a TAB or a line break would split the line.
    if (record.name.find_first_of("\t\r\n") != std::string::npos) return;
    if (line.board >= boardNumberLimit || line.moves.size() > GameLine::longestLine) return;
    entries.push_back({record, score, line});
}

// Searches from the newest entry back. The pointer leads into entries, so adding, loading or
// saving may invalidate it.
const GameLine* TGameLines::Find(const TScoresTableRec& record, std::int32_t score) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->score == score && it->record == record) return &it->line;
    return nullptr;
}

std::string TGameLines::FileBeside(const std::string& scoresFile) {
    return (std::filesystem::path(scoresFile).parent_path() / "lines.dat").string();
}
