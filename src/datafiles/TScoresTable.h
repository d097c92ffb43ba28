// The score table kept in table.dat, and the sealed-file operations that every data file goes
// through. Standard library only; reads and writes only the files it is given.
#pragma once

#include "FileKey.h"
#include "TScoresTableRec.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class TScoresTable {
  public:
    // Results by score, ascending. A record whose score is already present goes after the ones
    // there, and every listing walks from the end, so among equal scores the latest comes first.
    using Records = std::multimap<std::int32_t, TScoresTableRec>;
    using ScoredRecord = std::pair<std::int32_t, TScoresTableRec>;

    // Copies the built-in file key.
    TScoresTable();
    // Uses another key, for files of another build.
    explicit TScoresTable(const FileKey& key);

    // Adds every well-formed line of the sealed file to the records. Returns true also when the
    // file is missing or damaged: whatever text could be opened is parsed. First removes what
    // saves killed midway left behind (RemoveLeftoverTemporaries). A file with a line whose game
    // type is none of the three is kept beside itself before the next save replaces it, as a
    // damaged one is (WriteSealedFile), since that line is no record and is not written again.
    bool Load(const std::string& fileName);
    // Parses one line (date TAB name TAB game type TAB score, without its LF) and inserts it.
    // False, inserting nothing, when its game type field is not "1", "2" or "3".
    bool AddRecord(std::string_view line);
    // Inserts one result as it is, after the equal scores already present.
    void AddRecord(std::int32_t score, const TScoresTableRec& record);
    // Writes each name's ten best results per game type, best first. Returns false when the file
    // could not be replaced; the old file is then unchanged.
    bool Save(const std::string& fileName);

    // One result's line of table.dat without its LF: date TAB name TAB game type TAB score. The
    // lines of lines.dat begin with it too.
    static std::string LineText(std::int32_t score, const TScoresTableRec& record);
    // The text of table.dat for the current records (what Save writes, before sealing).
    std::string SaveText();
    // Adds the records of a table.dat text, as Load does with the text of the file. False when a
    // line of three TABs was left out because its game type is not "1", "2" or "3".
    bool LoadText(std::string_view text);

    // The best `limit` results of the game type, highest score first.
    std::vector<ScoredRecord> BestOfType(GameType gameType, std::size_t limit = 10) const;

    // Reads the whole file and opens its seal into `text`. True only when the file was read and
    // its checksum matched; otherwise `text` holds what could be recovered: nothing for a missing
    // or short file, the raw bytes for a bad count byte, the deciphered bytes after a checksum
    // mismatch (which also prints the "CRC error! " line on standard output). Only a regular file
    // of at most dataFileLimit bytes is read; anything else counts as missing (text untouched),
    // and one that cannot be read whole gives the empty text.
    bool ReadSealedFile(const std::string& fileName, std::string& text) const;
    // Seals `text` and replaces the file with it without ever leaving it half written, through
    // its symbolic links. A file that cannot be opened whole now, or could not be when this
    // process last read it, is first kept beside itself as `<name>.damaged` (`.damaged.1`, ...
    // when taken). Returns false, with the old file untouched, when it cannot do all of that.
    bool WriteSealedFile(const std::string& fileName, std::string_view text) const;

    // The in-memory halves of the two operations above: the bytes of a sealed file, and the
    // opening of such bytes with the same outcomes as ReadSealedFile.
    std::string SealText(std::string_view text) const;
    bool OpenSeal(std::string_view sealed, std::string& text) const;

    Records records;

  private:
    enum class SealState { Opened, TooShort, BadCount, BadChecksum };
    // OpenSeal without the "CRC error! " line; `stored` and `computed` are the two checksums.
    SealState OpenSealQuietly(std::string_view sealed, std::string& text, std::uint32_t& stored,
                              std::uint32_t& computed) const;

    // Per name-and-game-type counters of Save's thinning, reset on every call.
    std::map<std::pair<std::string, GameType>, int> counts;
    FileKey key;
};
