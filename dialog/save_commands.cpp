#include "dialog/save_commands.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "dialog/custom_hooks.h"
#include "dialog/preset_previews.h"
#include "dialog/dialog_controls.h"
#include "dialog/dialog_run.h"
#include "dialog/file_dialogs.h"
#include "dialog/memory_dots.h"
#include "dialog/nib_gyre.h"
#include "dialog/window_services.h"
#include "dialog/zor_reply.h"
#include "export/export_limits.h"
#include "export/photo_handoff.h"
#include "export/psd/psd_doc.h"
#include "export/preset_preview.h"
#include "export/size_notes.h"
#include "frame/base/file_refs.h"
#include "frame/globals.h"  // the dialog works on the whole invocation: its settings, storage and windows
#include "polyhedron/mode_polyhedron_table.h"
#include "platform/config.h"
#include "platform/tasks.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"

namespace {

constexpr int32_t kBrickSphereMode = 45;

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return std::clamp(v, lo, hi); }

// A sheet's size fields, each put into the range of its export as the
// command line's --save puts it (the export and the option named as --save
// names them), with what was typed into one that was put into range when
// it lost the focus: the note before the export starts names what was
// typed, not the end of the range the field shows since.
struct SizeField {
  int16_t item;
  const char* option;
  int64_t typed;
  bool putIntoRange;
};
struct SheetSizes {
  const char* kind;
  SizeField fields[2];
  int32_t count;
};

SizeField* FieldOf(SheetSizes* sizes, int32_t item) {
  for (int32_t i = 0; i < sizes->count; ++i)
    if (sizes->fields[i].item == item) return &sizes->fields[i];
  return nullptr;
}

// The size a field gives, shown in it; remembers what was typed when that
// is put into range, and forgets it once the field holds another size.
int32_t SettleSizeField(UiWindow* w, const SheetSizes& sizes, SizeField* f) {
  const int64_t typed = get_intbox_varez(w, f->item);
  const int64_t used = ExportSizeUsed(sizes.kind, f->option, typed);
  if (used != typed) {
    f->typed = typed;
    f->putIntoRange = true;
  } else if (f->putIntoRange && used != ExportSizeUsed(sizes.kind, f->option, f->typed)) {
    f->putIntoRange = false;
  }
  char text[256];
  GetItemText(w, f->item, text, sizeof text);
  if (std::to_string(used) != text) set_intbox_varez(w, f->item, int32_t(used));
  return int32_t(used);
}

UiStatus SizeFieldLeft(UiHandlerCall*, UiEvent* e, void* data) {
  auto* sizes = static_cast<SheetSizes*>(data);
  UiControl* left = nullptr;
  UiGetEventParameter(e, kUiParamControlRef, kUiTypeControlRef, sizeof left, &left);
  if (SizeField* f = left ? FieldOf(sizes, left->id.id) : nullptr) SettleSizeField(UiControlOwner(left), *sizes, f);
  return kUiEventNotHandled;
}

// A size field left for another shows the size it gives, as every field of
// the dialog does.
void SettleSizeFieldsOnLeaving(UiWindow* w, SheetSizes* sizes) {
  const UiEventTypeSpec focus{kUiClassControl, kUiControlSetFocusPart};
  for (int32_t i = 0; i < sizes->count; ++i)
    if (UiControl* c = GetVarezItem(w, sizes->fields[i].item))
      UiInstallEventHandler(&c->target, SizeFieldLeft, 1, &focus, sizes, nullptr);
}

// Before the export starts: each size put into range, in the command line's
// words. A run for --save alone has named them already, before any work.
void NoteSizesPutIntoRange(const SheetSizes& sizes, const char* what) {
  if (PlatformSavesFromCommandLine()) return;
  for (int32_t i = 0; i < sizes.count; ++i) {
    const SizeField& f = sizes.fields[i];
    const std::string note = f.putIntoRange ? ExportSizeNote(sizes.kind, f.option, f.typed) : "";
    if (!note.empty()) PlatformNote((std::string(what) + ": " + note).c_str());
  }
}

void FillPopupItems(UiWindow* w, int16_t item, const char* const* names, int32_t count) {
  UiControl* c = GetVarezItem(w, item);
  if (!c) return;
  UiClearPopupItems(c);
  for (int32_t i = 0; i < count; ++i) UiAppendPopupItem(c, names[i]);
  UiSetControlMinimum(c, 1);
  UiSetControlMaximum(c, count);
}

// An export sheet from the definitions, with the OK/Cancel handler of its
// kind; null without a bundle, a window or anyone to answer it.
UiWindow* OpenSheet(const char* name, int32_t kind, Globals* g, ZorZReply* reply, void** bundle) {
  *bundle = nullptr;
  if (!UiGetFrontEnd()) return nullptr;
  *bundle = CreateTWBundle();
  if (!*bundle) return nullptr;
  UiWindow* w = UiCreateWindow(FindGyreWindow(name));
  if (!w) {
    ReleaseTWBundle(*bundle);
    *bundle = nullptr;
    return nullptr;
  }
  *reply = ZorZReply{};
  reply->globals = g;
  InstallOKCancelWindowEventHandler(w, reply, kind);
  return w;
}

// Shows the sheet and waits for OK or Cancel; 1 on OK.
int32_t RunSheet(UiWindow* w, ZorZReply* reply, int16_t focusItem) {
  if (UiControl* c = GetVarezItem(w, focusItem)) UiSetKeyboardFocus(w, c);
  UiShowWindow(w);
  UiSelectWindow(w);
  UiSetThemeCursor(0);
  UiRunAppModalLoopForWindow(w);
  return reply->result == 1 ? 1 : 0;
}

void CloseSheet(UiWindow* w, void* bundle) {
  UiDisposeWindow(w);
  ReleaseTWBundle(bundle);
}

// Why an export a sheet asks for cannot be had beside what the run holds,
// or empty. It is weighed as the command line weighs the same --save, by
// the one rule (ExportMemoryRefusal) and against the same memory: a
// --memory-limit or an address-space limit stand for the whole run, the
// machine's or a memory group's figure is what the run's pictures left.
// A command line's saves were weighed with the run, before its work.
// `made` says what is made ("a layer of 12000 x 6000 pixels"), `change` what
// to make smaller.
std::string SheetMemoryRefusal(Globals* g, const ExportAsk& ask, const std::string& made, const char* change) {
  if (PlatformSavesFromCommandLine()) return "";
  const int64_t held = PlatformRunHeldBytes();
  const int64_t readWidth = PlatformRunReadWidth() > 0 ? PlatformRunReadWidth()
                                                       : g->savedFilterRect.right - g->savedFilterRect.left;
  const RunBeside run{held, readWidth, MPProcessors()};
  const AvailableMemory available = MemoryForExportDuringRun(PlatformMemoryLimit(), PlatformMemoryLimitUnit(), held);
  // The window can make the export smaller; the run's options are the
  // next run's to change.
  return ExportMemoryRefusal("making it (" + made + ") beside the picture and its levels", ask, run, available,
                             change, AdviceFor::Window);
}

// The refusal in an alert, in the words a --save of it is refused in,
// with no chooser, nothing allocated and nothing written.
bool Refused(const char* what, const std::string& why) {
  if (why.empty()) return false;
  const std::string message = std::string("cannot export ") + what + ": " + why;
  UiNoteCommandFailure(message.c_str());
  UiRunCautionAlert("The export was not started", message.c_str());
  return true;
}

ExportAsk AskOf(Globals* g, const char* kind, const char* option, int64_t value) {
  ExportAsk ask;
  ask.kind = kind;
  ask.imageWidth = g->savedFilterRect.right - g->savedFilterRect.left;
  ask.imageHeight = g->savedFilterRect.bottom - g->savedFilterRect.top;
  ask.bytesPerChannel = BytesPerChannelForHost(g->filterRecord->imageMode, g->filterRecord->depth);
  if (option) ask.options.emplace_back(option, std::to_string(value));
  return ask;
}

std::string LayerWords(int64_t width, int64_t height) {
  return "a layer of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
}

// The export a sheet just asked for, weighed before anything starts as the
// command line weighs its --save: a cube face the input cannot fill, a
// layer longer than a picture may be, or an export the run's memory cannot
// hold beside what it holds is refused. A sheet only clamps what is typed
// into its range, which still lets a face of 30000 grow the run by
// gigabytes before it fails.
bool ExportSizeAccepted(Globals* g, int32_t exportKind, const char* what) {
  TParameters* p = Params(g);
  if (exportKind == ExportKind_CubeFaces) {
    const int32_t inputWidth = g->savedFilterRect.right - g->savedFilterRect.left;
    if (Refused(what, CubeFaceRefusal(p->cubeFaceSize, inputWidth))) return false;
    const ExportAsk ask = AskOf(g, "cubemap", "face", p->cubeFaceSize);
    const ExportNeed need = ExportNeedOf(ask);
    return !Refused(what, SheetMemoryRefusal(g, ask, "faces of " + std::to_string(need.width) + " pixels a side",
                                             "choose a smaller face"));
  }
  ExportAsk ask;
  if (exportKind == ExportKind_SizedResult) {
    // The document's size as the sheet's choice makes it.
    const int32_t kindBefore = p->exportKind;
    p->exportKind = exportKind;
    PSDdoc doc;
    GrabPSDMetrics(g, &doc);
    p->exportKind = kindBefore;
    ask = AskOf(g, "psd", "size", 0);
    ask.options = {{"size", "custom"}, {"width", std::to_string(doc.width)}, {"height", std::to_string(doc.height)}};
    ask.bytesPerChannel = doc.bytesPerChannel;
  } else {
    const char* kind = exportKind == ExportKind_ObjTexture ? "obj"
                       : exportKind == ExportKind_EquiPolyMap ? "polymap"
                                                               : "faces";
    ask = AskOf(g, kind, "size", p->facesExportSize);
  }
  const ExportNeed need = ExportNeedOf(ask);
  if (Refused(what, LayerRefusal(need.width, need.height))) return false;
  return !Refused(what, SheetMemoryRefusal(g, ask, LayerWords(need.width, need.height), "choose a smaller size"));
}

// The brick sphere, weighed as --save ldraw of it is.
bool BrickSphereAccepted(Globals* g) {
  const ExportAsk ask = AskOf(g, "ldraw", "layers", Params(g)->brickLayers);
  return !Refused("the brick sphere",
                  SheetMemoryRefusal(g, ask, "a sphere of " + std::to_string(Params(g)->brickLayers) + " layers",
                                     "choose fewer layers"));
}

}  // namespace

void ProposedSettingsFileName(const char* settingsName, char* out, int32_t size) {
  char name[kSettingsNameSize];
  std::snprintf(name, sizeof name, "%s", settingsName && *settingsName ? settingsName : kDefaultSettingsName);
  StripAnyExtender(name);
  std::snprintf(out, size_t(size), "%s.q2q", name);
}

void ApplyLittlePlanet(Globals* g) {
  TParameters* p = Params(g);
  if (!p) return;
  p->programmaticView = 0;
  p->inputMode = 1;
  p->outputMode = 16;
  p->twirlXInt = -90;
  p->twirlX = -90.0f;
  p->twirlYInt = 0;
  p->twirlY = 0;
  p->twirlSpinInt = 0;
  p->twirlSpin = 0;
  p->viewAngleInt = 110;
  p->viewAngle = 110.0f;
  p->mirrorInput = 0;
  p->glueMode = 1;
  p->gridLegacy = 0;
  p->tissotOn = 0;
  p->edgesOn = 0;
  p->anamorphic = 0;
  p->graticule = 1;
}

void proportional_adjustment(void* window, int32_t width, int32_t height, bool adjustHeight) {
  int64_t x = get_intbox_varez(window, 3), y = get_intbox_varez(window, 4);
  if (adjustHeight) {
    if (width == 0) return;
    y = int64_t(height) * x / width;
    set_intbox_varez(window, 4, int32_t(y));
  } else {
    if (height == 0) return;
    x = int64_t(width) * y / height;
    set_intbox_varez(window, 3, int32_t(x));
  }
}

// The keyboard handler of the sized sheet's boxes: the other box follows.
void proportional_adjustment(ZorZReply* reply, FourCC command) {
  if (!reply) return;
  proportional_adjustment(reply->window, reply->sizeWidth, reply->sizeHeight, command == MakeFourCC("PSXX"));
}

void FollowSizedExportChoice(ZorZReply* reply) {
  if (!reply || reply->windowKind != kWindowKindSizedSheet) return;
  const int32_t choice = GetControlValue_varez(reply->window, 7);
  if (choice == 1) {
    set_intbox_varez(reply->window, 3, reply->sizeWidth);
    set_intbox_varez(reply->window, 4, reply->sizeHeight);
  } else if (choice == 2) {
    proportional_adjustment(reply->window, reply->sizeWidth, reply->sizeHeight, true);
  }
}

int32_t OfferPSDLegoFileParams(Globals* g) {
  TParameters* p = Params(g);
  ZorZReply reply;
  void* bundle = nullptr;
  UiWindow* w = p ? OpenSheet("brick sphere", kWindowKindBrickSheet, g, &reply, &bundle) : nullptr;
  if (!w) return 0;
  set_intbox_varez(w, 3, p->brickLayers);
  SetControlValue_varez(w, 8, p->brickWritePlan != 0);
  SetControlValue_varez(w, 9, p->brickWriteStats != 0);
  SetControlValue_varez(w, 10, p->brickWriteLDraw != 0);
  SetControlValue_varez(w, 6, p->brickDither != 0);
  SetControlValue_varez(w, 35, p->brickPlates != 0);
  for (int32_t bit = 0; bit < 12; ++bit) SetControlValue_varez(w, 11 + bit, (p->brickPalette >> bit) & 1);
  SheetSizes sizes{"ldraw", {{3, "layers", 0, false}}, 1};
  SettleSizeFieldsOnLeaving(w, &sizes);
  const int32_t ok = RunSheet(w, &reply, 3);
  if (ok) {
    p->brickLayers = SettleSizeField(w, sizes, &sizes.fields[0]);
    p->brickWritePlan = GetControlValue_varez(w, 8) != 0;
    p->brickWriteStats = GetControlValue_varez(w, 9) != 0;
    p->brickWriteLDraw = GetControlValue_varez(w, 10) != 0;
    p->brickDither = GetControlValue_varez(w, 6) != 0;
    p->brickPlates = GetControlValue_varez(w, 35) != 0;
    int32_t palette = 0;
    for (int32_t bit = 0; bit < 12; ++bit)
      if (GetControlValue_varez(w, 11 + bit)) palette |= 1 << bit;
    p->brickPalette = palette;
  }
  CloseSheet(w, bundle);
  if (ok && BrickSphereAccepted(g)) {
    NoteSizesPutIntoRange(sizes, "the brick sphere");
    ReactToLegoRenderingRequest(g, nullptr);
  }
  return ok;
}

int32_t OfferCubeFileParams(Globals* g) {
  TParameters* p = Params(g);
  ZorZReply reply;
  void* bundle = nullptr;
  UiWindow* w = p ? OpenSheet("cubemap", kWindowKindCubeSheet, g, &reply, &bundle) : nullptr;
  if (!w) return 0;
  set_intbox_varez(w, 3, p->cubeFaceSize);
  SheetSizes sizes{"cubemap", {{3, "face", 0, false}}, 1};
  SettleSizeFieldsOnLeaving(w, &sizes);
  const int32_t ok = RunSheet(w, &reply, 3);
  if (ok) p->cubeFaceSize = SettleSizeField(w, sizes, &sizes.fields[0]);
  CloseSheet(w, bundle);
  if (ok && ExportSizeAccepted(g, ExportKind_CubeFaces, "the cube map")) {
    NoteSizesPutIntoRange(sizes, "the cube map");
    ReactToCubeRenderingRequest(g, nullptr);
  }
  return ok;
}

int32_t OfferExportFacesFileParams(Globals* g) {
  TParameters* p = Params(g);
  ZorZReply reply;
  void* bundle = nullptr;
  UiWindow* w = p ? OpenSheet("Export polyhedron", kWindowKindPolyhedronSheet, g, &reply, &bundle) : nullptr;
  if (!w) return 0;
  static const char* const kChoices[] = {"Faces (layered)", "3D model (OBJ)", "Polyhedron map"};
  FillPopupItems(w, 7, kChoices, 3);
  set_intbox_varez(w, 3, p->facesExportSize);
  SetControlValue_varez(w, 7, p->facesExportOption + 1);
  // The three exports put the size into one range; each names it its way.
  SheetSizes sizes{"faces", {{3, "size", 0, false}}, 1};
  SettleSizeFieldsOnLeaving(w, &sizes);
  const int32_t ok = RunSheet(w, &reply, 3);
  int32_t choice = 0;
  if (ok) {
    choice = GetControlValue_varez(w, 7);
    p->facesExportOption = choice - 1;
    p->facesExportSize = SettleSizeField(w, sizes, &sizes.fields[0]);
  }
  CloseSheet(w, bundle);
  if (choice == 1 && ExportSizeAccepted(g, ExportKind_PolyhedronFaces, "the faces")) {
    NoteSizesPutIntoRange(sizes, "the faces");
    ReactToExportFacesRenderingRequest(g, nullptr);
  }
  if (choice == 2 && ExportSizeAccepted(g, ExportKind_ObjTexture, "the 3D model")) {
    sizes.kind = "obj";
    NoteSizesPutIntoRange(sizes, "the 3D model");
    ReactToExport3DModelRequest(g, nullptr);
  }
  if (choice == 3 && ExportSizeAccepted(g, ExportKind_EquiPolyMap, "the polyhedron map")) {
    sizes.kind = "polymap";
    NoteSizesPutIntoRange(sizes, "the polyhedron map");
    ReactToExportEquiPolyMapRequest(g, nullptr);
  }
  return ok;
}

int32_t OfferExportPSDWithSizeParams(Globals* g) {
  TParameters* p = Params(g);
  ZorZReply reply;
  void* bundle = nullptr;
  UiWindow* w = p ? OpenSheet("Export PSD with size", kWindowKindSizedSheet, g, &reply, &bundle) : nullptr;
  if (!w) return 0;
  reply.sizeWidth = g->savedFilterRect.right - g->savedFilterRect.left;
  reply.sizeHeight = g->savedFilterRect.bottom - g->savedFilterRect.top;
  const UiEventTypeSpec text{kUiClassText, kUiTextInputUnicodeForKey};
  for (int16_t box : {int16_t(3), int16_t(4)})
    if (UiControl* c = GetVarezItem(w, box))
      UiInstallEventHandler(&c->target, KeyboardControlEventHandler, 1, &text, &reply, nullptr);
  static const char* const kChoices[] = {"Image size", "Proportional", "Custom"};
  FillPopupItems(w, 7, kChoices, 3);
  const int32_t choice = Clamp(p->sizedExportChoice, 1, 3);
  SetControlValue_varez(w, 7, choice);
  set_intbox_varez(w, 3, choice == 1 ? reply.sizeWidth : p->sizedExportWidth);
  set_intbox_varez(w, 4, choice == 1 ? reply.sizeHeight : p->sizedExportHeight);
  SheetSizes sizes{"psd", {{3, "width", 0, false}, {4, "height", 0, false}}, 2};
  SettleSizeFieldsOnLeaving(w, &sizes);
  const int32_t ok = RunSheet(w, &reply, 7);
  if (ok) {
    p->sizedExportChoice = GetControlValue_varez(w, 7);
    p->sizedExportWidth = SettleSizeField(w, sizes, &sizes.fields[0]);
    p->sizedExportHeight = SettleSizeField(w, sizes, &sizes.fields[1]);
  }
  CloseSheet(w, bundle);
  if (ok && ExportSizeAccepted(g, ExportKind_SizedResult, "the sized result")) {
    NoteSizesPutIntoRange(sizes, "the sized result");
    ReactToExportPSDWithSizeRequest(g, nullptr);
  }
  return ok;
}

void SaveAndLoad_core(Globals* g, void* window, int16_t* item, uint8_t* refresh) {
  TParameters* p = Params(g);
  if (!p || !item) return;
  switch (*item) {
    case 26: {
      Build_preview(g);
      ProposedSettingsFileName(p->settingsName, p->settingsName, kSettingsNameSize);
      PromptAndSaveSettings(g, window);
      set_statictext_varez(window, 76, p->settingsName);
      return;
    }
    case 35:
      if (PromptAndLoadSettings(g, window) == 1) {
        Settings2Controls(g, window, 0);
        *refresh = 1;
      }
      return;
    case 64:
      if (OfferPSDLegoFileParams(g) == 1 && p->outputMode == kBrickSphereMode) *refresh = 1;
      return;
    case 40:
      // With the option key the result goes out as a JPEG file instead.
      if (g->optionKeyDown) {
        ReactToExportJPEGResultRequest(g, window);
        return;
      }
      if (OfferExportPSDWithSizeParams(g)) *refresh = 1;
      return;
    case 65:
      if (OfferCubeFileParams(g) == 1) *refresh = 1;
      return;
    case 83:
      if (!IsExportablePolyhedron(p->outputMode)) {
        UiBeep();
        // A scripted export must not pass for written.
        UiNoteCommandFailure("the output mode has no polyhedron to export");
        return;
      }
      if (OfferExportFacesFileParams(g)) *refresh = 1;
      return;
    case 9:
      ApplyLittlePlanet(g);
      Settings2Controls(g, window, 0);
      *refresh = 1;
      std::snprintf(p->settingsName, kSettingsNameSize, "%s", "little planet.q2q");
      set_statictext_varez(window, 76, p->settingsName);
      return;
    case 15:
      BuildGenericWebPage(g, window);
      return;
    case 96:
      if (ExportToiPhoto_with_warning(g) != 0) UiNoteCommandFailure("the result could not be written for the photo viewer");
      return;
    case 63:
      BuildOutputGalleryWebPage(g, window);
      *refresh = 1;
      return;
    case 98:
      // Option: the page of the dots; control: the presets' previews
      // (both: the page first); neither: load the dot the well shows.
      if (g->optionKeyDown) BuildMemdotGalleryWebPage(g, window);
      if (g->controlKeyDown) fix_all_previews(g, window);
      if (!g->optionKeyDown && !g->controlKeyDown && g->storage)
        DoTotalMemoryDotLoad(g, window, g->storage->hoverMemdot, refresh);
      return;
    default:
      ClickOnMemoryDot(g, window, *item, refresh);
      break;
  }
}
