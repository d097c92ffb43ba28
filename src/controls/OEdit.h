// OEdit, the single-line text entry: three looks cut from one clip, a text that scrolls
// horizontally, a blinking caret and a selection that typing replaces. Touches OControl, OClip,
// OBitmap, OText and OWindow.
#pragma once

#include "OControl.h"

#include <cstdint>

class OText;

// The default looks that the path "DEFAULT" stands for.
constexpr const char* DefaultEditLooks = "CLP\\def_edit.clp";

class OEdit : public OControl {
  public:
    // Cuts the clip at path ("DEFAULT" in any letter case: the default looks; null: empty looks)
    // into the normal look (frames first ... second - 1), the hover look (second ... third - 1)
    // and the pressed look (third ... last).
    OEdit(const char* path, int32_t first, int32_t second, int32_t third);
    ~OEdit() override = default;

    // Releases the caret too while it is not yet one of the children.
    void ClearContent() override;
    // Attaching lays out the text box inside the looks and builds the caret at the end of the text.
    void SetWindow(OGraphHost* w) override;
    // Shows the caret and the look the state bits choose, repaints the edit, then notifies.
    void UpdateState() override;
    // Every change inside the edit repaints the whole edit; nothing while it is hidden.
    void Invalidate(OGraph* origin, int mode, tagRECT* rect) override;
    // Replaces the text, cut to maxLength characters; the caret stays where it is.
    void SetCaption(const char* text) override;
    const char* GetCaption() override;
    // The editing keys (with Shift, Home, End and the arrows extend the selection; Ctrl+A selects
    // everything, Ctrl+Backspace deletes the word before the caret), then the control's own
    // handling.
    void KeyDown(int code, int px, int py) override;
    // Inserts a character at the caret, in place of the selection; codes below 32 are ignored, and
    // so is every character once the text holds maxLength.
    void KeyChar(int ch) override;
    // Enter is not the edit's own action: it goes to the window's default button.
    bool ActsOnEnter() const override { return false; }

    // Places the caret before character p (clamped to the text), scrolls it into view and
    // empties the selection.
    void SetCaret(int32_t p);
    // Selects characters from ... to - 1 (or to ... from - 1), the caret at `to`.
    void Select(int32_t from, int32_t to);
    void SelectAll();
    int32_t SelectionStart() const;
    int32_t SelectionEnd() const;
    // Removes character i; nothing outside the text.
    void DeleteAt(int32_t i);
    int32_t CaretPos() const { return caretPos; }

    // The look and the caret must be refreshed at the next UpdateState.
    bool dirty = true;
    OClip* normalLook = nullptr;
    OClip* hoverLook = nullptr;
    OClip* pressedLook = nullptr;
    // Two frames, a black bar and a blank one, stepping 4 times a second.
    OClip* caret = nullptr;
    // The caret stands before the character at this index, 0 ... length.
    int32_t caretPos = 0;
    // The other end of the selection; equal to caretPos when nothing is selected.
    int32_t anchorPos = 0;
    // The most characters (bytes) the text may hold; 0: no bound.
    int32_t maxLength = 0;
    // Takes the digits 0-9 only, for a number field.
    bool digitsOnly = false;
    OText* text = nullptr;

  private:
    // A new look holding clones of frames from ... to - 1 of source (frame from alone when
    // from >= to), added to the edit.
    OClip* CutLook(OClip* source, int32_t from, int32_t to);
    // The text's length, 0 when it is gone.
    int32_t TextLength() const;
    // Removes the selected characters; false when nothing was selected.
    bool DeleteSelection();
    // Removes the word before the caret and the spaces after it.
    void DeleteWordBefore();
    // Moves the caret, keeping the selection's other end when extend is set.
    void MoveCaret(int32_t p, bool extend);
    // Shows the selection in the text.
    void ShowSelection();
};
