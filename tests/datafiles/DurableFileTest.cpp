// Losing no data: a save that fails at any step, or cannot start, leaves the previous table.dat
// byte for byte as it was and no temporary file behind; a save that succeeds replaces it whole,
// through its links. Reads take regular files only, never wait and never take unbounded memory.
#include "DurableFile.h"
#include "TScoresTable.h"

#include "FileBytes.h"
#include "ScratchFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testing::ElementsAre;

// Each test starts with a one-record table.dat on disk and a two-record table in memory, so a save
// that took effect can be told from one that did not by the bytes or the record count. The tests
// then make the save fail through the step hook or an unsuitable target, or let it succeed through
// permissions and links, and look at both the file and the folder's listing. The listing matters
// as much as the bytes, because a leftover temporary shows only there. The hook is shared by the
// whole process and has to be cleared after each test.
class DurableFileTest : public testing::Test {
  protected:
    void SetUp() override {
        TScoresTable previous;
        previous.AddRecord("2001-5-4\tAnonymous\t1\t1250");
        ASSERT_TRUE(previous.Save(file));
        oldBytes = ReadBytes(file);
        // Loading first makes the table in memory match the file; the record added next is the
        // only difference between them, and it is not saved here.
        table.Load(file);
        table.AddRecord("2002-6-7\tZoe\t2\t900");
    }
    // The hook set by a test captures that test's local variables by reference. Left in place, it
    // would be called by later saves after those variables are gone.
    void TearDown() override { SetWriteStepHookForTesting({}); }

    ScratchFolder folder;
    // Built from folder, so it must stay declared after it: members are initialised in the order
    // of declaration.
    std::string file = folder.File("table.dat");
    std::string oldBytes;
    TScoresTable table;
};

TEST_F(DurableFileTest, AFailureAtAnyStepKeepsTheOldFileAndRemovesTheTemporary) {
    for (const WriteStep failing :
         {WriteStep::Create, WriteStep::Write, WriteStep::Sync, WriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        std::vector<WriteStep> reached;
        // Returning false makes the step fail, and the list records how far the save came. The old
        // file survives each round, so the next step is tried from the same starting state.
        SetWriteStepHookForTesting([&](WriteStep step) {
            reached.push_back(step);
            return step != failing;
        });
        EXPECT_FALSE(table.Save(file));
        // The failing step must be the last one reported, which shows that the save did not go on
        // to a later step after the failure.
        EXPECT_EQ(reached.back(), failing);
        EXPECT_EQ(ReadBytes(file), oldBytes);
        EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
    }
}

TEST_F(DurableFileTest, ASuccessfulSaveReplacesTheFileWholeAndKeepsItsPermissions) {
    // A mode unlike the common 0644 default shows that the permissions were taken over from the
    // old file and not simply given to a new one.
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    EXPECT_TRUE(table.Save(file));
    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The mask removes the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    // A file its owner could not read or write is replaced by one they can.
    ASSERT_EQ(chmod(file.c_str(), 0044), 0);
    EXPECT_TRUE(table.Save(file));
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    // The owner's read and write bits are added to the old mode and the rest stays: 0044 with 0600
    // gives 0644.
    EXPECT_EQ(info.st_mode & 0777, 0644u);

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
    // A file inside makes the directory non-empty and gives the test something to find unchanged
    // afterwards.
    WriteBytes(directory + "/keep", "x");
    // One path leads through a regular file, one through a folder that does not exist, and one
    // names a directory. Both the table's own save and the plain replacement must refuse each of
    // them.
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
    // Without write permission on the folder, no entry can be created or renamed in it, although
    // table.dat itself remains writable.
    ASSERT_EQ(chmod(folder.path.c_str(), 0555), 0);
    EXPECT_FALSE(table.Save(file));
    // Restored before the results are examined. The save above is checked with a non-fatal
    // expectation so that this line is reached even if it fails.
    ASSERT_EQ(chmod(folder.path.c_str(), 0755), 0);
    EXPECT_EQ(ReadBytes(file), oldBytes);
    EXPECT_THAT(folder.Entries(), ElementsAre("table.dat"));
}

TEST_F(DurableFileTest, ANewFileIsCreatedAndAFileNameWithoutFolderUsesTheWorkingDirectory) {
    const std::string fresh = folder.File("state.dat");
    // The explicit length keeps the zero byte; built from the literal alone, the string would end
    // after "a".
    EXPECT_TRUE(ReplaceFileContents(fresh, std::string("a\0b", 3)));
    EXPECT_EQ(ReadBytes(fresh), std::string("a\0b", 3));

    // The working directory belongs to the whole process, so it is put back before anything else
    // is checked. Reading the result by its full path then proves where the bare name was written.
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(folder.path);
    EXPECT_TRUE(ReplaceFileContents("state.dat", "plain"));
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadBytes(fresh), "plain");
    EXPECT_THAT(folder.Entries(), ElementsAre("state.dat", "table.dat"));
}

TEST_F(DurableFileTest, OnlyRegularFilesAreReadAndNothingElseIsReplaced) {
    // A FIFO would make a plain open wait for a writer for ever, /dev/zero would never end.
    const std::string fifo = folder.File("fifo");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string zeroLink = folder.File("zero");
    std::filesystem::create_symlink("/dev/zero", zeroLink);
    const std::string directory = folder.File("directory");
    std::filesystem::create_directory(directory);
    const std::string dangling = folder.File("dangling");
    std::filesystem::create_symlink("nowhere/table.dat", dangling);
    for (const std::string& name : {fifo, zeroLink, directory, dangling}) {
        SCOPED_TRACE(name);
        // Starting with old content shows that a failed read empties the output instead of leaving
        // stale bytes for the caller.
        std::string bytes = "old";
        EXPECT_EQ(ReadWholeFile(name, bytes), ReadOutcome::Missing);
        EXPECT_EQ(bytes, "");
        TScoresTable loaded;
        // For the score table, a name that is not a regular file counts as no table yet: the load
        // succeeds with no records.
        EXPECT_TRUE(loaded.Load(name));
        EXPECT_TRUE(loaded.records.empty());
        // Only the dangling link's target folder is missing; everything else is not a file.
        EXPECT_FALSE(table.Save(name));
    }
    // A save that renamed over these names would have turned the FIFO or the link into a regular
    // file, so their kinds are checked as well as the listing.
    EXPECT_EQ(std::filesystem::status(fifo).type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::read_symlink(zeroLink), "/dev/zero");
    EXPECT_THAT(folder.Entries(),
                ElementsAre("dangling", "directory", "fifo", "table.dat", "zero"));
}

TEST_F(DurableFileTest, AFileBeyondTheLimitIsUnreadable) {
    std::string bytes;
    // The limit is inclusive: a file of exactly that size is read, and one byte less makes it
    // unreadable. The second call also has to clear the bytes that the first one left.
    EXPECT_EQ(ReadWholeFile(file, bytes, oldBytes.size()), ReadOutcome::Read);
    EXPECT_EQ(bytes, oldBytes);
    EXPECT_EQ(ReadWholeFile(file, bytes, oldBytes.size() - 1), ReadOutcome::Unreadable);
    EXPECT_EQ(bytes, "");
}

TEST_F(DurableFileTest, ASaveWritesThroughSymbolicLinks) {
    // table.dat -> link -> scores/table.dat, both links relative to their own folder.
    std::filesystem::create_directory(folder.File("scores"));
    std::filesystem::rename(file, folder.File("scores/table.dat"));
    std::filesystem::create_symlink("scores/table.dat", folder.File("link"));
    std::filesystem::create_symlink("link", file);
    EXPECT_TRUE(table.Save(file));
    // Renaming a temporary over the link's own name would replace the link with a file and leave
    // the real table old. Both links must survive and the new records must appear at the end of
    // the chain.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_TRUE(std::filesystem::is_symlink(folder.File("link")));
    TScoresTable reloaded;
    reloaded.Load(folder.File("scores/table.dat"));
    EXPECT_EQ(reloaded.records.size(), 2u);
    EXPECT_THAT(folder.Entries(), ElementsAre("link", "scores", "table.dat"));

    // A link to a file not yet there creates it.
    const std::string state = folder.File("state.dat");
    // Here the target's folder exists and only the file is absent, unlike a link into a missing
    // folder, where a save fails.
    std::filesystem::create_symlink("scores/state.dat", state);
    EXPECT_TRUE(table.WriteSealedFile(state, "1\t0\t1\t"));
    EXPECT_TRUE(std::filesystem::is_symlink(state));
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("scores/state.dat")));
}

TEST_F(DurableFileTest, TemporariesOfKilledSavesGoAtTheNextLoad) {
    // A process that has ended, so its pid names no running process.
    const pid_t child = fork();
    // _exit ends the child at once, without running destructors or exit handlers, so it does not
    // carry on with the test or touch the parent's folder.
    if (child == 0) _exit(0);
    ASSERT_GT(child, 0);
    // Until it is waited for, an ended child still occupies its pid and would look like a running
    // process.
    ASSERT_EQ(waitpid(child, nullptr, 0), child);
    const std::string dead = std::to_string(child);
    const std::string alive = std::to_string(getpid());
    // Only the first two names should go when table.dat is loaded. The others belong to another
    // file, carry the pid of this running process, have no number for a pid, or lack the leading
    // dot.
    for (const std::string& name : std::vector<std::string>{
             ".table.dat.tmp-" + dead + "-0", ".table.dat.tmp-" + dead + "-17",
             ".state.dat.tmp-" + dead + "-3", ".table.dat.tmp-" + alive + "-0",
             ".table.dat.tmp-x-0", ".other.dat.tmp-" + dead + "-0", "table.dat.tmp-" + dead + "-0"})
        WriteBytes(folder.File(name), "partial");

    table.Load(file);
    EXPECT_THAT(folder.Entries(),
                ElementsAre(".other.dat.tmp-" + dead + "-0", ".state.dat.tmp-" + dead + "-3",
                            ".table.dat.tmp-" + alive + "-0", ".table.dat.tmp-x-0", "table.dat",
                            "table.dat.tmp-" + dead + "-0"));
    // Clears leftovers for the one file named, without loading it: the dead process's state.dat
    // temporary goes and the six entries become five.
    RemoveLeftoverTemporaries(folder.File("state.dat"));
    EXPECT_EQ(folder.Entries().size(), 5u);
}

} // namespace
