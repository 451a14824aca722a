// Editing in a text field, as every field has it: an insertion point and a
// selection (Shift with the arrows, Home and End, or the mouse), typing that
// replaces the selection, Backspace and Delete, select all, copy, cut and
// paste through the clipboard. Text wider than the field scrolls so that the
// insertion point stays in view.
#pragma once

#include <climits>
#include <cstdint>

struct UiControl;
struct UiCanvas;

// The text a field's input event carries: printable characters, '\b' (the
// selection or the character before the insertion point goes) and 0x7f
// (the selection or the character after it goes).
constexpr char kUiEditBackspace = '\b';
constexpr char kUiEditDelete = 0x7f;
void UiEditInsert(UiControl* field, const char* text);

// A field holds what its title holds (255 bytes), unless it is given a store
// of its own: a chooser's name takes a whole path, as long as the system
// takes one. The store outlives the field; its title then shows the text's
// first bytes. Text given past the store's end (typed or pasted) is not
// taken, and the store says so: what it holds is not what was given.
constexpr int32_t kUiEditStoreBytes = PATH_MAX;
struct UiEditStore {
  char text[kUiEditStoreBytes];
  bool cut;  // cleared once the field is emptied or its text is set
};
void UiEditUseStore(UiControl* field, UiEditStore* store);
// The field's whole text, and whether some of what was given did not fit.
const char* UiEditText(const UiControl* field);
bool UiEditTextCut(const UiControl* field);
// Sets the whole text, the insertion point at its end (a title's setter
// would reach only the first bytes of a field with a store).
void UiEditSetText(UiControl* field, const char* text);

// The moves that change no text: arrows, Home, End (Shift extends the
// selection) and select all; copy puts the selection on the clipboard.
// False for a key that is not one of them.
bool UiEditMove(UiControl* field, int32_t key, uint32_t modifiers);
// The selection, from <= to; empty when from == to.
void UiEditSelection(const UiControl* field, int32_t* from, int32_t* to);
void UiEditSelectAll(UiControl* field);
// The offset in the text nearest to a window x.
int32_t UiEditOffsetAt(const UiControl* field, float x);
// Places the insertion point; `extend` keeps the selection's other end.
void UiEditSetCaret(UiControl* field, int32_t offset, bool extend);

// Draws the field's text, selection and insertion point.
void UiDrawEditText(UiCanvas* canvas, const UiControl* field, bool focused);
// Where a field's text starts, from its left edge.
constexpr int32_t kUiEditInset = 4;
