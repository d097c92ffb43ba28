// OText, one line of text drawn through its window's text operations: measuring, automatic size,
// character geometry and horizontal scrolling. Touches OBitmap and the OWindow text operations.
#pragma once

#include "OBitmap.h"
#include "TextStyle.h"
#include "tagRECT.h"

#include <cstdint>
#include <string>

class OText : public OBitmap {
  public:
    // A null text gives the empty text.
    explicit OText(const char* text = nullptr);
    ~OText() override = default;

    void ClearContent() override;
    void SetWindow(OGraphHost* w) override;
    OGraph* Clone() override;
    // With autoSize the measured size replaces w and h; d is used as given.
    bool SetSize(int32_t w, int32_t h, int32_t d) override;
    void Draw(tagRECT* rect) override;

    // Replaces the characters (null: the empty text), measures them and, with autoSize, resizes.
    // firstVisible is left as it is.
    void SetText(const char* text);
    // SetText, cut at a whole character with an ellipsis (U+2026, or the Windows-1252 byte 0x85 in
    // a Windows-1252 style) when the text is wider than maxWidth; measured through the window, so
    // without one it is SetText. Returns whether the text was cut.
    bool SetTextWithin(const char* text, int32_t maxWidth);
    // The characters, or null after ClearContent.
    const char* GetText() const { return hasChars ? chars.c_str() : nullptr; }
    int32_t Length() const { return static_cast<int32_t>(chars.size()); }
    // Measures through the window; without one the measured size is the current size.
    void Measure();
    // Rectangle of character i in the text's own coordinates, the first visible character at
    // x = 0; an empty rectangle just after the last character for i at or past the end.
    tagRECT CharRect(int32_t i);
    // Index of the character under x (y is not used); the length right of the text, 0 left of it.
    int32_t CharAt(int32_t px, int32_t py);
    void ScrollTo(int32_t i);
    int32_t FirstVisible() const { return firstVisible; }
    // The last character that lies entirely inside the text's width.
    int32_t LastVisible();

    std::string chars;
    int32_t measuredWidth = 0;
    int32_t measuredHeight = 0;
    int32_t firstVisible = 0;
    // Characters markFrom ... markTo - 1 are drawn marked (inverted colours): the selection of an
    // edit. Equal values mark nothing.
    int32_t markFrom = 0;
    int32_t markTo = 0;
    TextStyle style;
    bool autoSize = true;

  private:
    // Width of the first count characters in the style.
    int32_t PrefixWidth(int32_t count);

    // False after ClearContent, when the text has no characters at all (not even an empty text).
    bool hasChars = true;
};
