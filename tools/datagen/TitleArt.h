// TitleArt: pictures with their own lettering and the showpieces: the options and score titles,
// the quit question's cube and the intro logo (two halves and the middle title).
// Draws into its own painters only.
#pragma once

#include "ArtClip.h"

#include <vector>

class TitleArt {
  public:
    static constexpr int OptionsWidth = 260, OptionsHeight = 66;
    static constexpr int TopWidth = 384, TopHeight = 66;
    static constexpr int CubeWidth = 114, CubeHeight = 94;
    static constexpr int LogoWidth = 300, LogoHalfHeight = 110;
    static constexpr int TitleWidth = 380, TitleHeight = 150;

    static std::vector<ArtClip> Clips();
};
