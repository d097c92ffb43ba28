// The score table's text format, its thinning on save, and the sealed-file operations: a CBC
// cipher text with a count byte followed by the CRC-32 of the plain text, least significant byte
// first. Reads and writes only the files named by its callers.
#include "TScoresTable.h"

#include "Chaining.h"
#include "Crc32.h"
#include "DecimalText.h"
#include "DurableFile.h"

#include <fstream>
#include <iostream>

namespace {

constexpr std::size_t readChunk = 10240;
constexpr std::size_t checksumBytes = 4;

// Moves the text before the field-th TAB of a line into its field; later fields are dropped.
void StoreField(TScoresTableRec& record, int field, std::string& token) {
    if (field == 1)
        record.date = token;
    else if (field == 2)
        record.name = token;
    else if (field == 3)
        record.gameType = token;
    token.clear();
}

} // namespace

TScoresTable::TScoresTable() : key(BuiltInFileKey()) {}

TScoresTable::TScoresTable(const FileKey& fileKey) : key(fileKey) {}

bool TScoresTable::Load(const std::string& fileName) {
    std::string text;
    // A damaged file still yields whatever text could be opened, and that text is parsed.
    ReadSealedFile(fileName, text);
    LoadText(text);
    return true;
}

void TScoresTable::LoadText(std::string_view text) {
    int tabs = 0;
    TScoresTableRec record;
    std::string token;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char byte = text[i];
        // The last byte always ends the line, whatever it is, so a final line needs no LF.
        const bool last = i + 1 == text.size();
        if (!last && byte == '\t') {
            StoreField(record, ++tabs, token);
            continue;
        }
        if (!last && byte == '\r') continue;
        if (!last && byte != '\n') {
            token += byte;
            continue;
        }
        if (tabs == 3) {
            if (byte != '\n') token += byte;
            records.emplace(ParseDecimal(token), record);
        }
        token.clear();
        tabs = 0;
    }
}

void TScoresTable::AddRecord(std::string_view line) {
    int tabs = 0;
    TScoresTableRec record;
    std::string token;
    for (const char byte : line) {
        if (byte != '\t') {
            token += byte;
            continue;
        }
        StoreField(record, ++tabs, token);
    }
    // emplace places an equal score after the ones already present.
    records.emplace(ParseDecimal(token), std::move(record));
}

std::string TScoresTable::SaveText() {
    for (auto& entry : counts)
        entry.second = 0;
    std::string text;
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        const TScoresTableRec& record = it->second;
        // Each name keeps its ten best results per game type; the game type is a single digit,
        // so no separator is needed.
        if (++counts[record.name + record.gameType] > 10) continue;
        text += record.date;
        text += '\t';
        text += record.name;
        text += '\t';
        text += record.gameType;
        text += '\t';
        text += std::to_string(it->first);
        text += '\n';
    }
    return text;
}

bool TScoresTable::Save(const std::string& fileName) {
    return WriteSealedFile(fileName, SaveText());
}

std::vector<TScoresTable::ScoredRecord> TScoresTable::BestOfType(std::string_view gameType,
                                                                 std::size_t limit) const {
    std::vector<ScoredRecord> best;
    for (auto it = records.rbegin(); it != records.rend() && best.size() < limit; ++it)
        if (it->second.gameType == gameType) best.emplace_back(it->first, it->second);
    return best;
}

bool TScoresTable::ReadSealedFile(const std::string& fileName, std::string& text) const {
    std::ifstream file(fileName, std::ios::binary);
    if (!file) return false;
    std::string sealed;
    char chunk[readChunk];
    while (file) {
        file.read(chunk, readChunk);
        sealed.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    // A read that failed before the end (a folder, an I/O error) counts as a file that cannot be
    // read.
    if (file.bad() || !file.eof()) {
        text.clear();
        return false;
    }
    return OpenSeal(sealed, text);
}

bool TScoresTable::OpenSeal(std::string_view sealed, std::string& text) const {
    const std::size_t total = sealed.size();
    if (total < checksumBytes) {
        text.clear();
        return false;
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
        return false;
    }
    plain.resize(length);
    text = std::move(plain);

    const std::uint32_t stored =
        std::uint32_t{bytes[cipherBytes]} | std::uint32_t{bytes[cipherBytes + 1]} << 8 |
        std::uint32_t{bytes[cipherBytes + 2]} << 16 | std::uint32_t{bytes[cipherBytes + 3]} << 24;
    const std::uint32_t computed = Crc32(text.data(), text.size());
    if (stored == computed) return true;
    std::cout << "CRC error! " << stored << " != " << computed << "\n" << std::flush;
    return false;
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
    return ReplaceFileContents(fileName, SealText(text));
}
