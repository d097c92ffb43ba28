// PanelArt: the looks of the controls: push buttons, window buttons, the large game-type button,
// edit boxes, check boxes, digit and colour-count boxes, score rows and the panel divider.
// Draws into its own painters only.
#pragma once

#include "ArtClip.h"

#include <vector>

class PanelArt {
  public:
    // Sizes chosen for the layouts that use them: two buttons side by side from x = 490 in the
    // 215-pixel game panel and three in the 394-pixel scores window; five digit or count boxes
    // with 4-pixel gaps from x = 500; ten score rows from y = 70 overlapping by 2 pixels above
    // the scores window's buttons.
    static constexpr int ButtonWidth = 100, ButtonHeight = 40;
    static constexpr int EditWidth = 280, EditHeight = 48;
    static constexpr int SmallWidth = 28, SmallHeight = 24;
    static constexpr int DigitWidth = 36, DigitHeight = 32;
    static constexpr int CountWidth = 36, CountHeight = 30;
    static constexpr int BarWidth = 212, BarHeight = 8;
    static constexpr int LargeWidth = 212, LargeHeight = 34;
    static constexpr int CheckSize = 32;
    static constexpr int NameRowWidth = 264, ScoreRowWidth = 100, RowHeight = 34;

    static std::vector<ArtClip> Clips();
};
