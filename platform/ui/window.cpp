/*
 * Keeps a pool of up to sixteen windows, each with a flat array of controls whose slot 0 is the
 * root, and does the bookkeeping for them: creation from a definition, disposal, front-to-back
 * order, placement, drawing and control lookup. Every public entry first passes its pointer
 * through UiWindowFromRef, so a pointer not in the pool is ignored. Controls are drawn in array
 * order and hit-tested in reverse, so later items lie on top. Controls with a view class get
 * events (draw, value changed, activate, data) through their target; other controls are drawn and
 * handled here directly. Properties and popup items are per-control storage that callers set and
 * read back.
 */
#include "platform/ui/window.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/memory.h"
#include "platform/ui/drag.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/view_class.h"

namespace {

// The fixed pool size: a seventeenth live window cannot be created.
constexpr int kWindowPool = 16;
// Null entries are free slots; a window's pointer stays here from creation until disposal.
UiWindow* g_windows[kWindowPool];
// Only ever increases; each show or select takes the next value, so a higher frontOrder means
// nearer the front.
int32_t g_frontCounter = 0;
// The window being drawn; UiDrawWindow sets it for the length of one draw and then restores the
// previous one.
UiWindow* g_port = nullptr;

constexpr UiColor kWindowBackground{232, 232, 232, 255};

bool ContainsFully(const UiControl* c, UiPoint p) { return UiPointInRect(p, c->bounds); }

}  // namespace

UiWindow* UiGetPort() { return g_port; }
void UiSetPort(UiWindow* window) { g_port = window; }

UiWindow* UiCreateWindow(const UiWindowDefinition* def) {
  // The root takes slot 0, so a definition may hold at most kUiMaxControls - 1 items.
  if (!def || def->width < 1 || def->height < 1 || def->itemCount + 1 > kUiMaxControls) return nullptr;
  int slot = -1;
  // Takes the lowest free slot: once slot is set, later free slots leave it unchanged.
  for (int i = 0; i < kWindowPool; ++i)
    if (!g_windows[i]) slot = slot < 0 ? i : slot;
  if (slot < 0) return nullptr;
  auto* w = static_cast<UiWindow*>(NewPtrClear(sizeof(UiWindow)));
  if (!w) return nullptr;
  // Room is allocated for the whole maximum, so controlCount can grow without reallocation.
  w->controls = static_cast<UiControl*>(NewPtrClear(int64_t(sizeof(UiControl)) * kUiMaxControls));
  // On failure both blocks are freed and the pool slot is never taken, so nothing leaks and
  // nothing is half-registered.
  if (!w->controls || !UiCanvasCreate(&w->canvas, def->width, def->height, kWindowBackground)) {
    DisposePtr(w->controls);
    DisposePtr(w);
    return nullptr;
  }
  w->signature = kUiWindowSignature;
  std::snprintf(w->name, sizeof w->name, "%s", def->name ? def->name : "");
  std::snprintf(w->title, sizeof w->title, "%s", def->title ? def->title : "");
  // Rect is top, left, bottom, right; every new window starts at (40, 40) and UiShowWindow may
  // later centre it.
  w->bounds = Rect{40, 40, int16_t(40 + def->height), int16_t(40 + def->width)};
  w->windowClass = def->windowClass;
  w->attributes = def->attributes;
  // The creation size is also kept as the smallest size.
  w->minWidth = def->width;
  w->minHeight = def->height;
  w->target.parent = UiApplicationTarget();
  w->target.defaultProc = UiStandardWindowHandler;
  w->target.defaultData = w;
  g_windows[slot] = w;

  UiControl* root = &w->controls[0];
  root->kind = kUiKindRoot;
  // The root covers the whole canvas, in window coordinates.
  root->bounds = Rect{0, 0, def->height, def->width};
  root->visible = root->active = root->enabled = true;
  root->window = w;
  root->target.parent = &w->target;
  w->controlCount = 1;
  for (int32_t i = 0; i < def->itemCount; ++i) {
    const UiItemDefinition& d = def->items[i];
    UiControl* c = &w->controls[w->controlCount++];
    c->id = UiControlID{d.signature, d.id};
    c->kind = d.kind;
    c->command = d.command;
    c->bounds = d.bounds;
    c->min = d.min;
    c->max = d.max;
    // The clamp works whichever of min and max is larger: min 10, max 0, value 20 gives 10.
    c->value = std::clamp(d.value, std::min(d.min, d.max), std::max(d.min, d.max));
    std::snprintf(c->title, sizeof c->title, "%s", d.title ? d.title : "");
    // The insertion point starts at the end of the title, with an empty selection.
    c->caret = c->anchor = int16_t(std::strlen(c->title));
    c->visible = c->active = c->enabled = true;
    c->window = w;
    c->parent = root;
    // Only groups defined before this item can be found, and the last one matching both id and
    // signature wins; with none, the root stays the parent.
    if (d.parentId != 0)
      for (int32_t k = 1; k < w->controlCount - 1; ++k)
        if (w->controls[k].kind == kUiKindGroup && w->controls[k].id.id == d.parentId &&
            w->controls[k].id.signature == d.signature)
          c->parent = &w->controls[k];
    c->target.parent = &w->target;
    c->target.defaultProc = UiStandardControlHandler;
    c->target.defaultData = c;
    // If several items carry the same command, the last one becomes the default or cancel button.
    if (d.command == kUiCommandOK) w->defaultButton = c;
    if (d.command == kUiCommandCancel) w->cancelButton = c;
  }
  // Custom views are made once every item exists, so a view may look others up.
  for (int32_t i = 0; i < def->itemCount; ++i)
    if (def->items[i].kind == kUiKindCustom && def->items[i].classID) {
      // Item i sits at control i + 1 because the root holds slot 0.
      UiControl* c = &w->controls[i + 1];
      UiConstructView(c, UiFindViewClass(def->items[i].classID));
    }
  // The first UiDrawWindow call will paint it.
  w->needsDraw = true;
  return w;
}

void UiDisposeWindow(UiWindow* w) {
  w = UiWindowFromRef(w);
  if (!w) return;
  // Others are told before anything is torn down, while the window and its controls are still
  // whole.
  UiWindowWillGo(w);
  UiRemoveWindowDragHandlers(w);
  // Controls are torn down in reverse, root last, so a view's destructor can still reach the
  // controls made before it.
  for (int32_t i = w->controlCount - 1; i >= 0; --i) {
    UiControl* c = &w->controls[i];
    UiDestructView(c);
    UiRemoveAllHandlers(&c->target);
    DisposePtr(c->popupItems);
    DisposePtr(c->popupDimmed);
  }
  UiRemoveAllHandlers(&w->target);
  if (g_port == w) g_port = nullptr;
  // A window opened over this one now stands over what this one stood over.
  for (UiWindow* other : g_windows)
    if (other && other->owner == w) other->owner = w->owner;
  for (UiWindow*& slot : g_windows)
    if (slot == w) slot = nullptr;
  UiCanvasDispose(&w->canvas);
  DisposePtr(w->controls);
  // The signature is cleared before the memory is freed.
  w->signature = 0;
  DisposePtr(w);
}

// Matches by pointer against the pool only, so a disposed or foreign pointer yields null instead
// of being dereferenced.
UiWindow* UiWindowFromRef(void* ref) {
  if (!ref) return nullptr;
  for (UiWindow* w : g_windows)
    if (w == ref) return w;
  return nullptr;
}

int32_t UiLiveWindowCount() {
  int32_t n = 0;
  for (UiWindow* w : g_windows) n += w != nullptr;
  return n;
}

// Back to front by frontOrder, hidden windows included; a window never shown has order 0 and sorts
// first.
UiWindow* UiWindowAt(int32_t index) {
  UiWindow* sorted[kWindowPool];
  int32_t n = 0;
  for (UiWindow* w : g_windows)
    if (w) sorted[n++] = w;
  std::sort(sorted, sorted + n, [](UiWindow* a, UiWindow* b) { return a->frontOrder < b->frontOrder; });
  return index >= 0 && index < n ? sorted[index] : nullptr;
}

// Only visible windows count; the one with the highest frontOrder wins, and with none visible the
// result is null.
UiWindow* UiFrontWindow() {
  UiWindow* front = nullptr;
  for (UiWindow* w : g_windows)
    if (w && w->visible && (!front || w->frontOrder > front->frontOrder)) front = w;
  return front;
}

void UiShowWindow(UiWindow* w) {
  if (!(w = UiWindowFromRef(w))) return;
  // The owner is fixed on the first show only: the sheet's parent, otherwise the window then in
  // front, unless that is this window.
  if (!w->shownBefore) {
    w->shownBefore = true;
    UiWindow* front = UiFrontWindow();
    w->owner = w->sheetParent ? w->sheetParent : front != w ? front : nullptr;
  }
  if (!w->placed) {
    // A window that no one placed opens centred on the window in front of
    // it, its parent: an alert, the colour picker, a chooser, the progress.
    if (UiWindow* parent = UiFrontWindow(); parent && parent != w) {
      const Rect& p = parent->bounds;
      const int32_t width = w->bounds.right - w->bounds.left, height = w->bounds.bottom - w->bounds.top;
      // With the parent's left at 100, its right at 500 and a width of 200, left is 100 + (400 -
      // 200) / 2 = 200; top is worked out the same way.
      const int32_t left = p.left + (p.right - p.left - width) / 2, top = p.top + (p.bottom - p.top - height) / 2;
      w->bounds = Rect{int16_t(top), int16_t(left), int16_t(top + height), int16_t(left + width)};
    }
    w->placed = true;
  }
  w->visible = true;
  w->needsDraw = true;
  // A window that is shown again keeps its old place in the order; only UiSelectWindow brings it
  // forward.
  if (w->frontOrder == 0) w->frontOrder = ++g_frontCounter;
  UiFrontEndWindowChanged(w);
}

void UiHideWindow(UiWindow* w) {
  if (!(w = UiWindowFromRef(w))) return;
  w->visible = false;
  UiFrontEndWindowChanged(w);
}

void UiSelectWindow(UiWindow* w) {
  if (!(w = UiWindowFromRef(w))) return;
  w->frontOrder = ++g_frontCounter;
  UiFrontEndWindowChanged(w);
}

void UiShowSheetWindow(UiWindow* sheet, UiWindow* parent) {
  if (!(sheet = UiWindowFromRef(sheet))) return;
  // A parent not in the pool leaves the sheet unplaced, so UiShowWindow centres it on the front
  // window instead.
  sheet->sheetParent = UiWindowFromRef(parent);
  if (sheet->sheetParent) {
    // A sheet hangs from the top of its parent, centred.
    const Rect& p = sheet->sheetParent->bounds;
    // The sheet's size comes from its canvas, not from its bounds.
    const int16_t w = int16_t(sheet->canvas.width), h = int16_t(sheet->canvas.height);
    const int16_t left = int16_t(p.left + (p.right - p.left - w) / 2);
    // 22 pixels below the parent's top; a parent from 0 to 600 and a 400-wide sheet gives left
    // 100.
    sheet->bounds = Rect{int16_t(p.top + 22), left, int16_t(p.top + 22 + h), int16_t(left + w)};
    sheet->placed = true;
  }
  UiShowWindow(sheet);
  // Selecting after showing puts the sheet in front even if it had been shown before.
  UiSelectWindow(sheet);
}

void UiInvalidateWindow(UiWindow* w) {
  if ((w = UiWindowFromRef(w))) w->needsDraw = true;
}

void UiSetWindowBounds(UiWindow* w, const Rect& bounds) {
  if (!(w = UiWindowFromRef(w))) return;
  const Rect previous = w->bounds;
  const int32_t width = bounds.right - bounds.left, height = bounds.bottom - bounds.top;
  // The canvas is rebuilt only when the size changes; a plain move keeps its pixels.
  if (width != w->canvas.width || height != w->canvas.height) {
    UiCanvas fresh;
    // If the new canvas cannot be made, the call returns before anything has changed, bounds
    // included.
    if (!UiCanvasCreate(&fresh, width, height, kWindowBackground)) return;
    UiCanvasDispose(&w->canvas);
    w->canvas = fresh;
    // The root keeps matching the canvas.
    w->controls[0].bounds = Rect{0, 0, int16_t(height), int16_t(width)};
  }
  w->bounds = bounds;
  w->placed = true;
  w->needsDraw = true;
  UiEvent e;
  UiInitEvent(&e, kUiClassWindow, kUiWindowBoundsChanged);
  UiSetEventParameter(&e, kUiParamPreviousBounds, kUiTypeRect, sizeof previous, &previous);
  UiSetEventParameter(&e, kUiParamCurrentBounds, kUiTypeRect, sizeof bounds, &bounds);
  // The event carries the old and new bounds; it goes to handlers before the front end hears of
  // the change.
  UiSendEventToTarget(&e, &w->target);
  UiFrontEndWindowChanged(w);
}

void UiDrawWindow(UiWindow* w) {
  if (!(w = UiWindowFromRef(w))) return;
  UiWindow* savedPort = g_port;
  // Code run during the draw (view handlers, the paint callback) sees this window as the current
  // port.
  g_port = w;
  UiCanvas* cv = &w->canvas;
  // The clip stack is reset so that no clip left from an earlier draw applies.
  cv->clipCount = 0;
  UiFillRect(cv, Rect{0, 0, int16_t(cv->height), int16_t(cv->width)}, kWindowBackground);
  // The root is skipped; index order means later items paint over earlier ones, the same order
  // UiControlAt walks in reverse.
  for (int32_t i = 1; i < w->controlCount; ++i) {
    UiControl* c = &w->controls[i];
    if (!UiIsControlVisible(c)) continue;
    // Each control is clipped to its own bounds, so it cannot paint outside them.
    UiPushClip(cv, c->bounds);
    if (c->viewClass) {
      UiEvent e;
      UiInitEvent(&e, kUiClassControl, kUiControlDraw);
      // The parameter holds the address of the canvas pointer, so the handler reads back a
      // UiCanvas*.
      UiSetEventParameter(&e, kUiParamContext, kUiTypePointer, sizeof cv, &cv);
      UiSendEventToTarget(&e, &c->target);
    } else {
      UiDrawStandardControl(cv, c);
    }
    UiPopClip(cv);
  }
  // The window's paint callback draws last, over all its controls.
  if (w->paint) w->paint(w, cv);
  w->needsDraw = false;
  g_port = savedPort;
}

UiControl* UiRootControl(UiWindow* w) {
  w = UiWindowFromRef(w);
  return w ? &w->controls[0] : nullptr;
}

UiStatus UiGetControlByID(UiWindow* w, UiControlID id, UiControl** out) {
  // The output is cleared even when the call fails, so a caller never sees a stale control.
  if (out) *out = nullptr;
  if (!(w = UiWindowFromRef(w)) || !out) return kUiParamErr;
  // Starts at 1, so the root cannot be found by id; the first match wins.
  for (int32_t i = 1; i < w->controlCount; ++i)
    if (w->controls[i].id.signature == id.signature && w->controls[i].id.id == id.id) {
      *out = &w->controls[i];
      return kUiNoErr;
    }
  return kUiNotFound;
}

UiWindow* UiControlOwner(const UiControl* c) { return c ? c->window : nullptr; }

bool UiIsControlVisible(const UiControl* c) {
  // A control is hidden when it or any group above it is hidden; the walk ends at the root, whose
  // parent is null.
  for (; c; c = c->parent)
    if (!c->visible) return false;
  return true;
}

UiControl* UiControlAt(UiWindow* w, UiPoint where) {
  if (!(w = UiWindowFromRef(w))) return nullptr;
  // Later items lie on top of earlier ones; groups only hold their items.
  for (int32_t i = w->controlCount - 1; i >= 1; --i) {
    UiControl* c = &w->controls[i];
    // Groups are passed over so that the items inside them are hit instead.
    if (c->kind == kUiKindGroup || !UiIsControlVisible(c) || !ContainsFully(c, where)) continue;
    return c;
  }
  // A point over no control hits the root.
  return &w->controls[0];
}

void UiInvalidateControl(UiControl* c) {
  if (c && c->window) c->window->needsDraw = true;
}

void UiSetControlValue(UiControl* c, int32_t value) {
  if (!c) return;
  // A value that clamps to the current one causes no redraw and no event.
  const int32_t v = std::clamp(value, std::min(c->min, c->max), std::max(c->min, c->max));
  if (v == c->value) return;
  c->value = v;
  UiInvalidateControl(c);
  if (c->viewClass) {
    UiEvent e;
    UiInitEvent(&e, kUiClassControl, kUiControlValueFieldChanged);
    UiSendEventToTarget(&e, &c->target);
  }
}

void UiSetControlMinimum(UiControl* c, int32_t min) {
  if (!c) return;
  c->min = min;
  // The current value is clamped again, so it stays inside the new range.
  UiSetControlValue(c, c->value);
}

void UiSetControlMaximum(UiControl* c, int32_t max) {
  if (!c) return;
  c->max = max;
  UiSetControlValue(c, c->value);
}

void UiSetControlTitle(UiControl* c, const char* title) {
  if (!c) return;
  // The title is cut to the size of its buffer, and the caret and anchor are reset to its end.
  std::snprintf(c->title, sizeof c->title, "%s", title ? title : "");
  c->caret = c->anchor = int16_t(std::strlen(c->title));
  UiInvalidateControl(c);
}

void UiSetControlVisibility(UiControl* c, bool visible) {
  if (!c || c->visible == visible) return;
  c->visible = visible;
  UiInvalidateControl(c);
}

void UiActivateControl(UiControl* c, bool active) {
  if (!c || c->active == active) return;
  c->active = active;
  UiInvalidateControl(c);
  if (c->viewClass) {
    UiEvent e;
    UiInitEvent(&e, kUiClassControl, active ? kUiControlActivate : kUiControlDeactivate);
    UiSendEventToTarget(&e, &c->target);
  }
}

void UiHiliteControl(UiControl* c, int16_t part) {
  if (!c || c->hilite == part) return;
  c->hilite = part;
  UiInvalidateControl(c);
}

void UiSetControlBounds(UiControl* c, const Rect& bounds) {
  if (!c) return;
  c->bounds = bounds;
  UiInvalidateControl(c);
}

void UiSetKeyboardFocus(UiWindow* w, UiControl* c) {
  if (!(w = UiWindowFromRef(w))) return;
  // Setting the focus that is already held does nothing: no event is sent and no text is selected
  // again.
  if (w->focus != c) {
    UiControl* left = w->focus;
    w->focus = c;
    w->needsDraw = true;
    // The field left behind hears of it (part 0: no part has the focus), so
    // that it can show what its text stands for once no one types into it.
    if (left) {
      UiEvent e;
      UiInitEvent(&e, kUiClassControl, kUiControlSetFocusPart);
      const int16_t none = 0;
      UiSetEventParameter(&e, kUiParamPart, kUiTypeInt16, sizeof none, &none);
      UiSetEventParameter(&e, kUiParamControlRef, kUiTypeControlRef, sizeof left, &left);
      UiSendEventToTarget(&e, &left->target);
    }
    // A field that takes the focus (its window opening, Tab, a chooser
    // proposing a name) has its whole text selected, so the first key typed
    // replaces it; a click inside then places the insertion point itself.
    if (c && c->kind == kUiKindEditText) {
      // Anchor 0 and caret at the end select the whole title.
      c->anchor = 0;
      c->caret = int16_t(std::strlen(c->title));
    }
  }
}

UiStatus UiSetControlProperty(UiControl* c, FourCC creator, FourCC tag, uint32_t size, const void* data) {
  if (!c || size > kUiPropertyBytes || (size && !data)) return kUiParamErr;
  UiProperty* slot = nullptr;
  for (UiProperty& p : c->properties)
    if ((p.creator == creator && p.tag == tag) || (!slot && p.creator == 0 && p.tag == 0)) slot = &p;
  for (UiProperty& p : c->properties)
    if (p.creator == creator && p.tag == tag) slot = &p;
  // A full array with no match gives kUiNoMemory.
  if (!slot) return kUiNoMemory;
  slot->creator = creator;
  slot->tag = tag;
  slot->size = size;
  if (size) std::memcpy(slot->data, data, size);
  return kUiNoErr;
}

UiStatus UiGetControlProperty(const UiControl* c, FourCC creator, FourCC tag, uint32_t size, void* data) {
  if (!c) return kUiParamErr;
  for (const UiProperty& p : c->properties)
    if (p.creator == creator && p.tag == tag) {
      // The size must equal the stored size exactly; a null data pointer only checks that the
      // property exists.
      if (p.size != size) return kUiBadDataSize;
      if (data && size) std::memcpy(data, p.data, size);
      return kUiNoErr;
    }
  return -5603;  // no such property
}

UiStatus UiRemoveControlProperty(UiControl* c, FourCC creator, FourCC tag) {
  if (!c) return kUiParamErr;
  for (UiProperty& p : c->properties)
    if (p.creator == creator && p.tag == tag) {
      // Zeroing the entry makes it free again for UiSetControlProperty.
      p = UiProperty{};
      return kUiNoErr;
    }
  return -5603;
}

UiStatus UiAppendPopupItem(UiControl* c, const char* text) {
  if (!c) return kUiParamErr;
  if (c->popupCount == c->popupCapacity) {
    // Capacity grows 0, 16, 32, 64 and so on.
    const int32_t capacity = std::max(16, c->popupCapacity * 2);
    auto* grown = static_cast<char(*)[kUiPopupItemBytes]>(NewPtrClear(int64_t(capacity) * kUiPopupItemBytes));
    auto* dimmed = static_cast<uint8_t*>(NewPtrClear(capacity));
    // Both arrays are made before the old ones are freed, so a failure leaves the popup as it was.
    if (!grown || !dimmed) {
      DisposePtr(grown);
      DisposePtr(dimmed);
      return kUiNoMemory;
    }
    if (c->popupItems) std::memcpy(grown, c->popupItems, size_t(c->popupCount) * kUiPopupItemBytes);
    if (c->popupDimmed) std::memcpy(dimmed, c->popupDimmed, size_t(c->popupCount));
    DisposePtr(c->popupItems);
    DisposePtr(c->popupDimmed);
    c->popupItems = grown;
    c->popupDimmed = dimmed;
    c->popupCapacity = capacity;
  }
  c->popupDimmed[c->popupCount] = 0;
  // Each item is cut to kUiPopupItemBytes and starts out not dimmed.
  std::snprintf(c->popupItems[c->popupCount++], kUiPopupItemBytes, "%s", text ? text : "");
  UiInvalidateControl(c);
  return kUiNoErr;
}

void UiClearPopupItems(UiControl* c) {
  // The storage is kept and reused by the next append.
  if (c) c->popupCount = 0;
}

const char* UiPopupItemText(const UiControl* c, int32_t item) {
  // Items are numbered from 1: item 1 is at index 0.
  if (!c || item < 1 || item > c->popupCount) return nullptr;
  return c->popupItems[item - 1];
}

UiStatus UiSetControlData(UiControl* c, int16_t part, FourCC tag, uint32_t size, const void* data) {
  if (!c) return kUiParamErr;
  if (c->viewClass) {
    UiEvent e;
    UiInitEvent(&e, kUiClassControl, kUiControlSetData);
    const void* ptr = data;
    const int16_t p = part;
    const int32_t s = int32_t(size);
    UiSetEventParameter(&e, kUiParamPart, kUiTypeInt16, sizeof p, &p);
    UiSetEventParameter(&e, MakeFourCC("cdtg"), MakeFourCC("enum"), sizeof tag, &tag);
    UiSetEventParameter(&e, MakeFourCC("cdbf"), kUiTypePointer, sizeof ptr, &ptr);
    UiSetEventParameter(&e, MakeFourCC("cdbs"), MakeFourCC("long"), sizeof s, &s);
    // The handler's status is returned as it is; it reads the part, tag, buffer and size from the
    // event's parameters.
    return UiSendEventToTarget(&e, &c->target);
  }
  // A bevel button's icon by resource number (the memory dots): kept as its
  // content so that a picture of the window tells the states apart.
  if (tag == MakeFourCC("ires") && size >= sizeof(int16_t) && data) {
    int16_t id = 0;
    std::memcpy(&id, data, sizeof id);
    // The resource number is kept as a FourCC holding its 16 bits, so -1 becomes 65535.
    c->contentIcon = FourCC(uint16_t(id));
    UiInvalidateControl(c);
    return kUiNoErr;
  }
  if (tag == MakeFourCC("cont") && size >= sizeof(FourCC) && data) {
    std::memcpy(&c->contentIcon, data, sizeof(FourCC));
    UiInvalidateControl(c);
    return kUiNoErr;
  }
  return -30582;  // no such data tag
}

UiStatus UiGetControlData(UiControl* c, int16_t part, FourCC tag, uint32_t size, void* data, uint32_t* outSize) {
  if (!c) return kUiParamErr;
  // Only controls with a view class supply data.
  if (!c->viewClass) return -30582;
  UiEvent e;
  UiInitEvent(&e, kUiClassControl, kUiControlGetData);
  void* ptr = data;
  const int16_t p = part;
  int32_t s = int32_t(size);
  UiSetEventParameter(&e, kUiParamPart, kUiTypeInt16, sizeof p, &p);
  UiSetEventParameter(&e, MakeFourCC("cdtg"), MakeFourCC("enum"), sizeof tag, &tag);
  UiSetEventParameter(&e, MakeFourCC("cdbf"), kUiTypePointer, sizeof ptr, &ptr);
  UiSetEventParameter(&e, MakeFourCC("cdbs"), MakeFourCC("long"), sizeof s, &s);
  const UiStatus st = UiSendEventToTarget(&e, &c->target);
  // The size is read back after the handler runs, so the handler can report how many bytes it has;
  // if it leaves the size alone, the size passed in comes back.
  UiGetEventParameter(&e, MakeFourCC("cdbs"), MakeFourCC("long"), sizeof s, &s);
  if (outSize) *outSize = uint32_t(s);
  return st;
}

