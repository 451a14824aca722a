/*
 * Keeps a one-line edit field's text, selection and caret, and draws the field, all on a control.
 * The text lives in an optional UiEditStore attached to the control as a property, otherwise in
 * the control's title. RoomOf picks which, and Settle copies the store's first bytes back into the
 * title after each change. The control's caret and anchor mark the selection, which each edit
 * reads through UiEditSelection. Widths add up one character at a time from UiTextWidth, and
 * Scroll moves the text left just far enough to show the caret, which both hit testing and drawing
 * use.
 */
#include "platform/ui/text_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace {

constexpr UiColor kSelection{180, 205, 240, 255};
constexpr FourCC kStoreCreator = MakeFourCC("gyEd"), kStoreTag = MakeFourCC("stor");

// The property holds the store's pointer itself, not a copy of the store.
UiEditStore* StoreOf(const UiControl* c) {
  UiEditStore* store = nullptr;
  if (UiGetControlProperty(c, kStoreCreator, kStoreTag, sizeof store, &store) != kUiNoErr) return nullptr;
  return store;
}

// The bytes a field's text lives in: its store, else its title.
struct Room {
  char* bytes;
  int32_t size;
};

Room RoomOf(const UiControl* c) {
  if (UiEditStore* s = StoreOf(c)) return Room{s->text, int32_t(sizeof s->text)};
  return Room{const_cast<char*>(c->title), int32_t(sizeof c->title)};
}

const char* Text(const UiControl* c) { return RoomOf(c).bytes; }
// strlen means the text ends at its first NUL.
int32_t Length(const UiControl* c) { return int32_t(std::strlen(Text(c))); }

// A field with a store shows the text's first bytes in its title, for what
// reads titles; and an emptied field holds what was given again.
void Settle(UiControl* c) {
  UiEditStore* s = StoreOf(c);
  if (!s) return;
  const size_t shown = std::min(std::strlen(s->text), sizeof c->title - 1);
  std::memcpy(c->title, s->text, shown);
  c->title[shown] = 0;
  // Once the text is empty, the cut mark is cleared.
  if (!s->text[0]) s->cut = false;
}

int32_t Advance(char ch) {
  const char one[2] = {ch, 0};
  return UiTextWidth(one);
}

// The text's widths add up character by character.
int32_t PrefixWidth(const UiControl* c, int32_t n) {
  const char* text = Text(c);
  // The offset is clamped to the text first: with 'a' 7 wide and 'b' 8 wide in "ab", offset 2
  // gives 15, and offset 5 also gives 15.
  n = std::clamp(n, 0, Length(c));
  int32_t width = 0;
  for (int32_t i = 0; i < n; ++i) width += Advance(text[i]);
  return width;
}

// How far text wider than the field is scrolled to the left: so far that
// the insertion point stands at the field's right end, when it would be
// beyond it; none otherwise.
int32_t Scroll(const UiControl* c) {
  // Example: with 100 pixels of room and a caret 130 pixels into the text, the text scrolls 30 to
  // the left; a caret at 80 gives 0.
  const int32_t room = c->bounds.right - c->bounds.left - 2 * kUiEditInset;
  return std::max(0, PrefixWidth(c, c->caret) - room);
}

void Erase(UiControl* c, int32_t from, int32_t to) {
  char* text = RoomOf(c).bytes;
  const int32_t n = Length(c);
  from = std::clamp(from, 0, n);
  to = std::clamp(to, from, n);
  // n - to + 1 moves the terminator too: erasing 1..3 in "abcd" gives "ad", with the caret and
  // anchor at 1.
  std::memmove(text + from, text + to, size_t(n - to + 1));
  c->caret = c->anchor = int16_t(from);
}

}  // namespace

void UiEditUseStore(UiControl* c, UiEditStore* store) {
  if (!c) return;
  if (!store) {
    UiRemoveControlProperty(c, kStoreCreator, kStoreTag);
    return;
  }
  // The store starts from the control's current title. A null store removes the property, and the
  // field reads its title again.
  std::snprintf(store->text, sizeof store->text, "%s", c->title);
  store->cut = false;
  UiSetControlProperty(c, kStoreCreator, kStoreTag, sizeof store, &store);
}

const char* UiEditText(const UiControl* c) { return c ? Text(c) : ""; }

bool UiEditTextCut(const UiControl* c) {
  const UiEditStore* s = c ? StoreOf(c) : nullptr;
  return s && s->cut;
}

void UiEditSetText(UiControl* c, const char* text) {
  if (!c) return;
  UiEditStore* s = StoreOf(c);
  if (!s) {
    UiSetControlTitle(c, text);
    return;
  }
  text = text ? text : "";
  const size_t n = std::strlen(text);
  // The text is cut when it and its terminator do not fit the store; the caret and anchor then go
  // to the end.
  s->cut = n >= sizeof s->text;
  std::memcpy(s->text, text, std::min(n, sizeof s->text - 1));
  s->text[std::min(n, sizeof s->text - 1)] = 0;
  c->caret = c->anchor = int16_t(Length(c));
  Settle(c);
  UiInvalidateControl(c);
}

void UiEditSelection(const UiControl* c, int32_t* from, int32_t* to) {
  const int32_t n = Length(c);
  // Both ends are clamped to the text, so a caret left past the end after the text shrank still
  // gives a valid range.
  const int32_t a = std::clamp<int32_t>(c->caret, 0, n), b = std::clamp<int32_t>(c->anchor, 0, n);
  *from = std::min(a, b);
  *to = std::max(a, b);
}

void UiEditSelectAll(UiControl* c) {
  if (!c) return;
  c->anchor = 0;
  c->caret = int16_t(Length(c));
  UiInvalidateControl(c);
}

void UiEditSetCaret(UiControl* c, int32_t offset, bool extend) {
  if (!c) return;
  c->caret = int16_t(std::clamp(offset, 0, Length(c)));
  if (!extend) c->anchor = c->caret;
  UiInvalidateControl(c);
}

int32_t UiEditOffsetAt(const UiControl* c, float x) {
  // The answer is the character boundary nearest to x. With characters 7 wide and local 10, the
  // boundaries 0, 7 and 14 are 10, 3 and 4 away, so the answer is 1. On a tie the earlier boundary
  // stays, because the test is strict.
  const float local = x - float(c->bounds.left + kUiEditInset) + float(Scroll(c));
  const char* text = Text(c);
  const int32_t n = Length(c);
  int32_t best = 0, width = 0;
  float bestDistance = std::abs(local);
  for (int32_t i = 1; i <= n; ++i) {
    width += Advance(text[i - 1]);
    const float d = std::abs(float(width) - local);
    if (d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return best;
}

void UiEditInsert(UiControl* c, const char* text) {
  if (!c || !text) return;
  const Room room = RoomOf(c);
  UiEditStore* store = StoreOf(c);
  for (const char* s = text; *s; ++s) {
    int32_t from = 0, to = 0;
    UiEditSelection(c, &from, &to);
    // Backspace or delete with an empty selection first widens it by one character before or after
    // the caret; otherwise they erase the selection.
    if (*s == kUiEditBackspace || *s == kUiEditDelete) {
      if (from == to) {
        if (*s == kUiEditBackspace) from = std::max(0, from - 1);
        else to = std::min(Length(c), to + 1);
      }
      Erase(c, from, to);
      continue;
    }
    // Other control characters are dropped.
    if (uint8_t(*s) < 32) continue;
    // A typed character replaces the selection.
    Erase(c, from, to);
    const int32_t n = Length(c);
    // There must be room for the new character and the terminator. When the field is full, the
    // character is dropped and the store marked cut, and the selection stays erased.
    if (n + 1 >= room.size) {
      if (store) store->cut = true;
      continue;
    }
    std::memmove(room.bytes + from + 1, room.bytes + from, size_t(n - from + 1));
    room.bytes[from] = *s;
    c->caret = c->anchor = int16_t(from + 1);
  }
  Settle(c);
  UiInvalidateControl(c);
}

bool UiEditMove(UiControl* c, int32_t key, uint32_t modifiers) {
  if (!c) return false;
  const bool extend = (modifiers & kUiShiftKeyBit) != 0;
  int32_t from = 0, to = 0;
  UiEditSelection(c, &from, &to);
  switch (key) {
    case kUiKeyLeft:
      // Without Shift, a selection collapses to its start.
      UiEditSetCaret(c, extend || from == to ? c->caret - 1 : from, extend);
      return true;
    case kUiKeyRight:
      // Without Shift, a selection collapses to its end.
      UiEditSetCaret(c, extend || from == to ? c->caret + 1 : to, extend);
      return true;
    case kUiKeyHome:
      UiEditSetCaret(c, 0, extend);
      return true;
    case kUiKeyEnd:
      UiEditSetCaret(c, Length(c), extend);
      return true;
    // Letters come lower-case here: a selects all and c copies the selection. Any other key
    // answers false, so the caller can handle it.
    case 'a':
      UiEditSelectAll(c);
      return true;
    case 'c':
      if (to > from) UiSetClipboardText(std::string(Text(c) + from, size_t(to - from)).c_str());
      return true;
    default:
      return false;
  }
}

void UiDrawEditText(UiCanvas* cv, const UiControl* c, bool focused) {
  const Rect& b = c->bounds;
  const int32_t left = b.left + kUiEditInset - Scroll(c);
  const int32_t baseline = b.top + (b.bottom - b.top - UiTextLineHeight()) / 2 + UiTextAscent();
  // Positions are clamped to the 16-bit range of a Rect, however far the text scrolls.
  const auto at = [&](int32_t offset) { return int16_t(std::clamp(left + PrefixWidth(c, offset), -32767, 32767)); };
  int32_t from = 0, to = 0;
  UiEditSelection(c, &from, &to);
  // The selection shows only in a focused field and only when it is not empty.
  if (focused && to > from) UiFillRect(cv, Rect{int16_t(b.top + 3), at(from), int16_t(b.bottom - 3), at(to)}, kSelection);
  // Only what the field shows is drawn: the characters from the first whose
  // glyph cell reaches into it to the last that starts in it.
  constexpr int32_t kGlyphCell = 16;
  const char* text = Text(c);
  const int32_t n = Length(c);
  // This skips the characters whose whole cell lies left of the field, then counts those that
  // start before its right edge.
  int32_t first = 0, x = left;
  while (first < n && x + kGlyphCell <= b.left) x += Advance(text[first++]);
  int32_t last = first;
  for (int32_t end = x; last < n && end < b.right; ++last) end += Advance(text[last]);
  const std::string shown(text + first, size_t(last - first));
  UiDrawText(cv, x, baseline, shown.c_str(), c->active ? kUiBlack : UiColor{150, 150, 150, 255});
  // The caret, one pixel wide, shows only in a focused field with no selection.
  if (focused && to == from) {
    const int16_t caret = at(c->caret);
    UiFillRect(cv, Rect{int16_t(b.top + 3), caret, int16_t(b.bottom - 3), int16_t(caret + 1)}, kUiBlack);
  }
}
