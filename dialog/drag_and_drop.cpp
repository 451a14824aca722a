/*
 * Handles drag and drop for the dialog window: dragging a settings file, a memory dot or the
 * layered result out as a promised file, and dropping preset files onto the window or its memory
 * well. An outgoing drag starts in PerformDragFromControl, which hands the control's reply record
 * to the send procedure. When the drop lands, MyDragSendData_send_a_file_somewhither_Proc writes
 * the file into the drop folder and fills the promise with its path. Incoming drags are watched by
 * the tracking handler, which records in g_canAccept whether the first file item is a preset, and
 * taken in by the receive handler or HandleDropInMemorywell. Controls reach the invocation's
 * globals and reply through properties stored under the one creator signature.
 */
#include "dialog/drag_and_drop.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/dialog_controls.h"
#include "dialog/dialog_services.h"
#include "dialog/memory_dots.h"
#include "dialog/window_services.h"
#include "dialog/zor_reply.h"
#include "export/preset_preview.h"
#include "export/psd/psd_writer.h"
#include "frame/base/file_copy.h"
#include "frame/base/file_refs.h"
#include "frame/globals.h"  // the dialog works on the whole invocation: its settings, storage and windows
#include "frame/progress.h"
#include "dialog/frame_services.h"
#include "platform/config.h"
#include "platform/ui/drag.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace {

// The signature of the views' properties.
constexpr FourCC kViewCreator = MakeFourCC("TrnK");

constexpr FourCC kPropGlobals = MakeFourCC("GLOB");
constexpr FourCC kPropReply = MakeFourCC("Zuzr");
constexpr int32_t kCursorCopyArrow = 1, kCursorNotAllowed = 18;
// Stored into the parameters' exportKind before a dropped result is written.
constexpr int32_t kExportKindResult = 3;

// The window's drag tracking: whether the drag in it carries a preset.
uint8_t g_canAccept = 0;

// The first item, from `from` on, with a file flavour; its flavour read.
bool FileItem(UiDrag* drag, int32_t from, UiHFSFlavor* file, uint32_t* size) {
  // Items are numbered from 1, so a `from` below 1 starts at the first. An item without a file
  // flavour is skipped, but a failure to count items or to read a reference ends the search with
  // false.
  uint16_t count = 0;
  if (UiCountDragItems(drag, &count) != kUiNoErr) return false;
  for (int32_t i = std::max(from, 1); i <= count; ++i) {
    uint32_t ref = 0;
    if (UiGetDragItemReferenceNumber(drag, uint16_t(i), &ref) != kUiNoErr) return false;
    uint32_t n = sizeof *file;
    *file = UiHFSFlavor{};
    if (UiGetFlavorData(drag, ref, kUiFlavorHFS, file, &n) != kUiNoErr) continue;
    // Terminating the last byte keeps later strlen calls inside the buffer even when the flavour
    // filled it completely.
    file->path[sizeof file->path - 1] = 0;
    *size = n;
    return true;
  }
  return false;
}

// The flavour holds the whole name.
bool Whole(const UiHFSFlavor& f, uint32_t size) { return kUiHFSFlavorHeader + std::strlen(f.path) + 1 <= size; }

// Yields nullptr for a null control or one that never had the globals property set.
Globals* GlobalsOf(UiControl* c) {
  Globals* g = nullptr;
  if (c) UiGetControlProperty(c, kViewCreator, kPropGlobals, sizeof g, &g);
  return g;
}

void NoteDragFailure(const std::string& what, const std::string& path) {
  const std::string message = "cannot write " + what + " into \"" + path + "\"; nothing was left there";
  UiNoteCommandFailure(message.c_str());
}

}  // namespace

// The settings file type is accepted whatever the name. Otherwise the extension is lowercased and
// searched for ".q2q", so "x.Q2Q" matches as well.
bool IsPresetFile(const char* name, FourCC fileType) {
  if (fileType == kSettingsFileType) return true;
  if (!name) return false;
  char ext[256];
  get_extender_with_dot(ext, sizeof ext, name);
  std::string lower(ext);
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(".q2q") != std::string::npos;
}

UiStatus AddDragItemFlavorTypePromiseHFS(UiDrag* drag, uint32_t itemRef, FourCC fileType, FourCC creator,
                                         uint16_t fdFlags, FourCC promised) {
  // The 14 bytes are type, creator, flags and promised flavour, copied in native byte order. The
  // empty promised flavour is added only if the promise record was added.
  uint8_t promise[14];
  std::memcpy(promise, &fileType, 4);
  std::memcpy(promise + 4, &creator, 4);
  std::memcpy(promise + 8, &fdFlags, 2);
  std::memcpy(promise + 10, &promised, 4);
  const UiStatus st = UiAddDragItemFlavor(drag, itemRef, kUiFlavorPromiseHFS, promise, sizeof promise, kUiFlavorNotSaved);
  if (st != kUiNoErr) return st;
  return UiAddDragItemFlavor(drag, itemRef, promised, nullptr, 0, kUiFlavorNotSaved);
}

UiStatus PerformDragFromControl(UiControl* control, FourCC fileType, FourCC creator, uint32_t itemRef, int32_t kind) {
  UiDrag* drag = nullptr;
  UiStatus st = UiNewDrag(&drag);
  if (st != kUiNoErr) return st;
  ZorZReply* reply = nullptr;
  UiGetControlProperty(control, kViewCreator, kPropReply, sizeof reply, &reply);
  // Without a reply there is nowhere to send the file, so the drag is dropped and no error is
  // returned.
  if (!reply) {
    UiDisposeDrag(drag);
    return kUiNoErr;
  }
  UiSetDragSendProc(drag, reinterpret_cast<UiDragSendDataProc>(reply->dragSendUPP), reply);
  // Set before tracking, because the send procedure chooses the file name and the writer from it.
  reply->dragKind = kind;
  st = AddDragItemFlavorTypePromiseHFS(drag, itemRef, fileType, creator, 0, kUiFlavorFileSpecPromise);
  if (st == kUiNoErr) st = UiSetDragImageSize(drag, 48, 48);
  if (st == kUiNoErr) st = UiTrackDrag(drag, UiControlOwner(control));
  UiDisposeDrag(drag);
  return st;
}

UiStatus PerformDragFromPSDSender(UiControl* control) {
  return PerformDragFromControl(control, kSettingsFileType, kSettingsFileCreator, kDragItemSettings, kDragKindResult);
}

UiStatus GetDropDirectory_as_ref(UiDrag* drag, FSRef* out) {
  char path[kFSRefPathBytes];
  if (UiGetDropFolder(drag, path, sizeof path) != kUiNoErr) return kUiParamErr;
  bool isFolder = false;
  // A path that resolves to a plain file counts as no drop folder.
  if (FSPathMakeRef(path, out, &isFolder) != 0 || !isFolder) return kUiParamErr;
  return kUiNoErr;
}

UiStatus MyDragSendData_send_a_file_somewhither_Proc(FourCC, void* replyRef, uint32_t itemRef, UiDrag* drag) {
  auto* reply = static_cast<ZorZReply*>(replyRef);
  FSRef folder{};
  const UiStatus st = GetDropDirectory_as_ref(drag, &folder);
  if (st != kUiNoErr) return st;
  Globals* g = reply ? reply->globals : nullptr;
  if (!g) return kUiParamErr;
  // The memory-dot kind gets the settings name too, since a dot is a settings file.
  const char* name = reply->dragKind == kDragKindResult ? "Gyrelle 2 image.psd" : "Gyrelle 2 settings.q2q";
  FSRef file{};
  FSSpec spec{};
  // The failure is noted for the user but not returned, so the drag itself does not report an
  // error.
  if (CreateNewFileRef_noncolliding(&folder, name, &file, &spec) != 0) {
    NoteDragFailure(name, folder.path);
    return kUiNoErr;
  }
  // Starting at -1 means an unknown kind, or a missing hovered dot, goes down the failure path.
  int32_t written = -1;
  switch (reply->dragKind) {
    case kDragKindSettings:
      Build_preview(g);
      written = WriteSettingsFile_ref(g, &file);
      if (written == 0) ApplyOSXIconToPresetFile(&file, g);
      break;
    case kDragKindMemoryDot: {
      FSRef dot{};
      const int32_t shown = g->storage ? g->storage->hoverMemdot : -1;
      if (shown >= 0 && GetMemoryDotsFileRef(&dot, shown, 0) == 0) written = MacCopyFromTo(&dot, &file);
      if (written == 0) ApplyOSXIconToPresetFile(&file, g);
      break;
    }
    case kDragKindResult: {
      if (TParameters* p = Params(g)) p->exportKind = kExportKindResult;
      uint8_t cancelled = 0;
      written = WriteImageFile(g, &file, &cancelled, 2);
      // A cancelled write that still returned 0 becomes -128, so its file is removed and the
      // cancellation reported.
      if (cancelled && written == 0) written = -128;
      break;
    }
    default:
      break;
  }
  // A promise that could not be kept leaves no empty or partial file behind.
  // The export's line ends with the drop: done, with the file named below
  // it, or where it stood (saying so when the person cancelled it).
  if (written != 0) {
    std::remove(file.path);
    if (written == -128)
      ReportExportCancelled(g);
    else
      ReportExportStopped(g);
    // A cancel is reported as such above, never as a failure to write.
    if (written != -128) NoteDragFailure(name, folder.path);
    return kUiNoErr;
  }
  ReportExportFinished(g);
  // The layered result was named by its writer as it was put in place; a
  // settings file or a dot is written where it lands, and named now.
  if (reply->dragKind != kDragKindResult) PlatformNoteFileWritten(file.path);
  // The promise is kept with the path, its terminator included.
  UiSetDragItemFlavorData(drag, itemRef, kUiFlavorFileSpecPromise, file.path, uint32_t(std::strlen(file.path) + 1));
  return kUiNoErr;
}

int32_t DragRefContainsAtLeastOnePreset(UiDrag* drag) {
  UiHFSFlavor f{};
  uint32_t size = 0;
  // Only the first file item decides, so a drag whose first file is not a preset counts as holding
  // none.
  if (!FileItem(drag, 1, &f, &size) || !Whole(f, size)) return 0;
  return IsPresetFile(f.path, f.fileType) ? 1 : 0;
}

int32_t GetNthPresetFileFromDrag(UiDrag* drag, int32_t n, FSRef* out) {
  UiHFSFlavor f{};
  uint32_t size = 0;
  if (!FileItem(drag, n, &f, &size) || !Whole(f, size) || !IsPresetFile(f.path, f.fileType)) return 0;
  if (out) {
    bool isFolder = false;
    // With a null `out` a preset is counted without resolving its path; a folder is refused.
    if (FSPathMakeRef(f.path, out, &isFolder) != 0 || isFolder) return 0;
  }
  return 1;
}

void HandleDropInMemorywell(UiControl* well, UiDrag* drag) {
  Globals* g = GlobalsOf(well);
  uint16_t count = 0;
  if (!g || UiCountDragItems(drag, &count) != kUiNoErr) return;
  for (int32_t i = 1; i <= count; ++i) {
    // A fresh empty dot is asked for on each item, so a skipped item leaves its dot free for the
    // next one, and the loop stops once no dot is left.
    const int32_t dot = GetEmptyMemdot(g);
    if (dot == -1) return;
    FSRef preset{}, target{};
    if (!GetNthPresetFileFromDrag(drag, i, &preset)) continue;
    if (GetMemoryDotsFileRef(&target, dot, 1) != 0 || MacCopyFromTo(&preset, &target) != 0) continue;
    AMemdotBecomesFullAndPersistentButNotCurrent(g, UiControlOwner(well), dot);
  }
}

UiStatus MyWindowDragTrackingHandler(int32_t message, UiWindow*, void*, UiDrag* drag) {
  // Entering chooses the copy or not-allowed cursor. Leaving restores the arrow only when the copy
  // cursor was shown.
  if (message == kUiDragEnterWindow) {
    g_canAccept = uint8_t(DragRefContainsAtLeastOnePreset(drag));
    UiSetThemeCursor(g_canAccept ? kCursorCopyArrow : kCursorNotAllowed);
  } else if (message == kUiDragLeaveWindow) {
    if (g_canAccept) UiSetThemeCursor(kUiCursorArrow);
  }
  return kUiNoErr;
}

UiStatus MyWindowDragReceiveHandler(UiWindow* window, void*, UiDrag* drag) {
  const UiPoint at = UiGetDropPoint(drag);
  // A drop inside the bounds of item 98 is not handled here.
  if (UiControl* well = GetVarezItem(window, 98); well && UiPointInRect(at, well->bounds)) return kUiNoErr;
  g_canAccept = 0;
  UiHFSFlavor f{};
  uint32_t size = 0;
  if (!FileItem(drag, 1, &f, &size) || !Whole(f, size)) return kUiNoErr;
  // A non-preset file is refused with 1 and leaves the settings untouched.
  if (!IsPresetFile(f.path, f.fileType)) return 1;  // refused: nothing changes
  g_canAccept = 1;
  UiControl* preview = GetVarezItem(window, 18);
  // The globals come from the preview control, item 18; without them nothing is loaded.
  Globals* g = GlobalsOf(preview);
  FSRef file{};
  bool isFolder = false;
  if (!g || FSPathMakeRef(f.path, &file, &isFolder) != 0 || isFolder) return kUiNoErr;
  StandbyCursorForVarezGUI(window, true);
  // Even after a failed read the controls are refreshed from the settings as they stand.
  if (OpenTheDarnPreset(g, &file) != 0) {
    const std::string message = std::string("cannot read the settings file \"") + f.path + "\"; the settings are as they were";
    UiNoteCommandFailure(message.c_str());
  }
  Settings2Controls(g, window, 0);
  // Loaded settings belong to no memory dot, so none stays current, and the preview then reacts as
  // it does to a click.
  MakeNoMemoryDotCurrent(g, window);
  SendControlHasBeenClickedEvent(preview);
  return kUiNoErr;
}

UiStatus InstallMyWindowDragHandlers(UiWindow* window, ZorZReply* reply) {
  // The reply gets the window and a cleared result before it is installed as the handlers' data.
  if (reply) {
    reply->window = window;
    reply->result = 0;
  }
  return UiInstallWindowDragHandlers(window, MyWindowDragTrackingHandler, MyWindowDragReceiveHandler, reply);
}

void RemoveMyWindowDragHandlers(UiWindow* window) { UiRemoveWindowDragHandlers(window); }
