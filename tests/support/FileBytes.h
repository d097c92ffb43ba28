// Whole-file reads and writes, for fixtures and for looking at the bytes a test leaves on disk.
#pragma once

#include <string>

// The file's bytes; empty when it cannot be read.
std::string ReadBytes(const std::string& fileName);
// Replaces the file with these bytes.
void WriteBytes(const std::string& fileName, const std::string& bytes);
