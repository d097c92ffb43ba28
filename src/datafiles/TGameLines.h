// TGameLines, the line of play of each recorded result, kept in lines.dat beside table.dat: a
// sealed file like it, replaced whole, so a damaged or missing one never costs a score.
#pragma once

#include "FileKey.h"
#include "GameLine.h"
#include "TScoresTable.h"
#include "TScoresTableRec.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class TGameLines {
  public:
    struct Entry {
        TScoresTableRec record; // the result as table.dat holds it
        std::int32_t score = 0;
        GameLine line; // its gameType agrees with record.gameType
    };

    TGameLines();
    explicit TGameLines(const FileKey& key);

    // Adds every well-formed line of the sealed file. A missing or damaged file adds whatever of
    // it can be read; a line whose any field fails its check is skipped whole. Always true.
    bool Load(const std::string& fileName);
    // One line a result: date TAB name TAB game type TAB score TAB board TAB hints TAB moves.
    void LoadText(std::string_view text);
    std::string SaveText() const;
    // Drops the lines of results that the table's file no longer keeps (each name's ten best per
    // game type), then replaces the file as table.dat is replaced (a damaged file is kept beside
    // it first). False, the old file unchanged, when that cannot be done.
    bool Save(const std::string& fileName, TScoresTable& table);

    void Add(const TScoresTableRec& record, std::int32_t score, const GameLine& line);
    // The line of the latest entry for this result, or nullptr when none was kept.
    const GameLine* Find(const TScoresTableRec& record, std::int32_t score) const;

    std::vector<Entry> entries; // oldest first

    // lines.dat in the folder of the given table.dat.
    static std::string FileBeside(const std::string& scoresFile);

  private:
    TScoresTable sealer; // seals and replaces the file with the table's container and key
};
