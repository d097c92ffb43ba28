// OEdit: cutting the looks, the text box layout, the caret and the selection, the editing keys and
// typed characters. Touches OControl, OClip, OBitmap, OText and OWindow.
#include "OEdit.h"

#include "OText.h"
#include "OWindow.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

OEdit::OEdit(const char* path, int32_t first, int32_t second, int32_t third) {
    auto* source = new OClip();
    if (path != nullptr) {
        source->LoadFile(strcasecmp(path, "DEFAULT") == 0 ? DefaultEditLooks : path);
    }
    const int32_t n = source->frameCount;
    if (n < 3 || third >= n) third = n - 1;
    if (n < 2 || second >= n) second = n - 1;
    if (n < 1 || first >= n) first = n - 1;

    normalLook = CutLook(source, first, second);
    hoverLook = CutLook(source, second, third);
    pressedLook = CutLook(source, third, n);
    normalLook->SetVisible(true);
    hoverLook->SetVisible(false);
    pressedLook->SetVisible(false);
    // The frames live on in the clones that share them.
    Release(source);

    SaveGeometry();
    text = new OText("");
    text->align = AlignTop | AlignBottom;
    text->style.height = 36;
    text->style.weight = 400;
    // Typed characters are kept as Windows-1252 bytes, one per character, as the score table
    // stores names.
    text->style.windows1252 = 1;
    AddChild(text);
    text->SetVisible(true);
    RestoreGeometry();

    caret = new OClip();
    if (width < 1 || height < 1) SetSize(60, 30, 0);
    text->Realign();
    UpdateState();
}

OClip* OEdit::CutLook(OClip* source, int32_t from, int32_t to) {
    auto* look = new OClip();
    const int32_t last = from >= to ? from : to - 1;
    for (int32_t k = from; k <= last; ++k) {
        if (k < 0 || k >= source->frameCount) continue;
        OGraph* frame = source->children[static_cast<size_t>(k)];
        if (!IsLive(frame)) continue;
        if (OGraph* copy = frame->Clone()) look->AddChild(copy);
    }
    AddChild(look);
    return look;
}

int32_t OEdit::TextLength() const {
    return IsLive(text) ? text->Length() : 0;
}

void OEdit::ClearContent() {
    // The caret becomes a child only when the edit is attached; until then the edit owns it alone.
    if (IsLive(caret) && caret->parent != this) Release(caret);
    OControl::ClearContent();
    normalLook = hoverLook = pressedLook = caret = nullptr;
    text = nullptr;
}

void OEdit::SetWindow(OGraphHost* w) {
    if (IsLive(text)) text->autoSize = true;
    OControl::SetWindow(w);
    if (w == nullptr || !IsLive(text) || !IsLive(caret)) return;

    // The text's height and depth; an empty text is measured as one space.
    int32_t th = 0;
    int32_t td = 0;
    if (text->Length() == 0) {
        text->SetText(" ");
        th = text->height;
        td = text->depth;
        text->SetText("");
    } else {
        th = text->height;
        td = text->depth;
    }
    if (th > height - 2) th = height - 2;
    if (th % 2 != 0) th -= 1;
    // The horizontal margin equals the vertical one.
    int32_t tw = width - (height - th);
    if (tw % 2 != 0) tw -= 1;
    // Looks too small for any text leave an empty box rather than a negative one.
    if (th < 0) th = 0;
    if (tw < 0) tw = 0;
    text->autoSize = false;
    text->SetSize(tw, th, td);
    text->MoveTo((width - tw) / 2, (height - th) / 2, text->z);

    // Caret frames: a black bar (colour key 1 keeps the black) and a clone of it keyed to nothing.
    caret->SetVisible(false);
    caret->ClearContent();
    auto* bar = new OBitmap();
    bar->CreateBlank(3, th);
    bar->colourKey = 1;
    caret->AddChild(bar);
    if (OGraph* gap = bar->Clone()) {
        gap->colourKey = 0;
        caret->AddChild(gap);
    }
    caret->frameRate = 4;
    // Attached again (another window, or the same one after a removal): the caret is already ours.
    if (caret->parent != this) AddChild(caret);

    SetCaret(text->Length());
}

void OEdit::SetCaret(int32_t p) {
    if (!IsLive(text)) return;
    const int32_t n = text->Length();
    const int32_t first = text->FirstVisible();
    const int32_t last = text->LastVisible();

    caretPos = p < 0 ? 0 : (p > n ? n : p);
    if (caretPos < first) text->ScrollTo(caretPos);
    if (caretPos > last) {
        if (caretPos < n) {
            text->ScrollTo(first + caretPos - last);
        } else {
            // At the end: scroll only when the last character does not fit inside the box.
            const tagRECT lastChar = text->CharRect(n - 1);
            if (lastChar.right >= text->width) text->ScrollTo(first + caretPos - last);
        }
    }

    const tagRECT r = text->CharRect(caretPos);
    if (IsLive(caret)) caret->MoveTo(text->x + r.left, text->y + r.top, text->z);
    anchorPos = caretPos;
    ShowSelection();
    dirty = true;
}

void OEdit::MoveCaret(int32_t p, bool extend) {
    const int32_t anchor = anchorPos;
    SetCaret(p);
    if (extend) {
        anchorPos = anchor;
        ShowSelection();
    }
}

void OEdit::Select(int32_t from, int32_t to) {
    const int32_t n = TextLength();
    SetCaret(to);
    anchorPos = from < 0 ? 0 : (from > n ? n : from);
    ShowSelection();
}

void OEdit::SelectAll() {
    Select(0, TextLength());
}

int32_t OEdit::SelectionStart() const {
    return std::min(anchorPos, caretPos);
}

int32_t OEdit::SelectionEnd() const {
    return std::max(anchorPos, caretPos);
}

void OEdit::ShowSelection() {
    if (!IsLive(text)) return;
    // The selection is kept while the focus is elsewhere, but shown only with the focus, as the
    // caret is: the field must not look as if typing would reach it.
    const bool shown = (controlState & Focused) != 0;
    text->markFrom = shown ? SelectionStart() : 0;
    text->markTo = shown ? SelectionEnd() : 0;
    dirty = true;
}

bool OEdit::DeleteSelection() {
    if (!IsLive(text) || SelectionStart() == SelectionEnd()) return false;
    const int32_t from = SelectionStart();
    const int32_t to = std::min(SelectionEnd(), text->Length());
    std::string remaining = text->chars;
    remaining.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
    SetCaret(from);
    text->SetText(remaining.c_str());
    // The text may now be shorter than its scroll position: show the caret again.
    SetCaret(from);
    return true;
}

void OEdit::DeleteWordBefore() {
    if (!IsLive(text)) return;
    const std::string& chars = text->chars;
    int32_t from = std::min(caretPos, text->Length());
    while (from > 0 && chars[static_cast<size_t>(from - 1)] == ' ')
        --from;
    while (from > 0 && chars[static_cast<size_t>(from - 1)] != ' ')
        --from;
    Select(from, caretPos);
    DeleteSelection();
}

void OEdit::DeleteAt(int32_t i) {
    if (!IsLive(text) || i < 0 || i >= text->Length()) return;
    if (i < caretPos) SetCaret(i);
    std::string remaining = text->chars;
    remaining.erase(static_cast<size_t>(i), 1);
    text->SetText(remaining.c_str());
}

void OEdit::KeyDown(int code, int px, int py) {
    const int modifiers = window != nullptr ? window->KeyModifiers() : 0;
    const bool shift = (modifiers & ModifierShift) != 0;
    const bool control = (modifiers & ModifierControl) != 0;
    const bool selected = SelectionStart() != SelectionEnd();
    if (IsLive(text)) {
        switch (code) {
        case ButtonLeft:
            SetCaret(text->CharAt(px - text->x, py - text->y));
            break;
        case KeyBackspace:
            if (DeleteSelection()) break;
            if (control)
                DeleteWordBefore();
            else
                DeleteAt(caretPos - 1);
            break;
        case KeyEnd:
            MoveCaret(text->Length(), shift);
            break;
        case KeyHome:
            MoveCaret(0, shift);
            break;
        case KeyArrowLeft:
            // Without Shift a selection collapses to its start, as on every desktop.
            MoveCaret(selected && !shift ? SelectionStart() : caretPos - 1, shift);
            break;
        case KeyArrowRight:
            MoveCaret(selected && !shift ? SelectionEnd() : caretPos + 1, shift);
            break;
        case KeyDelete:
            if (!DeleteSelection()) DeleteAt(caretPos);
            break;
        case 'A':
            if (control) SelectAll();
            break;
        default:
            break;
        }
    }
    OControl::KeyDown(code, px, py);
}

void OEdit::KeyChar(int ch) {
    const auto byte = static_cast<unsigned char>(ch);
    if (byte < 32 || !IsLive(text)) return;
    if (digitsOnly && (byte < '0' || byte > '9')) return;
    DeleteSelection();
    const int32_t before = text->Length();
    if (maxLength > 0 && before >= maxLength) return;
    std::string typed = text->chars;
    const size_t at = static_cast<size_t>(caretPos > before ? before : caretPos);
    typed.insert(at, 1, static_cast<char>(byte));
    text->SetText(typed.c_str());
    if (text->Length() != before) SetCaret(caretPos + 1);
    dirty = true;
    UpdateState();
}

void OEdit::UpdateState() {
    if (!dirty && (static_cast<int32_t>(controlState) == prevState || window == nullptr)) return;
    dirty = false;

    // The focus may have come or gone: the selection shows with it (the whole edit is drawn
    // again below).
    if (IsLive(text)) {
        const bool shown = (controlState & Focused) != 0;
        text->markFrom = shown ? SelectionStart() : 0;
        text->markTo = shown ? SelectionEnd() : 0;
    }
    if (IsLive(caret)) {
        if (controlState & Focused) {
            // Every caret move restarts the blink with the bar.
            caret->Play(0);
            caret->SetVisible(true);
        } else {
            caret->SetVisible(false);
        }
    }

    OClip* shown = normalLook;
    if (((controlState & Pressed) && (controlState & Hover)) || (controlState & EnterDown)) {
        shown = pressedLook;
    } else if (!(controlState & Pressed) && (controlState & Hover)) {
        shown = hoverLook;
    }
    for (OClip* look : {normalLook, hoverLook, pressedLook}) {
        if (look != shown && IsLive(look)) look->SetVisible(false);
    }
    if (IsLive(shown)) {
        shown->Play(0);
        shown->SetVisible(true);
    }

    Invalidate(this, InvalidateDraw, nullptr);
    OControl::UpdateState();
}

void OEdit::Invalidate(OGraph*, int mode, tagRECT*) {
    if (!visible) return;
    OGraph::Invalidate(this, mode, nullptr);
}

void OEdit::SetCaption(const char* newText) {
    if (!IsLive(text)) return;
    if (newText != nullptr && maxLength > 0 && std::strlen(newText) > size_t(maxLength)) {
        text->SetText(std::string(newText, size_t(maxLength)).c_str());
        return;
    }
    text->SetText(newText);
}

const char* OEdit::GetCaption() {
    return IsLive(text) ? text->GetText() : nullptr;
}
