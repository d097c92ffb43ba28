// The score table's text format, its thinning on save, and the sealed-file operations: a CBC
// cipher text with a count byte followed by the CRC-32 of the plain text, least significant byte
// first. Reads and writes only the files named by its callers.
#include "TScoresTable.h"

#include "Chaining.h"
#include "Crc32.h"
#include "DecimalText.h"
#include "DurableFile.h"

#include <filesystem>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>

namespace {

constexpr std::size_t checksumBytes = 4;

// The files whose last read in this process did not give their whole text, by the absolute name
// of the file their links end at. A file seen damaged keeps a copy before it is first replaced,
// even when a later read succeeds, since the records taken from the damaged read may lack some.
class DamagedFiles {
  public:
    static DamagedFiles& Instance() {
        static DamagedFiles files;
        return files;
    }
    void Remember(const std::string& fileName) {
        std::lock_guard guard(mutex);
        names.insert(Key(fileName));
    }
    void Forget(const std::string& fileName) {
        std::lock_guard guard(mutex);
        names.erase(Key(fileName));
    }
    bool Seen(const std::string& fileName) {
        std::lock_guard guard(mutex);
        return names.count(Key(fileName)) != 0;
    }

  private:
    static std::string Key(const std::string& fileName) {
        std::error_code error;
        const std::filesystem::path absolute =
            std::filesystem::absolute(LinkTarget(fileName), error);
        return error ? fileName : absolute.lexically_normal().string();
    }
    std::mutex mutex;
    std::set<std::string> names;
};

// The three text fields of a line as they are read, before the game type is known.
struct LineFields {
    std::string date;
    std::string name;
    std::string typeText;

    // Moves the text before the field-th TAB of a line into its field; later fields are dropped.
    void Store(int field, std::string& token) {
        if (field == 1)
            date = token;
        else if (field == 2)
            name = token;
        else if (field == 3)
            typeText = token;
        token.clear();
    }
    // The record, when the third field names a game type.
    std::optional<TScoresTableRec> Record() {
        const std::optional<GameType> type = GameTypeOfText(typeText);
        if (!type) return std::nullopt;
        return TScoresTableRec{std::move(date), std::move(name), *type};
    }
};

} // namespace

TScoresTable::TScoresTable() : key(BuiltInFileKey()) {}

TScoresTable::TScoresTable(const FileKey& fileKey) : key(fileKey) {}

bool TScoresTable::Load(const std::string& fileName) {
    RemoveLeftoverTemporaries(fileName);
    std::string text;
    // A damaged file still yields whatever text could be opened, and that text is parsed.
    ReadSealedFile(fileName, text);
    // Lines of no game type are no results and are not kept; the file they stand in is kept
    // beside it before it is next replaced, so that they are not lost unseen.
    if (!LoadText(text)) DamagedFiles::Instance().Remember(fileName);
    return true;
}

bool TScoresTable::LoadText(std::string_view text) {
    bool allTyped = true;
    int tabs = 0;
    LineFields fields;
    std::string token;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        // The last byte always ends the line, whatever it is, so a final line needs no LF.
        const bool last = i + 1 == text.size();
        if (!last && byte == '\t') {
            fields.Store(++tabs, token);
            continue;
        }
        if (!last && byte == '\r') continue;
        if (!last && byte != '\n') {
            token += byte;
            continue;
        }
        if (tabs == 3) {
            if (byte != '\n') token += byte;
            if (std::optional<TScoresTableRec> record = fields.Record())
                records.emplace(ParseDecimal(token), std::move(*record));
            else
                allTyped = false;
        }
        fields = LineFields();
        token.clear();
        tabs = 0;
    }
    return allTyped;
}

bool TScoresTable::AddRecord(std::string_view line) {
    int tabs = 0;
    LineFields fields;
    std::string token;
    for (const char byte : line) {
        if (byte != '\t') {
            token += byte;
            continue;
        }
        fields.Store(++tabs, token);
    }
    std::optional<TScoresTableRec> record = fields.Record();
    if (!record) return false;
    // emplace places an equal score after the ones already present.
    records.emplace(ParseDecimal(token), std::move(*record));
    return true;
}

void TScoresTable::AddRecord(std::int32_t score, const TScoresTableRec& record) {
    records.emplace(score, record);
}

std::string TScoresTable::SaveText() {
    for (auto& entry : counts)
        entry.second = 0;
    std::string text;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const TScoresTableRec& record = it->second;
        // Each name keeps its ten best results per game type.
        if (++counts[{record.name, record.gameType}] > 10) continue;
        text += LineText(it->first, record);
        text += '\n';
    }
    return text;
}

bool TScoresTable::Save(const std::string& fileName) {
    return WriteSealedFile(fileName, SaveText());
}

std::string TScoresTable::LineText(std::int32_t score, const TScoresTableRec& record) {
    std::string line = record.date;
    line += '\t';
    line += record.name;
    line += '\t';
    line += GameTypeText(record.gameType);
    line += '\t';
    line += std::to_string(score);
    return line;
}

std::vector<TScoresTable::ScoredRecord> TScoresTable::BestOfType(GameType gameType,
                                                                 std::size_t limit) const {
    std::vector<ScoredRecord> best;
    for (auto it = records.rbegin(); it != records.rend() && best.size() < limit; ++it)
        if (it->second.gameType == gameType) best.emplace_back(it->first, it->second);
    return best;
}

bool TScoresTable::ReadSealedFile(const std::string& fileName, std::string& text) const {
    std::string sealed;
    switch (ReadWholeFile(fileName, sealed)) {
    case ReadOutcome::Missing:
        return false;
    case ReadOutcome::Unreadable:
        // A file that is there but cannot be read whole counts as one that cannot be read; it is
        // remembered, so that it is kept before anything replaces it.
        DamagedFiles::Instance().Remember(fileName);
        text.clear();
        return false;
    case ReadOutcome::Read:
        break;
    }
    const bool opened = OpenSeal(sealed, text);
    if (!opened && !sealed.empty()) DamagedFiles::Instance().Remember(fileName);
    return opened;
}

bool TScoresTable::OpenSeal(std::string_view sealed, std::string& text) const {
    std::uint32_t stored = 0, computed = 0;
    const SealState state = OpenSealQuietly(sealed, text, stored, computed);
    if (state == SealState::BadChecksum)
        std::cout << "CRC error! " << stored << " != " << computed << "\n" << std::flush;
    return state == SealState::Opened;
}

TScoresTable::SealState TScoresTable::OpenSealQuietly(std::string_view sealed, std::string& text,
                                                      std::uint32_t& stored,
                                                      std::uint32_t& computed) const {
    const std::size_t total = sealed.size();
    if (total < checksumBytes) {
        text.clear();
        return SealState::TooShort;
    }
    const std::size_t cipherBytes = total - checksumBytes;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(sealed.data());
    std::string plain(total + 8, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(plain.data());
    const std::size_t length = CbcDecrypt(bytes, cipherBytes, out, plain.size(), key);

    const std::size_t blockBytes = cipherBytes - cipherBytes % 8;
    if (blockBytes >= 8 && out[blockBytes - 1] > 7) {
        // Not a valid seal: hand back the raw bytes for the caller to make of them what it can.
        text.assign(sealed);
        return SealState::BadCount;
    }
    plain.resize(length);
    text = std::move(plain);

    stored = std::uint32_t{bytes[cipherBytes]} | std::uint32_t{bytes[cipherBytes + 1]} << 8 |
             std::uint32_t{bytes[cipherBytes + 2]} << 16 |
             std::uint32_t{bytes[cipherBytes + 3]} << 24;
    computed = Crc32(text.data(), text.size());
    return stored == computed ? SealState::Opened : SealState::BadChecksum;
}

std::string TScoresTable::SealText(std::string_view text) const {
    const std::uint32_t checksum = Crc32(text.data(), text.size());
    std::string sealed(text.size() + 8 + checksumBytes, '\0');
    auto* out = reinterpret_cast<std::uint8_t*>(sealed.data());
    const std::size_t length = CbcEncrypt(reinterpret_cast<const std::uint8_t*>(text.data()),
                                          text.size(), out, text.size() + 8, key);
    for (std::size_t i = 0; i < checksumBytes; ++i)
        out[length + i] = static_cast<std::uint8_t>(checksum >> (8 * i));
    sealed.resize(length + checksumBytes);
    return sealed;
}

bool TScoresTable::WriteSealedFile(const std::string& fileName, std::string_view text) const {
    // The file the links end at is the one replaced, and the one whose present contents count.
    const std::string target = LinkTarget(fileName);
    std::string current;
    const ReadOutcome outcome = ReadWholeFile(target, current);
    // A file gone since it was seen damaged leaves nothing to keep.
    bool damaged = outcome == ReadOutcome::Unreadable ||
                   (outcome == ReadOutcome::Read && DamagedFiles::Instance().Seen(target));
    if (outcome == ReadOutcome::Read && !current.empty()) {
        std::string opened;
        std::uint32_t stored = 0, computed = 0;
        damaged =
            damaged || OpenSealQuietly(current, opened, stored, computed) != SealState::Opened;
    }
    // Whatever it held stays beside it; if no copy can be kept, the file is not replaced.
    if (damaged && !KeepCopyBeside(target, outcome == ReadOutcome::Read ? &current : nullptr))
        return false;
    if (!ReplaceFileContents(target, SealText(text))) return false;
    DamagedFiles::Instance().Forget(target);
    return true;
}
