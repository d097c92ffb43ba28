// The game names its data files with backslashes ("CLP\def_btn0.clp"); this maps them to native
// paths below the data folder chosen at start-up. Standard library only.
#pragma once

#include <string>
#include <string_view>

class PlatformPath {
  public:
    // The game's relative file name with every backslash replaced by the platform separator,
    // below the data folder when one is set; an absolute name stays where it is.
    static std::string Native(std::string_view gameName);

    // The folder the game's data files are read from; empty (the default) means the working
    // directory, so names stay relative. Set once at start-up, before any window or thread
    // exists, and only read afterwards.
    static void SetDataFolder(std::string folder);
    static const std::string& DataFolder();
};
