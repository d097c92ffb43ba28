// Losing no data: a save that fails at any step, or cannot start, leaves the previous table.dat
// byte for byte as it was and no temporary file behind; a save that succeeds replaces it whole.
#include "DurableFile.h"
#include "TScoresTable.h"

#include "TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;

// Starts each test with one record on disk and two in memory. A save that goes through therefore
// has to change the file, and oldBytes can tell a kept file from a replaced one.
class DurableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        TScoresTable previous;
        previous.AddRecord("2001-5-4\tAnonymous\t1\t1250");
        ASSERT_TRUE(previous.Save(file));
        oldBytes = ReadBytes(file);
        table.Load(file);
        table.AddRecord("2002-6-7\tZoe\t2\t900");
    }
    // A test's hook captures its locals by reference, so it must be gone before another save could
    // call it.
    void TearDown() override { SetWriteStepHookForTesting({}); }

    // Must stay declared before file, whose initialiser uses it; members are initialised in
    // declaration order.
    TempFolder folder;
    std::string file = folder.File("table.dat");
    std::string oldBytes;
    TScoresTable table;
};

TEST_F(DurableFileTest, AFailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporary) {
    for (const WriteStep failing :
         {WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        std::vector<WriteStep> reached;
        SetWriteStepHookForTesting([&](WriteStep step) {
            reached.push_back(step);
            // Returning false makes that step fail, while the steps before it really run.
            return step != failing;
        });
        EXPECT_FALSE(table.Save(file));
        // The failing step must also be the last one reached: after a failed Sync, for example,
        // Rename must not be tried.
        EXPECT_EQ(reached.back(), failing);
        EXPECT_EQ(ReadBytes(file), oldBytes);
        EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
    }
}

TEST_F(DurableFileTest, ASuccessfulSaveReplacesTheFileWholeAndKeepsItsPermissions) {
    // The save puts a new file in place of the old one, so the mode has to be carried over. 0640
    // differs from the 0644 that a new file commonly gets.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(table.Save(file));
    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    TScoresTable reloaded;
    reloaded.Load(file);
    EXPECT_EQ(reloaded.records.size(), 2u);
}

TEST_F(DurableFileTest, TargetsThatCannotBeWrittenFailWithoutTouchingAnything) {
    // These fail for root too: permission bits are not what stops them.
    const std::string folderAsFile = folder.File("table.dat") + "/table.dat";
    const std::string missingFolder = folder.File("nowhere") + "/table.dat";
    const std::string directory = folder.File("scores");
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    // Gives the directory some content, so the check further down can show that the failed saves
    // left it alone.
    WriteBytes(directory + "/keep", "x");
    for (const std::string& target : {folderAsFile, missingFolder, directory}) {
        SCOPED_TRACE(target);
        EXPECT_FALSE(table.Save(target));
        EXPECT_FALSE(ReplaceFileContents(target, "bytes"));
    }
    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_THAT(folder.Entries(), ElementsAre("scores", "table.dat"));
    EXPECT_EQ(ReadBytes(directory + "/keep"), "x");
    EXPECT_FALSE(ReplaceFileContents("", "bytes"));
}

TEST_F(DurableFileTest, AReadOnlyFolderKeepsTheOldFile) {
    if (geteuid() == 0)
        GTEST_SKIP() << "permission bits do not stop root; the write hooks cover it";
    // Without write permission on the folder no temporary file can be created in it, even though
    // table.dat itself stays writable.
    ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
    EXPECT_FALSE(table.Save(file));
    // Restored before the checks, so that the folder's entries can be removed again.
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
}

TEST_F(DurableFileTest, ANewFileIsCreatedAndAFileNameWithoutFolderUsesTheWorkingDirectory) {
    const std::string fresh = folder.File("state.dat");
    // The explicit length keeps the NUL and the b after it; built from the literal alone, the
    // string would end at "a".
    EXPECT_TRUE(ReplaceFileContents(fresh, std::string("a\0b", 3)));
    EXPECT_EQ(ReadBytes(fresh), std::string("a\0b", 3));

    // The working directory belongs to the whole process, so it is put back before the checks.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    EXPECT_TRUE(ReplaceFileContents("state.dat", "plain"));
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadBytes(fresh), "plain");
    EXPECT_THAT(folder.Entries(), ElementsAre("state.dat", "table.dat"));
}

} // namespace
