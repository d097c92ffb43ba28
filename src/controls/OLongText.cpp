// OLongText: word flow, line breaking and line alignment. The words are OText drawables owned by
// the window they are added to. Touches OText and OWindow.
#include "OLongText.h"

#include "OText.h"
#include "OWindow.h"

#include <string>

namespace {

bool IsWhiteSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

OLongText::OLongText(OWindow* w) : window(w) {
    style.height = 18;
    if (window != nullptr) right = window->clientWidth;
}

void OLongText::SetMargins(int32_t l, int32_t r) {
    left = l;
    x = l;
    right = r;
}

void OLongText::NewLine() {
    if (window != nullptr) y += window->TextHeight(" ", style);
    x = left;
}

void OLongText::AlignLine(const std::vector<OText*>& line, int32_t free) const {
    int32_t shift = 0;
    if (align == LongTextLeft) {
        shift = 0;
    } else if (align == LongTextCentre) {
        shift = free / 2; // truncates toward zero, also for an overflowing line
    } else {
        shift = free;
    }
    if (shift == 0) return;
    for (OText* word : line)
        word->MoveBy(shift, 0, 0);
}

void OLongText::AddText(const char* text) {
    if (text == nullptr || *text == '\0' || window == nullptr) return;
    const std::string source(text);
    std::string collected;
    std::vector<OText*> line;

    for (size_t position = 0; position <= source.size(); ++position) {
        const bool atEnd = position == source.size();
        if (!atEnd && !IsWhiteSpace(source[position])) {
            collected += source[position];
            continue;
        }

        // Every word carries one trailing space, in its width and in the fit test.
        collected += ' ';
        auto* word = new OText();
        word->style = style;
        word->SetText(collected.c_str());
        window->AddGraph(word);
        word->MoveTo(x, y, 0);

        // The last word wraps like every other one, so no line runs past the right margin; only
        // a word wider than the whole line sticks out, alone on its line.
        if (x + word->width > right && !(atEnd && line.empty())) {
            AlignLine(line, right - x);
            line.clear();
            x = left;
            y += word->height;
            word->MoveTo(x, y, 0);
        }
        if (atEnd) {
            line.push_back(word);
            AlignLine(line, right - (x + word->width));
            x = left;
            y += word->height;
            return;
        }

        x += word->width;
        line.push_back(word);
        collected.clear();
    }
}
