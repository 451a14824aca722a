/*
 * Runs a popup's item list as a modal menu window. UiTrackPopupMenu sizes and places the window
 * from the item texts and the screen bounds, fills the single shared g_menu, and blocks in an
 * app-modal loop until Close records a choice. While that loop runs, UiMenuTakesInput routes
 * mouse, wheel, key and text input into Press, SetHot, ScrollTo, Key and TypeAhead. Each of these
 * reads and changes g_menu and invalidates the window so that Paint redraws it. Only one menu can
 * be open at a time, because a set g_menu.window makes another UiTrackPopupMenu return 0 at once;
 * items are numbered from 1, and 0 means no item.
 */
#include "platform/ui/popup_menu.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "platform/ui/event_loop.h"
#include "platform/ui/window.h"

namespace {

constexpr int32_t kRowHeight = 18;
constexpr int32_t kPad = 4;          // above the first row and below the last
constexpr int32_t kMarkWidth = 18;   // the check mark's column
constexpr int32_t kScrollWidth = 12;  // the strip that scrolls a long menu
constexpr int32_t kScreenMargin = 4;
// A scrolling menu shows at least this many rows (or the screen's height).
constexpr int32_t kLeastRows = 8;
// Typed letters add to the search while they come closer together than this.
constexpr double kTypeAheadMs = 1000.0;

constexpr UiColor kMenuFace{255, 255, 255, 255};
constexpr UiColor kMenuEdge{120, 120, 120, 255};
constexpr UiColor kHot{40, 100, 200, 255};
constexpr UiColor kDim{160, 160, 160, 255};
constexpr UiColor kStrip{225, 225, 225, 255};
constexpr UiColor kThumb{150, 150, 150, 255};

// Fallback screen rectangle (top, left, bottom, right), used when the front end gives no usable
// bounds; only UiSetScreenBounds replaces it.
Rect g_screen{0, 0, 1024, 1280};

// State of the one open menu. It is all zero, with a null window, when no menu is open, and the
// query functions below test the window before answering.
struct MenuState {
  UiWindow* window;
  UiControl* popup;
  int32_t count;
  int32_t rows;  // visible at once
  int32_t top;   // the first visible item, from 1
  int32_t hot;   // highlighted item, 0 none
  int32_t chosen;
  bool scrolls;
  // Type-ahead search text, NUL-terminated; TypeAhead keeps at most 31 characters in it.
  char typed[32];
  // UiNow time of the last typed text; UiTrackPopupMenu starts it far in the past so that the
  // first text never extends an old search.
  double typedAt;
};

MenuState g_menu;

// Rect coordinates are built from int16_t values, so large canvases or positions are clamped
// rather than wrapped.
int16_t S16(int32_t v) { return int16_t(std::clamp<int32_t>(v, -32768, 32767)); }

bool Enabled(int32_t item) { return UiPopupItemEnabled(g_menu.popup, item); }

// Clamps the first visible item so that the last page is full. With 30 items and 10 rows, top runs
// from 1 to 21; when every item fits, the only top is 1. The window is repainted only when top
// actually changes.
void ScrollTo(int32_t top) {
  const int32_t last = std::max(1, g_menu.count - g_menu.rows + 1);
  const int32_t t = std::clamp(top, 1, last);
  if (t != g_menu.top) UiInvalidateWindow(g_menu.window);
  g_menu.top = t;
}

// Scrolls as little as needed: an item below the view becomes the last visible row, and one above
// it becomes the first.
void Reveal(int32_t item) {
  if (item < g_menu.top) ScrollTo(item);
  if (item >= g_menu.top + g_menu.rows) ScrollTo(item - g_menu.rows + 1);
}

// A dimmed item cannot be highlighted; asking for one clears the highlight instead.
void SetHot(int32_t item) {
  if (item != 0 && !Enabled(item)) item = 0;
  if (item == g_menu.hot) return;
  g_menu.hot = item;
  UiInvalidateWindow(g_menu.window);
}

// The next enabled item from `from` in steps of `step`; `from` itself when none.
int32_t NextEnabled(int32_t from, int32_t step) {
  // Starting one step past `from` lets Home and End pass 0 or count + 1 and search the whole list.
  for (int32_t i = from + step; i >= 1 && i <= g_menu.count; i += step)
    if (Enabled(i)) return i;
  return from;
}

void Close(int32_t chosen) {
  g_menu.chosen = chosen;
  UiQuitAppModalLoopForWindow(g_menu.window);
}

// Items out of range or dimmed, including the 0 that ItemAt gives outside the rows, leave the menu
// open.
void Choose(int32_t item) {
  if (item >= 1 && item <= g_menu.count && Enabled(item)) Close(item);
}

// The x where item rows end: one pixel inside the right border, less the scroll strip when there
// is one.
int32_t ListRight() { return g_menu.window->canvas.width - 1 - (g_menu.scrolls ? kScrollWidth : 0); }

// The item under a menu point; 0 outside the rows.
int32_t ItemAt(UiPoint p) {
  if (p.x < 1 || p.x >= ListRight() || p.y < kPad) return 0;
  // Rows begin below kPad. For example, y = 40 gives row (40 - 4) / 18 = 2, which is item top + 2.
  const int32_t row = int32_t(p.y - kPad) / kRowHeight;
  if (row >= g_menu.rows) return 0;
  const int32_t item = g_menu.top + row;
  return item <= g_menu.count ? item : 0;
}

// Extends the search when new text comes within kTypeAheadMs of the last, and otherwise starts
// afresh. It then highlights and reveals the first enabled item whose text begins with the search,
// ignoring case. When nothing matches, the highlight stays as it was.
void TypeAhead(const char* text) {
  const double now = UiNow();
  size_t n = now - g_menu.typedAt <= kTypeAheadMs ? std::strlen(g_menu.typed) : 0;
  // Stops at 31 characters so that the terminator always fits.
  for (const char* s = text; *s && n + 1 < sizeof g_menu.typed; ++s) g_menu.typed[n++] = *s;
  g_menu.typed[n] = 0;
  g_menu.typedAt = now;
  for (int32_t i = 1; i <= g_menu.count; ++i) {
    const char* item = UiPopupItemText(g_menu.popup, i);
    bool match = Enabled(i);
    for (size_t k = 0; match && k < n; ++k)
      match = item[k] && std::tolower(uint8_t(item[k])) == std::tolower(uint8_t(g_menu.typed[k]));
    if (match) {
      SetHot(i);
      Reveal(i);
      return;
    }
  }
}

void Key(int32_t key) {
  // With nothing highlighted, Down starts from 0 and Up from count + 1, so the first press lands
  // on the first or the last enabled item.
  const int32_t from = g_menu.hot ? g_menu.hot : (key == kUiKeyUp ? g_menu.count + 1 : 0);
  int32_t to = g_menu.hot;
  switch (key) {
    case kUiKeyEscape:
      return Close(0);
    case kUiKeyReturn:
      return Choose(g_menu.hot);
    case kUiKeyDown:
    case kUiKeyUp:
      to = NextEnabled(from, key == kUiKeyDown ? 1 : -1);
      break;
    case kUiKeyHome:
      to = NextEnabled(0, 1);
      break;
    case kUiKeyEnd:
      to = NextEnabled(g_menu.count + 1, -1);
      break;
    case kUiKeyPageDown:
    case kUiKeyPageUp: {
      const int32_t step = key == kUiKeyPageDown ? 1 : -1;
      // Moves one row less than a page so that the old row stays in view. For example, from item 5
      // with 10 rows, Page Down aims at 14, clamped to 1..count.
      const int32_t target = std::clamp(from + step * (g_menu.rows - 1), 1, g_menu.count);
      // When the target is dimmed, the search goes on in the same direction. When nothing enabled
      // lies beyond it, it turns back the other way.
      to = Enabled(target) ? target : NextEnabled(target, step);
      if (!Enabled(to)) to = NextEnabled(target, -step);
      break;
    }
    default:
      return;
  }
  // `to` can still be an out-of-range starting point, such as count + 1 when Up finds nothing, so
  // it is checked before use.
  if (to >= 1 && to <= g_menu.count && Enabled(to)) {
    SetHot(to);
    Reveal(to);
  }
}

void Press(UiPoint p) {
  // Clicks on the scroll strip only scroll, by one row less than a page; they never choose an
  // item.
  if (g_menu.scrolls && p.x >= ListRight()) {
    // The strip: above the middle a page up, below it a page down.
    const bool up = p.y < float(g_menu.window->canvas.height) / 2;
    ScrollTo(g_menu.top + (up ? -1 : 1) * (g_menu.rows - 1));
    return;
  }
  Choose(ItemAt(p));
}

void Paint(UiWindow* w, UiCanvas* cv) {
  if (w != g_menu.window) return;
  // Rect takes top, left, bottom, right, which is why height comes before width.
  const int16_t width = S16(cv->width), height = S16(cv->height);
  UiFillRect(cv, Rect{0, 0, height, width}, kMenuFace);
  const int32_t right = ListRight();
  for (int32_t row = 0; row < g_menu.rows; ++row) {
    const int32_t item = g_menu.top + row;
    if (item > g_menu.count) break;
    const int32_t top = kPad + row * kRowHeight;
    const Rect r{S16(top), 1, S16(top + kRowHeight), S16(right)};
    const bool hot = item == g_menu.hot;
    if (hot) UiFillRect(cv, r, kHot);
    const UiColor ink = hot ? kUiWhite : (Enabled(item) ? kUiBlack : kDim);
    // Centres the text line in the row and puts the baseline one ascent below the line's top.
    const int32_t baseline = top + (kRowHeight - UiTextLineHeight()) / 2 + UiTextAscent();
    if (item == g_menu.popup->value) {
      // The current item's mark: a tick in the left column.
      const int32_t x = 5, y = top + kRowHeight / 2;
      UiDrawLine(cv, x, y, x + 3, y + 3, ink, 2);
      UiDrawLine(cv, x + 3, y + 3, x + 9, y - 4, ink, 2);
    }
    // The clip keeps long item text inside its row and short of the scroll strip.
    UiPushClip(cv, r);
    UiDrawText(cv, kMarkWidth, baseline, UiPopupItemText(g_menu.popup, item), ink);
    UiPopClip(cv);
  }
  if (g_menu.scrolls) {
    const Rect strip{1, S16(right), S16(height - 1), S16(width - 1)};
    UiFillRect(cv, strip, kStrip);
    const int32_t span = height - 2;
    // The thumb's position and size follow the first visible item and the rows shown. For example,
    // span 200, 50 items, top 11 and 10 rows give a thumb starting at 1 + 200*10/50 = 41 and 40
    // pixels tall. int64_t keeps the products from overflowing.
    const int32_t thumbTop = 1 + int32_t(int64_t(span) * (g_menu.top - 1) / g_menu.count);
    const int32_t thumbHeight = std::max<int32_t>(8, int32_t(int64_t(span) * g_menu.rows / g_menu.count));
    UiFillRect(cv, Rect{S16(thumbTop), S16(right + 2), S16(std::min(thumbTop + thumbHeight, height - 1)), S16(width - 3)},
               kThumb);
  }
  // The border is stroked last, over the rows and the strip.
  UiStrokeRect(cv, Rect{0, 0, height, width}, kMenuEdge, 1);
}

}  // namespace

namespace {
// Rejects bounds no more than two rows high or wide, so a zero or degenerate rectangle never
// becomes the screen.
bool RoomyEnough(const Rect& r) { return r.bottom - r.top > 2 * kRowHeight && r.right - r.left > 2 * kRowHeight; }
}  // namespace

void UiSetScreenBounds(const Rect& bounds) {
  if (RoomyEnough(bounds)) g_screen = bounds;
}

Rect UiScreenBounds(const UiWindow* window) {
  // The display's own answer, asked each time: the window may have gone to
  // another screen, or the screen changed size, since the last menu.
  const UiFrontEnd* fe = UiGetFrontEnd();
  Rect usable{};
  // The front end's answer is used only when it has a screenBounds callback, that callback
  // succeeds, and the result is roomy enough.
  if (fe && fe->screenBounds && fe->screenBounds(fe->self, window, &usable) && RoomyEnough(usable)) return usable;
  return g_screen;
}

UiStatus UiSetPopupItemEnabled(UiControl* c, int32_t item, bool enabled) {
  // Fails when the control keeps no dimmed array or when the item is outside 1..popupCount.
  if (!c || !c->popupDimmed || item < 1 || item > c->popupCount) return kUiParamErr;
  c->popupDimmed[item - 1] = enabled ? 0 : 1;
  return kUiNoErr;
}

bool UiPopupItemEnabled(const UiControl* c, int32_t item) {
  if (!c || item < 1 || item > c->popupCount) return false;
  // Without a dimmed array, every listed item counts as enabled.
  return !c->popupDimmed || c->popupDimmed[item - 1] == 0;
}

UiWindow* UiOpenMenuWindow() { return g_menu.window; }

int32_t UiMenuHighlightedItem() { return g_menu.window ? g_menu.hot : 0; }
int32_t UiMenuFirstVisibleItem() { return g_menu.window ? g_menu.top : 0; }

// Scrolls first so that the returned point lies within the visible rows. The point is just right
// of the mark column, at the middle of the row.
bool UiMenuItemPoint(int32_t item, UiPoint* where) {
  if (!g_menu.window || item < 1 || item > g_menu.count) return false;
  Reveal(item);
  if (where) *where = UiPoint{float(kMarkWidth + 10), float(kPad + (item - g_menu.top) * kRowHeight + kRowHeight / 2)};
  return true;
}

int32_t UiTrackPopupMenu(UiControl* popup) {
  // Returns 0 without opening anything when a menu is already open or the popup has no window or
  // no items.
  if (!popup || !popup->window || popup->popupCount < 1 || g_menu.window) return 0;
  UiWindow* owner = popup->window;
  const int32_t count = popup->popupCount;
  int32_t textWidth = 0;
  for (int32_t i = 1; i <= count; ++i) textWidth = std::max(textWidth, UiTextWidth(UiPopupItemText(popup, i)));
  const Rect screen = UiScreenBounds(owner);
  const int32_t current = std::clamp(popup->value, 1, count);
  // The current item's row lies over the popup, as far as the screen lets it.
  const int32_t popupTop = owner->bounds.top + popup->bounds.top + (popup->bounds.bottom - popup->bounds.top - kRowHeight) / 2;
  const int32_t screenTop = screen.top + kScreenMargin, screenBottom = screen.bottom - kScreenMargin;
  // The rows that fit between the screen margins, at least 1 and never more than the count.
  const int32_t most = std::clamp((screenBottom - screenTop - 2 * kPad) / kRowHeight, 1, count);
  int32_t rows = most, first = 1, top = 0;
  // A list longer than the screen opens as desktop menus do: the current
  // item over the popup, under the pointer, and only the rows that fit
  // between it and the screen's edges, the others scrolled into them. Where
  // that leaves too few rows (a popup at the screen's edge) the menu takes
  // the screen's height instead.
  const int32_t spaceAbove = popupTop - kPad - screenTop, spaceBelow = screenBottom - kPad - popupTop - kRowHeight;
  // False when the popup's own row, with padding, does not fit between the screen edges.
  const bool roomy = spaceAbove >= 0 && spaceBelow >= 0;
  const int32_t above = roomy ? std::min(current - 1, spaceAbove / kRowHeight) : 0;
  const int32_t below = roomy ? std::min(count - current, spaceBelow / kRowHeight) : 0;
  // The popup-centred layout is used only for a list that must scroll and only if it shows at
  // least min(most, 8) rows. For example, with most 40 and count 100, 3 rows above and 2 below
  // make 6 < 8, so the menu takes the full height.
  if (most < count && roomy && above + 1 + below >= std::min(most, kLeastRows)) {
    rows = above + 1 + below;
    first = current - above;
    top = popupTop - kPad - above * kRowHeight;
  } else {
    // The full-height menu scrolls so that the current item sits as near the popup as the space
    // above allows.
    if (most < count) first = std::clamp(current - std::max(0, spaceAbove) / kRowHeight, 1, count - most + 1);
    top = popupTop - kPad - (current - first) * kRowHeight;
    // Keeps the window between the top margin and the lowest top at which `most` rows still fit.
    top = std::clamp(top, screenTop, std::max(screenTop, screenBottom - (2 * kPad + most * kRowHeight)));
  }
  const bool scrolls = rows < count;
  const int32_t width = std::max<int32_t>(popup->bounds.right - popup->bounds.left,
                                          kMarkWidth + textWidth + 14 + (scrolls ? kScrollWidth : 0));
  const int32_t height = 2 * kPad + rows * kRowHeight;
  int32_t left = owner->bounds.left + popup->bounds.left;
  // Shifted left when it would cross the screen's right edge, but never past its left edge.
  left = std::clamp(left, int32_t(screen.left), std::max<int32_t>(screen.left, screen.right - width));

  const UiWindowDefinition def{kUiMenuWindowName, "", int16_t(width), int16_t(height), kUiWindowClassMenu, 0, nullptr, 0};
  UiWindow* w = UiCreateWindow(&def);
  // A window that cannot be created means no choice: 0.
  if (!w) return 0;
  w->paint = Paint;
  UiSetWindowBounds(w, Rect{S16(top), S16(left), S16(top + height), S16(left + width)});
  g_menu = MenuState{w, popup, count, rows, first, 0, 0, scrolls, {}, -1e300};
  SetHot(current);
  // The popup stays highlighted while its menu is up.
  UiHiliteControl(popup, 1);
  UiShowWindow(w);
  UiSelectWindow(w);
  // Blocks until Close ends the loop; meanwhile, input reaches the menu through UiMenuTakesInput.
  UiRunAppModalLoopForWindow(w);
  const int32_t chosen = g_menu.chosen;
  // Clearing g_menu before the window goes makes the queries report no menu and lets another menu
  // open.
  g_menu = MenuState{};
  UiHideWindow(w);
  UiDisposeWindow(w);
  UiHiliteControl(popup, 0);
  return chosen;
}

// While a menu is open, it takes every listed input type so that nothing reaches the windows
// beneath. It returns false when no menu is open and for other input types.
bool UiMenuTakesInput(const UiInput& in) {
  UiWindow* menu = g_menu.window;
  if (!menu) return false;
  UiWindow* w = in.window ? UiWindowFromRef(in.window) : UiFrontWindow();
  UiPoint p = in.where;
  if (w && w != menu) {
    // Points of another window, in the menu's coordinates.
    p.x += float(w->bounds.left - menu->bounds.left);
    p.y += float(w->bounds.top - menu->bounds.top);
  }
  // Whether the point, now in menu coordinates, lies on the menu's canvas.
  const bool inside = p.x >= 0 && p.y >= 0 && p.x < menu->canvas.width && p.y < menu->canvas.height;
  switch (in.type) {
    case kUiInputMouseDown:
      UiNoteMouse(menu, p, true, in.modifiers);
      if (inside)
        Press(p);
      else
        Close(0);  // a click elsewhere closes the menu and goes no further
      return true;
    case kUiInputMouseUp:
      UiNoteMouse(menu, p, false, in.modifiers);
      return true;
    case kUiInputMouseMove:
      UiNoteMouse(menu, p, UiStillDown(), in.modifiers);
      // Hovering highlights the row under the pointer; points off the rows keep the current
      // highlight.
      if (inside && ItemAt(p)) SetHot(ItemAt(p));
      return true;
    case kUiInputWheel:
      // Each wheel unit scrolls three rows, clamped by ScrollTo.
      ScrollTo(g_menu.top + 3 * in.wheel);
      return true;
    case kUiInputKey:
      Key(in.key);
      return true;
    case kUiInputText:
      TypeAhead(in.text);
      return true;
    // Drops and resizes are swallowed while the menu is open.
    case kUiInputDropFile:
    case kUiInputResize:
      return true;
    default:
      return false;
  }
}
