/*
 * Keeps the dialog's ring of memory dots in step with the per-invocation storage. Each dot has a
 * state and a persistent flag: state 1 is full, state 2 is full and current, and any other value
 * counts as empty. Every change to these is followed by a redraw that picks the dot's icon from
 * the pair. ClickOnMemoryDot routes a click to a save, load, forget or make-temporary path,
 * depending on whether the dot is full and which modifier keys are down. Save and load demote the
 * current dot first, so exactly one dot is current after either. A 0.1-second timer shows the
 * hovered dot's stored preview in the well, item 98, and thumbnailMemdot records which dot is
 * shown so the file is read again only when that changes.
 */
#include "dialog/memory_dots.h"

#include <cstdio>

#include "dialog/custom_hooks.h"
#include "dialog/dialog_controls.h"
#include "dialog/dialog_services.h"
#include "dialog/controls/memory_well.h"
#include "export/preset_preview.h"
#include "frame/globals.h"  // the dialog works on the whole invocation: its settings, storage and windows
#include "dialog/frame_services.h"
#include "platform/files.h"
#include "platform/picture.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "pyramid/pyramid_picture.h"

namespace {

// Signatures of the dialog's controls and of the views' properties.
constexpr FourCC kViewCreator = MakeFourCC("TrnK");
// The hover timer takes the control under the pointer for a possible dot only when its id carries
// this signature; any other control is ignored before the dot lookup.
constexpr FourCC kItemSig = MakeFourCC("TWPP");

// Gives null both for a null Globals and for one without storage, so a single test covers both
// cases.
InvocationStorage* S(const Globals* g) { return g ? g->storage : nullptr; }

// Redraws dot i from its current state and persistent flag. It dereferences the storage without a
// test, so callers pass a Globals and an index they have already checked.
void Redraw(Globals* g, void* window, int32_t i) {
  InvocationStorage* s = S(g);
  MakeMemoryDotItemLookDifferent(s->memdotItems[i], window, s->memdotStates[i], s->memdotPersistent[i]);
}

}  // namespace

// Returns the first dot in ring order whose state is neither 1 nor 2. Returns -1 when there is no
// storage or when every dot is full.
int32_t GetEmptyMemdot(const Globals* g) {
  const InvocationStorage* s = S(g);
  if (!s) return -1;
  for (int32_t i = 0; i < kMemoryDotCount; ++i)
    if (s->memdotStates[i] != 1 && s->memdotStates[i] != 2) return i;
  return -1;
}

// kept is written before the storage test, so a caller gets 0 in it even with no storage; it must
// not be null. Example: states {2, 1, 0, ...} with persistent {0, 1, ...} give 2 full and 1 kept.
int32_t CountFullMemdots(const Globals* g, int32_t* kept) {
  const InvocationStorage* s = S(g);
  *kept = 0;
  if (!s) return 0;
  int32_t full = 0;
  for (int32_t i = 0; i < kMemoryDotCount; ++i) {
    if (s->memdotStates[i] != 1 && s->memdotStates[i] != 2) continue;
    ++full;
    if (s->memdotPersistent[i]) ++*kept;
  }
  return full;
}

// Allows the page (returns false) as soon as two dots are full or any kept dot exists. Example:
// only the opening settings' temporary dot is full, giving 1 full and 0 kept, so the page is
// refused. Missing storage gives 0 and 0 and is refused too.
bool RefuseGalleryOfEmptyMemdots(const Globals* g) {
  int32_t kept = 0;
  // The dialog keeps the settings it opened with in a dot that is not kept.
  if (CountFullMemdots(g, &kept) > 1 || kept > 0) return false;
  const char* title = "No memory dot holds settings.";
  const char* how = "Click an empty dot to keep the current settings in it; the page shows one picture per dot.";
  // With no front end, or a non-interactive one, the message goes into the command's failure note
  // instead of an alert.
  const UiFrontEnd* person = UiGetFrontEnd();
  if (person && person->interactive)
    UiRunCautionAlert(title, how);
  else
    UiNoteCommandFailure("no memory dot holds settings, so the page of the dots was not written; store settings "
                         "in a dot first (a click on an empty dot keeps the current ones)");
  return true;
}

// Returns the first dot whose persistent flag is 0, whatever its state, so an empty dot can be
// returned. Returns -1 without storage or when every dot is kept.
int32_t GetNonpersistentMemdot(const Globals* g) {
  const InvocationStorage* s = S(g);
  if (!s) return -1;
  for (int32_t i = 0; i < kMemoryDotCount; ++i)
    if (s->memdotPersistent[i] == 0) return i;
  return -1;
}

// MemdotIndex gives a negative value for items that are not dots, and both out-parameters are then
// left untouched. Otherwise each is written only when non-null, and full treats state 2 as full,
// as the other scans do.
int32_t ItemIsAMemoryDot(const Globals* g, int16_t item, uint8_t* full, int32_t* index) {
  const int32_t i = MemdotIndex(g, item);
  if (i < 0) return 0;
  if (index) *index = i;
  if (full) *full = S(g)->memdotStates[i] == 1 || S(g)->memdotStates[i] == 2;
  return 1;
}

// Persistence chooses between two icons only for states 1 and 2; every other state shows the empty
// icon. Example: state 2 with persistent 0 gives kIconDotCurrentTemporary, 475.
int16_t MemdotIconID(int16_t state, int32_t persistent) {
  if (state == 1) return persistent ? kIconDotFullPersistent : kIconDotFullTemporary;
  if (state == 2) return persistent ? kIconDotCurrentPersistent : kIconDotCurrentTemporary;
  return kIconDotEmpty;
}

// The icon id is set as the control's 'ires' data at part 0, then the control is invalidated so
// the new icon gets drawn. An item the window lacks is skipped silently.
void MakeMemoryDotItemLookDifferent(int16_t item, void* window, int16_t state, int32_t persistent) {
  UiControl* c = GetVarezItem(window, item);
  if (!c) return;
  const int16_t id = MemdotIconID(state, persistent);
  UiSetControlData(c, 0, MakeFourCC("ires"), sizeof id, &id);
  UiInvalidateControl(c);
}

// Marks dot i full and kept without changing which dot is current. An out-of-range index or
// missing storage does nothing.
void AMemdotBecomesFullAndPersistentButNotCurrent(Globals* g, void* window, int32_t i) {
  if (!S(g) || i < 0 || i >= kMemoryDotCount) return;
  S(g)->memdotStates[i] = 1;
  S(g)->memdotPersistent[i] = 1;
  Redraw(g, window, i);
}

// Demotes every current dot (state 2) to plain full and redraws only the dots that changed. Save
// and load call this before making their own dot current.
void MakeNoMemoryDotCurrent(Globals* g, void* window) {
  if (!S(g)) return;
  for (int32_t i = 0; i < kMemoryDotCount; ++i)
    if (S(g)->memdotStates[i] == 2) {
      S(g)->memdotStates[i] = 1;
      Redraw(g, window, i);
    }
}

// Builds the preview before saving dot i, then demotes the old current dot before promoting i. The
// caller sets the persistent flag first, because the redraw here reads it.
void DoTotalMemoryDotSave(Globals* g, void* window, int32_t i) {
  if (!S(g) || i < 0 || i >= kMemoryDotCount) return;
  Build_preview(g);
  SaveToMemoryDot(g, i);
  MakeNoMemoryDotCurrent(g, window);
  S(g)->memdotStates[i] = 2;
  Redraw(g, window, i);
  S(g)->thumbnailMemdot = -1;  // so that the thumbnail is always read again
  LoadMemoryDotGraphicsIntoMemdotThumbnail(g, i, window);
  // Both trackers now name i, so hovering over this dot right after the save does not read its
  // file again.
  S(g)->hoverMemdot = S(g)->thumbnailMemdot = i;
}

// Names the settings after the dot, counting from one (index 0 gives "dot 1"), truncated to the
// name buffer. refresh may be null, and it is only ever set to 1 here, never cleared.
void DoTotalMemoryDotLoad(Globals* g, void* window, int32_t i, uint8_t* refresh) {
  TParameters* p = Params(g);
  if (!S(g) || !p || i < 0 || i >= kMemoryDotCount) return;
  std::snprintf(p->settingsName, sizeof p->settingsName, "dot %d", i + 1);
  LoadFromMemoryDot(g, i);  // a missing file leaves the settings as they were
  MakeNoMemoryDotCurrent(g, window);
  S(g)->memdotStates[i] = 2;
  Redraw(g, window, i);
  // Runs after the load, so the controls show the dot's settings rather than the ones they held
  // before.
  Settings2Controls(g, window, 0);
  if (refresh) *refresh = 1;
}

// An empty dot is saved into and kept unless control is held. A full dot is forgotten with option,
// made temporary with control, and loaded otherwise. Option is tested first, so option plus
// control forgets the dot. Items that are not dots are ignored.
void ClickOnMemoryDot(Globals* g, void* window, int16_t item, uint8_t* refresh) {
  uint8_t full = 0;
  int32_t i = -1;
  if (!ItemIsAMemoryDot(g, item, &full, &i)) return;
  InvocationStorage* s = S(g);
  if (!full) {
    s->memdotPersistent[i] = g->controlKeyDown ? 0 : 1;
    DoTotalMemoryDotSave(g, window, i);
  } else if (g->optionKeyDown) {
    // The dot's file stays on disk; only the dot forgets it.
    s->memdotStates[i] = 0;
    s->memdotPersistent[i] = 0;
    Redraw(g, window, i);
    // Dropping the well's picture and resetting both trackers means the next hover over any full
    // dot reads that dot's file afresh.
    DetachAndDumpPICT_Memdot_Thumbnail(window, g);
    s->hoverMemdot = s->thumbnailMemdot = -1;
  } else if (g->controlKeyDown) {
    // Only the flag changes: the dot stays full, and stays current if it was. The redraw swaps in
    // the temporary icon.
    s->memdotPersistent[i] = 0;
    Redraw(g, window, i);
  } else {
    DoTotalMemoryDotLoad(g, window, i, refresh);
  }
}

// Reads the preview stored with dot i into a pyramid at 88 pixels, turns level 0 into a picture
// and hands it to the well. Build_blank_preview runs first every time. A missing file or a failed
// load or conversion returns early and leaves the previously shown picture in place.
void LoadMemoryDotGraphicsIntoMemdotThumbnail(Globals* g, int32_t i, void* window) {
  InvocationStorage* s = S(g);
  if (!s || i < 0 || i >= kMemoryDotCount) return;
  Build_blank_preview(g);
  FSRef file{};
  if (GetMemoryDotsFileRef(&file, i, 0) != 0) return;
  if (!LoadPresetPreviewIntoPyr(&file, &s->memdotThumbnailPyramid, g, kMemdotThumbnailSize)) return;
  RGBPicture* picture = MakePictFromPyr(&s->memdotThumbnailPyramid, 0);
  if (!picture) return;
  // The new picture is attached before the old one is disposed of, and memdotThumbnail then owns
  // the new one until the next load or detach.
  AttachPICTHandleToBevelButton(window, 98, picture);
  DisposeRGBPicture(static_cast<RGBPicture*>(s->memdotThumbnail));
  s->memdotThumbnail = picture;
}

// Unlike the hover path, this always reads the file, even when dot i is already shown.
void ShowThumbnailForMemdot(Globals* g, void* window, int32_t i) {
  if (!S(g) || i < 0 || i >= kMemoryDotCount) return;
  LoadMemoryDotGraphicsIntoMemdotThumbnail(g, i, window);
  S(g)->hoverMemdot = S(g)->thumbnailMemdot = i;
}

// Detaches the picture from the well before disposing of it, then clears the pointer so the
// storage never keeps the freed picture.
void DetachAndDumpPICT_Memdot_Thumbnail(void* window, Globals* g) {
  InvocationStorage* s = S(g);
  if (!s) return;
  AttachPICTHandleToBevelButton(window, 98, nullptr);
  DisposeRGBPicture(static_cast<RGBPicture*>(s->memdotThumbnail));
  s->memdotThumbnail = nullptr;
}

// Resetting both trackers to -1 makes the next hover over any full dot load that dot's thumbnail.
void ReactToHoverOverEmptyMemoryDot(Globals* g, void* window) {
  if (!S(g)) return;
  DetachAndDumpPICT_Memdot_Thumbnail(window, g);
  S(g)->hoverMemdot = S(g)->thumbnailMemdot = -1;
}

void ReactToHoverOverMemoryDot(Globals* g, void* window, uint8_t full, int32_t i) {
  InvocationStorage* s = S(g);
  if (!s) return;
  if (!full) return ReactToHoverOverEmptyMemoryDot(g, window);
  if (i == s->thumbnailMemdot) return;  // shown already: nothing is read again
  LoadMemoryDotGraphicsIntoMemdotThumbnail(g, i, window);
  s->hoverMemdot = s->thumbnailMemdot = i;
}

// Acts only when this window is frontmost, the mouse button is up and the last mouse position was
// in this window. The Globals pointer is read from the 'GLOB' property of item 18, the preview, so
// the timer carries no state of its own.
void myMemdotTimerAction_Varez(UiTimer*, void* window) {
  UiWindow* w = UiWindowFromRef(window);
  UiWindow* mouseWindow = nullptr;
  const UiPoint at = UiLastMouse(&mouseWindow);
  if (!w || UiFrontWindow() != w || UiStillDown() || mouseWindow != w) return;
  UiControl* under = UiControlAt(w, at);
  Globals* g = nullptr;
  UiGetControlProperty(GetVarezItem(w, 18), kViewCreator, MakeFourCC("GLOB"), sizeof g, &g);
  if (!under || !g || under->id.signature != kItemSig) return;
  uint8_t full = 0;
  int32_t i = -1;
  if (ItemIsAMemoryDot(g, int16_t(under->id.id), &full, &i)) ReactToHoverOverMemoryDot(g, w, full, i);
}

// Installs the hover timer once per storage, firing at once and then every 0.1 s with the window
// as its data. The timer is stored only when installation succeeds, so a later call can retry
// after a failure.
void MaybeCreateMemdotTimer(void* window, Globals* g) {
  InvocationStorage* s = S(g);
  if (!s || s->memdotTimer) return;
  UiTimer* timer = nullptr;
  if (UiInstallTimer(0, 0.1, myMemdotTimerAction_Varez, window, &timer) == kUiNoErr) s->memdotTimer = timer;
}

namespace {

// Offset of a dot's top-left corner from the top-left corner of group 120.
struct Spot {
  int16_t left, top;
};
// Down the left, round the bottom and up the right of the well.
constexpr Spot kDotSpots[kMemoryDotCount] = {
    {8, 0},     {12, 12},   {12, 24},   {8, 37},    {4, 50},    {0, 63},    {0, 76},    {4, 88},    {11, 99},
    {19, 109},  {30, 117},  {42, 126},  {55, 132},  {70, 136},  {85, 136},  {99, 132},  {112, 126}, {124, 117},
    {133, 105}, {139, 92},  {143, 77},  {143, 62},  {139, 48},  {133, 35},  {124, 23}};

}  // namespace

// Places the 96-pixel well 26 right and 11 down from the group's corner, and each 12-pixel dot at
// its kDotSpots offset; Rect takes top, left, bottom, right. Example: a group at left 10, top 426
// puts the well at 437, 36, 533, 132 and dot 14 ({85, 136}) at 562, 95, 574, 107.
void fix_memdot_placement(void* window, Globals* g) {
  InvocationStorage* s = S(g);
  UiControl* group = GetVarezItem(window, 120);
  if (!s || !group) return;
  const int16_t x = group->bounds.left, y = group->bounds.top;
  if (UiControl* well = GetVarezItem(window, 98))
    UiSetControlBounds(well, Rect{int16_t(y + 11), int16_t(x + 26), int16_t(y + 11 + 96), int16_t(x + 26 + 96)});
  for (int32_t i = 0; i < kMemoryDotCount; ++i)
    if (UiControl* dot = GetVarezItem(window, s->memdotItems[i])) {
      const Spot& p = kDotSpots[i];
      UiSetControlBounds(dot, Rect{int16_t(y + p.top), int16_t(x + p.left), int16_t(y + p.top + 12), int16_t(x + p.left + 12)});
    }
}
