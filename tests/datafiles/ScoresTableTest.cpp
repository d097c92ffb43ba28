// The score table: line parsing of Load and AddRecord, the order of equal scores, the thinning on
// Save, the ten best of one game type, and damaged files.
#include "TScoresTable.h"

#include "FileBytes.h"
#include "ScratchFolder.h"

#include <filesystem>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// The records in walk order, one "score date|name|type" string each.
std::vector<std::string> Walk(const TScoresTable& table) {
    std::vector<std::string> rows;
    for (auto it = table.records.rbegin(); it != table.records.rend(); ++it)
        rows.push_back(std::to_string(it->first) + " " + it->second.date + "|" + it->second.name +
                       "|" + std::string(GameTypeText(it->second.gameType)));
    return rows;
}

std::vector<std::string> Names(const std::vector<TScoresTable::ScoredRecord>& best) {
    std::vector<std::string> names;
    for (const auto& entry : best)
        names.push_back(entry.second.name);
    return names;
}

class ScoresTableTest : public testing::Test {
  protected:
    // Seals a plain text into table.dat as another run of the game would have.
    void WriteTable(const std::string& text) {
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(TScoresTable().WriteSealedFile(file, text));
    }
    std::string ReadTable() {
        std::string text;
        // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
        EXPECT_TRUE(TScoresTable().ReadSealedFile(file, text));
        return text;
    }

    ScratchFolder folder;
    std::string file = folder.File("table.dat");
};

TEST_F(ScoresTableTest, LoadParsesLinesAsTheyStand) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> rows;
    };
    // Rows stand in walk order, so a later line with a higher score comes first. The cases fix
    // these rules: CR is dropped anywhere, a line needs exactly four fields, a TAB as the very
    // last byte opens no fifth one, and a score is read up to its first non-digit, giving 0
    // without digits and stopping at 2147483647.
    const Case cases[] = {
        {"one line", "2001-5-4\tAnonymous\t1\t1250\n", {"1250 2001-5-4|Anonymous|1"}},
        {"final line without LF", "d\ta\t1\t5\nd\tb\t2\t7", {"7 d|b|2", "5 d|a|1"}},
        {"only LF bytes", "\n\n\n", {}},
        {"CR before LF", "d\ta\t1\t5\r\n", {"5 d|a|1"}},
        {"CR inside fields", "d\r\ta\r\t1\t5\n", {"5 d|a|1"}},
        {"letters for the score", "d\ta\t1\tabc\n", {"0 d|a|1"}},
        {"score with sign and spaces", "d\ta\t3\t  -42xyz\n", {"-42 d|a|3"}},
        {"five fields", "d\ta\t1\t5\t6\n", {}},
        {"three fields", "d\ta\t5\n", {}},
        {"empty name", "d\t\t2\t9\n", {"9 d||2"}},
        {"bad line between good ones", "d\ta\t1\t5\nbroken\nd\tb\t1\t6\n", {"6 d|b|1", "5 d|a|1"}},
        {"last byte is a TAB", "d\ta\t1\t5\t", {"5 d|a|1"}},
        {"huge score saturates", "d\ta\t1\t99999999999\n", {"2147483647 d|a|1"}},
        {"empty text", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteTable(c.text);
        // A new table per case, since Load adds to the records already there.
        TScoresTable table;
        EXPECT_TRUE(table.Load(file));
        EXPECT_EQ(Walk(table), c.rows);
    }
}

TEST_F(ScoresTableTest, AddRecordParsesOneLineAndRefusesOneOfNoGameType) {
    TScoresTable table;
    EXPECT_TRUE(table.AddRecord("2001-5-4\tAnonymous\t1\t1250"));
    EXPECT_TRUE(table.AddRecord("d\tn\t2\tx\t77"));
    EXPECT_TRUE(table.AddRecord("\t\t3\t"));
    // The game type field is not reached, empty, or names no type: no record.
    for (const char* line : {"300", "d\tn", "d\tn\t\t5", "d\tn\t4\t5", "d\tn\t1 \t5"})
        EXPECT_FALSE(table.AddRecord(line)) << line;
    EXPECT_THAT(Walk(table), ElementsAre("1250 2001-5-4|Anonymous|1", "77 d|n|2", "0 ||3"));
}

// What the game wrote reads back into records and saves again to the same bytes: every game type,
// an empty name, a name of Windows-1252 bytes, a zero and a negative score; equal scores turn
// round, the latest placed first, as they always do.
TEST_F(ScoresTableTest, AStoredTableSavesBackByteForByte) {
    const std::string annLine = "2027-1-4\tAnn\t1\t3796875\n";
    const std::string zoeLine = "2027-1-4\tZo\xeb\t2\t26000\n";
    const std::string emptyLine = "2026-12-31\t\t2\t26000\n";
    const std::string rest = "2001-5-4\tAnonymous\t3\t731\n"
                             "2001-5-4\tAnonymous\t1\t0\n"
                             "2001-5-4\tBob\t3\t-40\n";
    WriteTable(annLine + zoeLine + emptyLine + rest);
    TScoresTable table;
    table.Load(file);
    EXPECT_THAT(Walk(table), ElementsAre("3796875 2027-1-4|Ann|1", "26000 2026-12-31||2",
                                         "26000 2027-1-4|Zo\xeb|2", "731 2001-5-4|Anonymous|3",
                                         "0 2001-5-4|Anonymous|1", "-40 2001-5-4|Bob|3"));
    ASSERT_TRUE(table.Save(file));
    EXPECT_EQ(ReadTable(), annLine + emptyLine + zoeLine + rest);
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));

    // Saved once more, the equal scores turn back: the text as it first stood.
    TScoresTable again;
    again.Load(file);
    ASSERT_TRUE(again.Save(file));
    EXPECT_EQ(ReadTable(), annLine + zoeLine + emptyLine + rest);
}

// A line of no game type is no result: the table leaves it out, and the file that held it is kept
// beside the new one, so that the line is not lost unseen.
TEST_F(ScoresTableTest, ALineOfNoGameTypeIsLeftOutAndItsFileKeptBeside) {
    WriteTable("d\tA\t1\t5\nd\tB\t4\t6\nd\tC\t\t7\nd\tD\t2\t8\n");
    const std::string before = ReadBytes(file);
    TScoresTable table;
    EXPECT_TRUE(table.Load(file));
    EXPECT_THAT(Walk(table), ElementsAre("8 d|D|2", "5 d|A|1"));
    ASSERT_TRUE(table.Save(file));
    EXPECT_EQ(ReadTable(), "d\tD\t2\t8\nd\tA\t1\t5\n");
    EXPECT_EQ(ReadBytes(file + ".damaged"), before);

    // The text without them is no longer kept at the next save.
    TScoresTable again;
    again.Load(file);
    ASSERT_TRUE(again.Save(file));
    EXPECT_FALSE(std::filesystem::exists(file + ".damaged.1"));
}

TEST_F(ScoresTableTest, AResultAddedAsItStandsSavesAsItsLineWould) {
    TScoresTable fromLines, fromRecords;
    const struct {
        const char* line;
        std::int32_t score;
        TScoresTableRec record;
    } results[] = {
        {"2001-5-4\tAnn\t1\t900", 900, {"2001-5-4", "Ann", GameType::Collector}},
        {"2027-1-4\t\t3\t900", 900, {"2027-1-4", "", GameType::TurnPlay}},
        {"2027-1-4\tZo\xeb\t2\t0", 0, {"2027-1-4", "Zo\xeb", GameType::Remover}},
    };
    for (const auto& r : results) {
        fromLines.AddRecord(r.line);
        fromRecords.AddRecord(r.score, r.record);
    }
    EXPECT_EQ(fromRecords.records, fromLines.records);
    EXPECT_EQ(fromRecords.SaveText(), fromLines.SaveText());
}

TEST_F(ScoresTableTest, EqualScoresListLatestFirstAndSaveKeepsThatOrder) {
    WriteTable("d\tA\t1\t100\nd\tB\t1\t100\n");

    // The scores window lists B, then A.
    TScoresTable scores;
    scores.Load(file);
    EXPECT_THAT(Names(scores.BestOfType(GameType::Collector)), ElementsAre("B", "A"));

    // The result window adds C with the same score and saves.
    TScoresTable result;
    result.Load(file);
    result.AddRecord("d\tC\t1\t100");
    EXPECT_TRUE(result.Save(file));
    EXPECT_EQ(ReadTable(), "d\tC\t1\t100\nd\tB\t1\t100\nd\tA\t1\t100\n");

    TScoresTable after;
    after.Load(file);
    EXPECT_THAT(Names(after.BestOfType(GameType::Collector)), ElementsAre("A", "B", "C"));
}

TEST_F(ScoresTableTest, SaveKeepsTenBestPerNameAndGameType) {
    TScoresTable table;
    // Twelve scores from 10 to 120 for one name and type, two above the limit, so 10 and 20 must
    // be missing after the save.
    for (int score = 1; score <= 12; ++score)
        table.AddRecord("d\tAnn\t1\t" + std::to_string(score * 10));
    for (int score = 1; score <= 3; ++score)
        table.AddRecord("d\tAnn\t2\t" + std::to_string(score));
    // Bob's 15 is below Ann's dropped 20 and still stays, because the limit counts each pair of
    // name and type separately.
    table.AddRecord("d\tBob\t1\t15");
    EXPECT_TRUE(table.Save(file));

    TScoresTable reloaded;
    reloaded.Load(file);
    EXPECT_THAT(Walk(reloaded),
                ElementsAre("120 d|Ann|1", "110 d|Ann|1", "100 d|Ann|1", "90 d|Ann|1", "80 d|Ann|1",
                            "70 d|Ann|1", "60 d|Ann|1", "50 d|Ann|1", "40 d|Ann|1", "30 d|Ann|1",
                            "15 d|Bob|1", "3 d|Ann|2", "2 d|Ann|2", "1 d|Ann|2"));

    // The counters start again on every Save: saving twice keeps the same ten.
    EXPECT_TRUE(table.Save(file));
    TScoresTable again;
    again.Load(file);
    EXPECT_EQ(Walk(again), Walk(reloaded));
    // The records themselves are not thinned, only what is written.
    EXPECT_EQ(table.records.size(), 16u);
}

TEST_F(ScoresTableTest, ThinningAmongEqualScoresKeepsTheLatestPlaced) {
    TScoresTable table;
    // Eleven equal scores, one too many. The walk starts at day10, so day0 is the eleventh and is
    // left out.
    for (int i = 0; i < 11; ++i)
        table.AddRecord("day" + std::to_string(i) + "\tAnn\t1\t500");
    // The TAB ends the search text, so that day1 is not found inside day10.
    EXPECT_EQ(table.SaveText().find("day0\t"), std::string::npos);
    EXPECT_NE(table.SaveText().find("day10\t"), std::string::npos);
    EXPECT_NE(table.SaveText().find("day1\t"), std::string::npos);
}

TEST_F(ScoresTableTest, BestOfTypeTakesTenOfExactlyThatTypeHighestFirst) {
    TScoresTable table;
    for (int i = 0; i < 14; ++i)
        table.AddRecord("d\tp" + std::to_string(i) + "\t1\t" + std::to_string(i));
    table.AddRecord("d\tother\t2\t1000");
    EXPECT_FALSE(table.AddRecord("d\tspaced\t1 \t1000"));
    EXPECT_FALSE(table.AddRecord("d\tlong\t11\t1000"));
    const auto best = table.BestOfType(GameType::Collector);
    EXPECT_THAT(Names(best),
                ElementsAre("p13", "p12", "p11", "p10", "p9", "p8", "p7", "p6", "p5", "p4"));
    EXPECT_EQ(best.front().first, 13);
    EXPECT_THAT(Names(table.BestOfType(GameType::Remover)), ElementsAre("other"));
    EXPECT_TRUE(table.BestOfType(GameType::TurnPlay).empty());
}

TEST_F(ScoresTableTest, LoadAddsToTheRecordsAlreadyPresent) {
    WriteTable("d\tA\t1\t5\n");
    TScoresTable table;
    table.AddRecord("d\tB\t1\t5");
    table.Load(file);
    // A was loaded after B had been added, so it counts as the later of the two equal scores and
    // is listed first.
    EXPECT_THAT(Walk(table), ElementsAre("5 d|A|1", "5 d|B|1"));
}

TEST_F(ScoresTableTest, MissingFileLoadsEmptyAndEmptyTableSavesTwelveBytes) {
    TScoresTable table;
    // A missing file counts as an empty table here, although ReadSealedFile reports failure for
    // it.
    EXPECT_TRUE(table.Load(file));
    EXPECT_TRUE(table.records.empty());
    EXPECT_TRUE(table.Save(file));
    // The empty text seals to one 8-byte block, and the checksum adds 4 bytes.
    EXPECT_EQ(ReadBytes(file).size(), 12u);
    EXPECT_EQ(ReadTable(), "");
}

TEST_F(ScoresTableTest, ADamagedTableStillYieldsTheLinesItCarries) {
    WriteTable("d\tA\t1\t5\nd\tB\t2\t6\n");
    std::string bytes = ReadBytes(file);
    // Only the stored checksum changes. The cipher blocks before it stay intact, so both lines can
    // still be deciphered.
    bytes.back() = static_cast<char>(bytes.back() ^ 1); // the checksum
    WriteBytes(file, bytes);

    TScoresTable table;
    CaptureStdout();
    // Load succeeds in spite of the mismatch and keeps what it could parse; the printed line is
    // the only sign of damage.
    EXPECT_TRUE(table.Load(file));
    EXPECT_THAT(GetCapturedStdout(), testing::StartsWith("CRC error! "));
    EXPECT_THAT(Walk(table), ElementsAre("6 d|B|2", "5 d|A|1"));
}

} // namespace
