// No score lost to a damaged or unreadable table.dat: before such a file is first replaced, its
// bytes are kept beside it, an earlier kept copy is never overwritten, and the new file opens.
#include "DurableFile.h"
#include "TScoresTable.h"

#include "FileBytes.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Two results as the file held them, each line ending in LF: 52 bytes of text, 7 blocks sealed.
const std::string earlierText = "2001-5-4\tAnonymous\t1\t1250\n2001-5-5\tZoe\t2\t-300\n";

class KeptCopyTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(TScoresTable().WriteSealedFile(file, earlierText));
        healthy = ReadBytes(file);
    }
    void TearDown() override {
        SetReadStepHookForTesting({});
        SetWriteStepHookForTesting({});
    }

    // What the result window does on "Ok": load, add one result, save.
    bool RecordResult(const std::string& line) {
        TScoresTable table;
        CaptureStdout();
        table.Load(file);
        GetCapturedStdout();
        table.AddRecord(line);
        return table.Save(file);
    }

    // The text of a file that must open cleanly.
    static std::string OpenedText(const std::string& fileName) {
        std::string text;
        EXPECT_TRUE(TScoresTable().OpenSeal(ReadBytes(fileName), text)) << fileName;
        return text;
    }

    static std::string Damaged(std::string bytes, const std::string& how) {
        if (how == "truncated") bytes.resize(bytes.size() - 5);
        if (how == "bit-flipped") bytes[12] = static_cast<char>(bytes[12] ^ 0x04);
        // Byte 7 of the next-to-last cipher block chains into the count byte of the last one.
        if (how == "bad count byte") bytes[47] = static_cast<char>(bytes[47] ^ 0x80);
        return bytes;
    }

    ScratchFolder folder;
    std::string file = folder.File("table.dat");
    std::string healthy;
};

TEST_F(KeptCopyTest, ADamagedTableIsKeptBesideTheNewOne) {
    for (const std::string how : {"truncated", "bit-flipped", "bad count byte"}) {
        SCOPED_TRACE(how);
        const std::string damaged = Damaged(healthy, how);
        WriteBytes(file, damaged);
        std::string text;
        CaptureStdout();
        ASSERT_FALSE(TScoresTable().ReadSealedFile(file, text));
        GetCapturedStdout();

        ASSERT_TRUE(RecordResult("2002-1-1\tNew\t1\t10"));
        EXPECT_EQ(ReadBytes(file + ".damaged"), damaged);
        EXPECT_THAT(OpenedText(file), testing::HasSubstr("2002-1-1\tNew\t1\t10\n"));
        // The next save of the now healthy file keeps nothing more.
        ASSERT_TRUE(RecordResult("2002-1-2\tNew\t1\t20"));
        EXPECT_THAT(folder.Entries(), ElementsAre("table.dat", "table.dat.damaged"));
        std::filesystem::remove(file + ".damaged");
        WriteBytes(file, healthy);
    }
}

TEST_F(KeptCopyTest, AnEarlierCopyIsNeverOverwritten) {
    const std::string first = Damaged(healthy, "truncated");
    const std::string second = Damaged(healthy, "bit-flipped");
    WriteBytes(file, first);
    ASSERT_TRUE(RecordResult("2002-1-1\tNew\t1\t10"));
    WriteBytes(file, second);
    ASSERT_TRUE(RecordResult("2002-1-2\tNew\t1\t20"));
    WriteBytes(file, first + "x");
    ASSERT_TRUE(TScoresTable().Save(file)); // the clear-scores window's save, with no load first

    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat", "table.dat.damaged",
                                              "table.dat.damaged.1", "table.dat.damaged.2"));
    EXPECT_EQ(ReadBytes(file + ".damaged"), first);
    EXPECT_EQ(ReadBytes(file + ".damaged.1"), second);
    EXPECT_EQ(ReadBytes(file + ".damaged.2"), first + "x");
    EXPECT_EQ(OpenedText(file), "");
}

TEST_F(KeptCopyTest, AnUnreadableTableIsKeptWhereverTheFailureComesFrom) {
    // As root, permission bits do not stop a read, so the failures are injected; each is a table
    // that is there but cannot be read, whose records the loaded table therefore lacks.
    struct Case {
        const char* what;
        ReadStep failing;
        bool linkAllowed;
    };
    for (const Case c : {Case{"no permission to open", ReadStep::Open, true},
                         Case{"an I/O error", ReadStep::Read, true},
                         Case{"no permission, no second link", ReadStep::Open, false},
                         Case{"an I/O error, no second link", ReadStep::Read, false}}) {
        SCOPED_TRACE(c.what);
        SetReadStepHookForTesting([&](ReadStep step) { return step != c.failing; });
        SetWriteStepHookForTesting(
            [&](WriteStep step) { return c.linkAllowed || step != WriteStep::Link; });
        ASSERT_TRUE(RecordResult("2002-1-1\tNew\t1\t10"));
        SetReadStepHookForTesting({});
        SetWriteStepHookForTesting({});
        // Without a second link and without the bytes, the file itself is moved aside.
        EXPECT_EQ(ReadBytes(file + ".damaged"), healthy);
        EXPECT_EQ(OpenedText(file), "2002-1-1\tNew\t1\t10\n");
        std::filesystem::remove(file + ".damaged");
        WriteBytes(file, healthy);
    }
}

TEST_F(KeptCopyTest, AFileUnreadableAtLoadIsKeptEvenWhenItReadsAgainAtSave) {
    TScoresTable table;
    SetReadStepHookForTesting([](ReadStep step) { return step != ReadStep::Read; });
    table.Load(file);
    SetReadStepHookForTesting({});
    EXPECT_TRUE(table.records.empty());
    table.AddRecord("2002-1-1\tNew\t1\t10");
    ASSERT_TRUE(table.Save(file));
    EXPECT_EQ(ReadBytes(file + ".damaged"), healthy);
    EXPECT_EQ(OpenedText(file), "2002-1-1\tNew\t1\t10\n");

    // A file gone since it was seen leaves nothing to keep, and the save goes ahead.
    SetReadStepHookForTesting([](ReadStep step) { return step != ReadStep::Read; });
    TScoresTable().Load(file);
    SetReadStepHookForTesting({});
    std::filesystem::remove(file);
    EXPECT_TRUE(table.Save(file));
    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat", "table.dat.damaged"));
}

TEST_F(KeptCopyTest, ADamagedCopyThatCannotBeKeptIsNotReplaced) {
    const std::string damaged = Damaged(healthy, "bit-flipped");
    WriteBytes(file, damaged);
    // No second link, and the copy cannot be created either.
    SetWriteStepHookForTesting([](WriteStep step) { return step != WriteStep::Link; });
    ASSERT_TRUE(std::filesystem::create_directory(file + ".damaged"));
    for (int n = 1; n < 1000; ++n)
        ASSERT_TRUE(std::filesystem::create_directory(file + ".damaged." + std::to_string(n)));
    EXPECT_FALSE(RecordResult("2002-1-1\tNew\t1\t10"));
    EXPECT_EQ(ReadBytes(file), damaged);
}

TEST_F(KeptCopyTest, AnUnreadableFileIsReplacedReadableByItsOwner) {
    ASSERT_EQ(chmod(file.c_str(), 0), 0);
    ASSERT_TRUE(RecordResult("2002-1-1\tNew\t1\t10"));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_THAT(OpenedText(file), testing::HasSubstr("2002-1-1\tNew\t1\t10\n"));
    if (geteuid() != 0) {
        // A player who could not read it: its records are beside it, as they were.
        EXPECT_EQ(ReadBytes(file + ".damaged").size(), 0u); // mode 000 still
        ASSERT_EQ(chmod((file + ".damaged").c_str(), 0600), 0);
        EXPECT_EQ(ReadBytes(file + ".damaged"), healthy);
    }
}

} // namespace
