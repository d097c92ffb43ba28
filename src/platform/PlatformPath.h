// The game names its data files with backslashes ("CLP\def_btn0.clp"); this maps them to the
// platform's separator. Standard library only.
#pragma once

#include <string>
#include <string_view>

class PlatformPath {
  public:
    // The game's relative file name with every backslash replaced by the platform separator.
    static std::string Native(std::string_view gameName);
};
