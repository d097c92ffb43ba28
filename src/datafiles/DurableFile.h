// Reading and replacing whole data files so that nothing is lost: bounded reads of regular files
// only, replacement through a synced temporary file and a rename, and copies kept of damaged files.
// Touches only the file it is given, the file its links name, and their siblings.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// Far above any real data file (a table of every result of years of play is a few hundred
// kilobytes), and low enough that reading one never takes much memory.
constexpr std::size_t dataFileLimit = std::size_t{64} << 20;

// What a whole-file read found.
enum class ReadOutcome {
    Read,    // a regular file, all of it now in the bytes
    Missing, // no regular file: nothing by that name, a folder, a FIFO, a device or a link to one
    Unreadable, // a regular file that could not be read whole: no permission, an I/O error, or
                // larger than the limit
};

// Reads the whole file into `bytes` (emptied first) without ever waiting on a FIFO or a device
// and without reading more than `limit` bytes.
ReadOutcome ReadWholeFile(const std::string& fileName, std::string& bytes,
                          std::size_t limit = dataFileLimit);

// Replaces the file with exactly `bytes`. A symbolic link is followed: the file it names is
// replaced and the link stays. Anything but a regular file or a free name is never replaced. On
// success the file holds the new bytes and is readable and writable by its owner; on any failure
// it returns false, the old file (if any) is unchanged byte for byte and no temporary file stays;
// errno then holds the failed step's error where it had one (ENOSPC, EROFS, EACCES, ...).
bool ReplaceFileContents(const std::string& fileName, std::string_view bytes);

// The name a chain of symbolic links ends at (the name itself when it is no link), relative
// links taken from the folder of the link; the last name need not exist.
std::string LinkTarget(const std::string& fileName);

// Keeps the file's present contents beside it as `<name>.damaged`, or `.damaged.1`, `.damaged.2`
// ... when that name is taken; an earlier copy is never overwritten, and a copy that already is
// this very file counts as kept. `bytes`, when given, are the file's contents for the case where
// the folder cannot hold a second link to it; without them the file is moved aside instead.
// Returns false when no copy could be kept.
bool KeepCopyBeside(const std::string& fileName, const std::string* bytes);

// Removes the temporary files that a replacement of this file left when its process was killed
// midway (`.<name>.tmp-<pid>-<n>` of a process that no longer runs).
void RemoveLeftoverTemporaries(const std::string& fileName);

// The steps of a replacement, in order; Link is the second name given to a damaged file that is
// kept (KeepCopyBeside).
enum class WriteStep { Create, Write, Sync, Rename, Link };

// Test seam: when set, the hook is asked before each step, and a false answer makes that step
// fail as if the system had refused it (a full disk, an I/O error). An empty hook removes it.
void SetWriteStepHookForTesting(std::function<bool(WriteStep)> hook);

// The steps of a read.
enum class ReadStep { Open, Read };

// Test seam for reads, like the one for writes: a false answer makes the step fail as if the
// system had refused it (no permission, an I/O error), which permission bits cannot do for root.
void SetReadStepHookForTesting(std::function<bool(ReadStep)> hook);
