// Replacing a whole file so that a crash, a full disk or a power cut never leaves it half
// written: the bytes go to a temporary file in the same folder, reach the disk, and are renamed
// over the old file. Touches only the file it is given and its temporary sibling.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Replaces the file with exactly `bytes`. On success the file holds the new bytes; on any failure
// it returns false, the old file (if any) is unchanged byte for byte and no temporary file stays.
bool ReplaceFileContents(const std::string& fileName, std::string_view bytes);

// The steps of a replacement, in order.
enum class WriteStep { Create, Write, Sync, Rename };

// Test seam: when set, the hook is asked before each step, and a false answer makes that step
// fail as if the system had refused it (a full disk, an I/O error). An empty hook removes it.
void SetWriteStepHookForTesting(std::function<bool(WriteStep)> hook);
