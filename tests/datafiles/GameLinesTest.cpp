// The lines of play kept beside the score table: every field checked on load, the lines of
// results the table drops dropped with them, and a damaged file kept aside and never fatal.
#include "TGameLines.h"

#include "FileBytes.h"
#include "ScratchFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

GameLine Line(GameType gameType, std::uint32_t board, std::vector<std::int32_t> moves,
              int hints = 0) {
    GameLine line;
    line.gameType = gameType;
    line.board = board;
    line.hints = hints;
    line.moves = std::move(moves);
    return line;
}

bool operator==(const GameLine& a, const GameLine& b) {
    return a.gameType == b.gameType && a.board == b.board && a.hints == b.hints &&
           a.moves == b.moves;
}

class GameLinesTest : public testing::Test {
  protected:
    ScratchFolder folder;
    std::string file = folder.File("lines.dat");
};

TEST_F(GameLinesTest, SavedLinesReadBackAndTheLatestIsFound) {
    TScoresTable table;
    const TScoresTableRec ann{"2027-1-4", "Ann", GameType::Collector};
    const TScoresTableRec bob{"2027-1-4", "Bob", GameType::TurnPlay};
    table.records.emplace(1046, ann);
    table.records.emplace(731, bob);
    TGameLines lines;
    lines.Add(ann, 1046, Line(GameType::Collector, 2814406, {0, 14, 224}));
    lines.Add(bob, 731, Line(GameType::TurnPlay, 0, {112}, 2));
    lines.Add(ann, 1046, Line(GameType::Collector, 999999999, {7}));
    ASSERT_TRUE(lines.Save(file, table));

    TGameLines read;
    ASSERT_TRUE(read.Load(file));
    ASSERT_EQ(read.entries.size(), 3u);
    EXPECT_TRUE(*read.Find(ann, 1046) == Line(GameType::Collector, 999999999, {7}));
    EXPECT_TRUE(*read.Find(bob, 731) == Line(GameType::TurnPlay, 0, {112}, 2));
    EXPECT_EQ(read.Find(ann, 1047), nullptr);
    EXPECT_EQ(read.Find({"2027-1-5", "Ann", GameType::Collector}, 1046), nullptr);
}

TEST_F(GameLinesTest, ALineWithAnyBadFieldIsSkippedWhole) {
    const std::string good = "2027-1-4\tAnn\t2\t26000\t5\t0\taaob\n";
    const char* bad[] = {
        "2027-1-4\tAnn\t2\t26000\t5\t0\n",              // a field missing
        "2027-1-4\tAnn\t2\t26000\t5\t0\taaob\tx\n",     // one too many
        "2027-1-4\tAnn\t4\t26000\t5\t0\taaob\n",        // no such game type
        "2027-1-4\tAnn\t2\t26k\t5\t0\taaob\n",          // a score that is not digits
        "2027-1-4\tAnn\t2\t26000\t1000000000\t0\taa\n", // a board number of ten digits
        "2027-1-4\tAnn\t2\t26000\t5\t12345\taa\n",      // more hints than any game
        "2027-1-4\tAnn\t2\t26000\t5\t0\taao\n",         // half a take-out
        "2027-1-4\tAnn\t2\t26000\t5\t0\tap\n",          // a row below the board
        "2027-1-4\tAnn\t2\t\t5\t0\taa\n",               // an empty score
    };
    std::string text = good;
    for (const char* line : bad)
        text += line;
    TGameLines lines;
    lines.LoadText(text);
    ASSERT_EQ(lines.entries.size(), 1u);
    EXPECT_EQ(lines.SaveText(), good);
}

TEST_F(GameLinesTest, TheLinesOfResultsTheTableDropsGoWithThem) {
    TScoresTable table;
    TGameLines lines;
    // Eleven results of one name and type: the table's file keeps the ten best.
    for (int score = 1; score <= 11; ++score) {
        const TScoresTableRec record{"2027-1-4", "Ann", GameType::Collector};
        table.records.emplace(score * 100, record);
        lines.Add(record, score * 100,
                  Line(GameType::Collector, static_cast<std::uint32_t>(score), {0}));
    }
    lines.Add({"2027-1-4", "Nobody", GameType::Collector}, 5, Line(GameType::Collector, 1, {0}));
    ASSERT_TRUE(lines.Save(file, table));
    EXPECT_EQ(lines.entries.size(), 10u);
    EXPECT_EQ(lines.Find({"2027-1-4", "Ann", GameType::Collector}, 100), nullptr);
    EXPECT_NE(lines.Find({"2027-1-4", "Ann", GameType::Collector}, 200), nullptr);
}

TEST_F(GameLinesTest, ADamagedFileCostsNothingAndIsKeptAside) {
    WriteBytes(file, std::string("not a sealed file at all, just bytes \x01\x02\x03", 40));
    TGameLines lines;
    EXPECT_TRUE(lines.Load(file));
    EXPECT_TRUE(lines.entries.empty());

    TScoresTable table;
    const TScoresTableRec ann{"2027-1-4", "Ann", GameType::Collector};
    table.records.emplace(10, ann);
    lines.Add(ann, 10, Line(GameType::Collector, 3, {0}));
    ASSERT_TRUE(lines.Save(file, table));
    EXPECT_TRUE(std::filesystem::exists(file + ".damaged"));
    TGameLines read;
    read.Load(file);
    EXPECT_EQ(read.entries.size(), 1u);
}

TEST_F(GameLinesTest, ANameThatWouldSplitTheLineIsNotKept) {
    TGameLines lines;
    lines.Add({"d", "a\tb", GameType::Collector}, 1, Line(GameType::Collector, 1, {0}));
    lines.Add({"d", "a\nb", GameType::Collector}, 1, Line(GameType::Collector, 1, {0}));
    EXPECT_TRUE(lines.entries.empty());
}

} // namespace
