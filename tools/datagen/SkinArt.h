// SkinArt: the seven board skins, each ten 32 x 32 squares (normal and highlighted look of the
// five colours, in the order red, green, blue, yellow, purple). Draws into its own painters only.
#pragma once

#include "ArtClip.h"
#include "Colour.h"

#include <array>
#include <vector>

class SkinArt {
  public:
    static constexpr int SkinCount = 7;
    static constexpr int Size = 32;

    // SKINS/0.clp ... SKINS/6.clp: glossy tiles, gems, marbles, flat tiles, candy, symbols on a
    // colour-blind-safe palette, high contrast.
    static std::vector<ArtClip> Clips();

    // The five colours of the default skin, which the colour-count boxes echo.
    static const std::array<Colour, 5>& DefaultColours();
};
