// OLongText, the paragraph writer: flows a text word by word into OText drawables added to a
// window, breaking lines at a right limit and aligning each line. Touches OText and OWindow.
#pragma once

#include "TextStyle.h"

#include <cstdint>
#include <vector>

class OText;
class OWindow;

// Values of OLongText::align; any other value aligns right as well.
constexpr int32_t LongTextLeft = 1;
constexpr int32_t LongTextRight = 2;
constexpr int32_t LongTextCentre = 3;

class OLongText {
  public:
    // The pen starts at (0, 0), the lines run to the window's client width.
    explicit OLongText(OWindow* w);

    // Sets the left margin (and the pen's x) and the right limit of the lines.
    void SetMargins(int32_t l, int32_t r);
    // Lays the text out from the pen; afterwards the pen stands at the left margin one line lower.
    void AddText(const char* text);
    // Moves the pen to the left margin of the next line (one space high in the style).
    void NewLine();

    int32_t x = 0;
    int32_t y = 0;
    int32_t left = 0;
    int32_t right = 0;
    TextStyle style;
    int32_t align = LongTextLeft;
    OWindow* window = nullptr; // not owned; the words belong to it

  private:
    // Shifts the words of the current line by the alignment's share of the free space.
    void AlignLine(const std::vector<OText*>& line, int32_t free) const;
};
