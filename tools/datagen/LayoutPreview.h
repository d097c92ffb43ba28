// LayoutPreview: a PNG of the generated pictures placed as the screens place them (game window,
// options, scores, result and quit dialogs, intro), with captions in the screens' text styles, to
// judge the art in its setting. Writes only the PNG it is given.
#pragma once

#include "ArtClip.h"

#include <string>
#include <vector>

class LayoutPreview {
  public:
    static bool Write(const std::string& path, const std::vector<ArtClip>& clips);
};
