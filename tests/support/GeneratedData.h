// The data files the build generates (clips, skins, sounds), for the suites that run on them.
#pragma once

#include <filesystem>

// The build's generated data folder (MORVANE_DATA_DIR), or an empty path when the variable is not
// set or the folder holds no clips and skins; a suite skips itself then.
std::filesystem::path GeneratedDataFolder();
// Links the generated CLP, SKINS and WAV folders into folder, so that a game started there reads
// them; false when there is no generated data.
bool LinkGeneratedData(const std::filesystem::path& folder);
