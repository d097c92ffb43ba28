// The morvane-solve command as a function of its arguments and streams, so that the tests run it
// in the same process.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs the command: reads the boards of the file named in `arguments`, solves each and writes the
// lines and the total to `out`; usage faults and unreadable or malformed files go to `err`.
// Returns the exit code: 0 on success and for --help, 1 otherwise.
int RunSolveCommand(const std::vector<std::string>& arguments, std::ostream& out,
                    std::ostream& err);
