// ContactSheet: one PNG that shows every frame of every generated clip, and the icon, at native
// size on the window background, each clip labelled with its file name. Writes only its file.
#pragma once

#include "ArtClip.h"

#include <string>
#include <vector>

class ContactSheet {
  public:
    static bool Write(const std::string& path, const std::vector<ArtClip>& clips);
};
