// OText: measuring, automatic size, drawing from the scroll position, and the character geometry
// the edit box's caret is built on. Touches OBitmap and the OWindow text operations.
#include "OText.h"

#include "PlatformEncoding.h"

#include <algorithm>

#include "OWindow.h"

// Keeps one line of characters in step with a size measured through the window, and draws from the
// first visible character on. Measuring needs a window: without one SetText keeps the current
// size, and SetWindow measures again. CharRect, CharAt and LastVisible all rest on prefix widths,
// shifted left by the width of the scrolled-off part.
OText::OText(const char* text) {
    SetText(text);
}

void OText::ClearContent() {
    // A text owns no pixels: only the characters go.
    chars.clear();
    hasChars = false;
    measuredWidth = 0;
    measuredHeight = 0;
}

void OText::SetWindow(OGraphHost* w) {
    OGraph::SetWindow(w);
    Measure();
    if (autoSize) SetSize(measuredWidth, measuredHeight, depth);
    Realign();
    // A hidden text reports nothing: a draw report would erase whatever lies under it.
    if (visible) Invalidate(this, InvalidateDraw, nullptr);
}

OGraph* OText::Clone() {
    auto* copy = new OText();
    if (copy->LinkTo(this)) {
        // Both must be set before SetText, which measures with the style and resizes only under
        // autoSize.
        copy->autoSize = autoSize;
        copy->style = style;
        copy->SetText(GetText());
    }
    return copy;
}

bool OText::SetSize(int32_t w, int32_t h, int32_t d) {
    if (autoSize) {
        w = measuredWidth;
        h = measuredHeight;
    }
    return OBitmap::SetSize(w, h, d);
}

void OText::Draw(tagRECT* rect) {
    if (!visible || window == nullptr) return;
    OGraph::Draw(rect);
    if (firstVisible < 0 || firstVisible >= Length()) return;
    tagRECT clip = rect != nullptr ? *rect : OwnRect();
    // The marked characters, counted from the first visible one; before it they are cut off.
    int32_t from = std::max(std::min(markFrom, markTo) - firstVisible, 0);
    int32_t to = std::min(std::max(markFrom, markTo), Length()) - firstVisible;
    if (to <= from) from = to = 0;
    if (alpha == 0) {
        window->DrawText(chars.c_str() + firstVisible, style, winX, winY, clip, from, to);
        return;
    }
    // A blend factor lets that share of what lies under the text through, as for a bitmap.
    TextStyle faded = style;
    const uint32_t share = 255 - std::min<uint32_t>(alpha, 255);
    faded.opacity = static_cast<uint8_t>((style.opacity * share + 127) / 255);
    window->DrawText(chars.c_str() + firstVisible, faded, winX, winY, clip, from, to);
}

void OText::SetText(const char* text) {
    const bool wasVisible = visible;
    if (wasVisible) SetVisible(false);
    ClearContent();
    chars = text != nullptr ? text : "";
    // ClearContent has just reset the flag; setting it again makes GetText return "" rather than
    // null for a null argument.
    hasChars = true;
    Measure();
    if (autoSize) SetSize(measuredWidth, measuredHeight, 0);
    if (wasVisible) SetVisible(true);
}

bool OText::SetTextWithin(const char* text, int32_t maxWidth) {
    SetText(text);
    if (window == nullptr || measuredWidth <= maxWidth) return false;
    std::string kept = chars;
    const char* ellipsis = style.windows1252 != 0 ? "\x85" : "\xe2\x80\xa6";
    while (!kept.empty()) {
        kept.resize(style.windows1252 != 0 ? kept.size() - 1
                                           : PlatformEncoding::Utf8WithoutLast(kept));
        // Trailing spaces before the ellipsis would only widen it.
        while (!kept.empty() && kept.back() == ' ')
            kept.pop_back();
        if (window->TextWidth((kept + ellipsis).c_str(), style) <= maxWidth) break;
    }
    SetText((kept + ellipsis).c_str());
    return true;
}

void OText::Measure() {
    if (window == nullptr) {
        measuredWidth = width;
        measuredHeight = height;
        return;
    }
    measuredWidth = window->TextWidth(chars.c_str(), style);
    measuredHeight = window->TextHeight(chars.c_str(), style);
}

// Measures the prefix as one string. The window is not checked here: CharRect, the only caller,
// has done so.
int32_t OText::PrefixWidth(int32_t count) {
    if (count <= 0) return 0;
    return window->TextWidth(chars.substr(0, static_cast<size_t>(count)).c_str(), style);
}

// With prefix widths 5, 11 and 18 and firstVisible 1, character 2 spans 6 to 13, character 0 spans
// -5 to 0, and index 3 gives the empty rectangle at 13.
tagRECT OText::CharRect(int32_t i) {
    if (window == nullptr || chars.empty() || i < 0) return {0, 0, 0, height};
    const int32_t scroll = PrefixWidth(firstVisible);
    if (i < Length()) return {PrefixWidth(i) - scroll, 0, PrefixWidth(i + 1) - scroll, height};
    const int32_t end = PrefixWidth(Length()) - scroll;
    return {end, 0, end, height};
}

int32_t OText::CharAt(int32_t px, int32_t) {
    if (window == nullptr || px < 0 || chars.empty()) return 0;
    for (int32_t i = firstVisible < 0 ? 0 : firstVisible; i < Length(); ++i) {
        const tagRECT r = CharRect(i);
        if (r.left <= px && px < r.right) return i;
    }
    return Length();
}

void OText::ScrollTo(int32_t i) {
    if (window == nullptr || i < 0 || i >= Length() || i == firstVisible) return;
    const bool wasVisible = visible;
    SetVisible(false);
    firstVisible = i;
    if (wasVisible) SetVisible(true);
}

int32_t OText::LastVisible() {
    if (window == nullptr || chars.empty()) return 0;
    // Searches backwards, so the first hit is the last fitting character; 0 also means that none
    // fits.
    for (int32_t i = Length() - 1; i >= firstVisible && i >= 0; --i) {
        const tagRECT r = CharRect(i);
        if (r.left >= 0 && r.right < width) return i;
    }
    return 0;
}
