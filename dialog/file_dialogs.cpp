#include "dialog/file_dialogs.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "export/html/html_galleries.h"
#include "export/psd/psd_writer.h"
#include "export/safe_output.h"
#include "export/save_names.h"
#include "frame/base/file_refs.h"
#include "frame/globals.h"  // the dialog works on the whole invocation: its settings, storage and windows
#include "frame/base/result_codes.h"
#include "frame/progress.h"
#include "dialog/frame_services.h"
#include "dialog/memory_dots.h"
#include "platform/config.h"
#include "platform/file_replace.h"
#include "platform/kept_files.h"
#include "platform/memory.h"
#include "platform/temp_registry.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/services.h"

namespace {

constexpr FourCC kTypeSettings = MakeFourCC("Wq2q");
constexpr FourCC kCreatorSettings = 0x53406EB6;
constexpr FourCC kTypePSD = MakeFourCC("8BPS");
constexpr FourCC kCreatorPSD = MakeFourCC("8BIM");
constexpr FourCC kTypeText = MakeFourCC("TEXT");
constexpr FourCC kCreatorText = MakeFourCC("sfri");
constexpr FourCC kTypeJPEG = MakeFourCC("JPEG");

// Export kinds of the layered writer.
constexpr int32_t kExportBricks = 0, kExportCubeFaces = 1, kExportPolyhedronFaces = 2, kExportSizedResult = 6;

bool IsFolder(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string BaseName(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void ReportSaveFailure(const std::string& path, int32_t e) {
  // A save refused its memory failed for the run's memory: the host ends
  // the run in those words.
  if (e == kOutOfMemory || e == kCanvasRefused || e == kWorkBuffersMissing || e == kInputPyramidMissing)
    NoteAllocationRefused();
  std::string message;
  if (e == kWriterNotBuilt)
    message = "cannot save \"" + path + "\": this build has no writer for that kind of file; nothing was written";
  else if (e == kDocumentTooLarge || e == kFaceFormatUnknown || e == kLayoutEmpty)
    message = "cannot save \"" + path + "\": " + ExportRefusalText() + "; nothing was written";
  else
    message = "cannot save \"" + path + "\": " + SaveFailureWords(e) + "; nothing was written";
  UiNoteCommandFailure(message.c_str());
  UiRunCautionAlert("The file could not be saved", message.c_str());
}

TParameters* P(Globals* g) { return g ? Params(g) : nullptr; }

// The brick sphere's saves are one set: the host hears of its end once.
bool gSaveSetUnderWay = false;

// The name --save gives what a save prompt writes, so that a chosen name is
// held to the rules a --save is: the layered writer's kind is the export
// the sheet asked of it.
const char* SaveNamesKind(int32_t kind, const TParameters* p) {
  switch (kind) {
    case SaveKind_Settings: return "settings";
    case SaveKind_PSD:
      switch (p ? p->exportKind : kExportSizedResult) {
        case kExportBricks: return "plan";
        case kExportCubeFaces: return "cubemap";
        case kExportPolyhedronFaces: return "faces";
        default: return "psd";
      }
    case SaveKind_JPEGResult: return "jpeg";
    case SaveKind_Model: return "obj";
    case SaveKind_EquiPolyMap: return "polymap";
    case SaveKind_LDraw: return "ldraw";
    case SaveKind_BrickStats: return "brickstats";
    case SaveKind_PresetsPage: return "presets";
    case SaveKind_OutputModesGallery: return "modes-gallery";
    case SaveKind_MemoryDotsGallery: return "dots-gallery";
    default: return "";
  }
}

bool Present(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

// A file is written whole beside its name first, under a longer name of the
// program's own, whose path a table of fixed room holds so that a stop can
// remove it: a path that leaves no room for it would fail once the work is
// done.
std::string TemporaryRoomRefusal(const std::string& file) {
  const std::string target = ResolveWriteTarget(file);
  const size_t needs = FolderOfPath(target).size() + 1 + TemporaryNameFor(target, "00000000").size();
  if (needs < kTempRegistryPathBytes) return "";
  return file + ": the path is too long for the file gyrelle writes beside it first (" + std::to_string(needs) +
         " bytes, more than the " + std::to_string(kTempRegistryPathBytes - 1) +
         " it may have); choose a shorter name or a folder nearer the root; nothing was written";
}

// A chosen name is refused, in the command line's words, when a file of its
// kind is never written under it, when one of the files it names is the
// picture the run works on or the file the host writes once the dialog is
// accepted (which would put its own result over the save, or leave a file
// of another kind under its name when the dialog is cancelled), or when
// what stands there may not be replaced.
std::string SaveChoiceRefusal(const std::string& path, void* data, std::string* replaced) {
  const std::string kind = static_cast<const char*>(data);
  replaced->clear();
  if (std::string why = SaveNameRefusal(kind, path, path); !why.empty()) return why;
  const std::string what = SaveNameWhat(kind);
  const std::string& input = UiChooserRunInput();
  const std::string& output = UiChooserRunOutput();
  for (const std::string& file : SaveNameFiles(kind, path)) {
    if (std::string why = OverInputRefusal(what, file, input); !why.empty()) return why + "; nothing was written";
    if (!output.empty() && NamesOneFile(file, output))
      return what + " would write over OUTPUT " + output + ", which the dialog's OK writes; choose another name; "
             "nothing was written";
    // The writer would refuse it only once its file is whole, after all the
    // work; and the replace prompt would offer what cannot be done.
    if (std::string why; !WriteTargetAllowed(file, &why)) return why + "; nothing was written";
    if (std::string why = TemporaryRoomRefusal(file); !why.empty()) return why;
    if (replaced->empty() && Present(file)) *replaced = file;
  }
  return "";
}

// The words of the replace prompt: what a kind writes, as the refusals say it.
std::string PromptWords(const std::string& kind) {
  std::string what = SaveNameWhat(kind);
  while (!what.empty() && what.back() == ',') what.pop_back();
  return what;
}

}  // namespace

bool GenericDoc_FilterProc(const char* name, bool isFolder, FourCC fileType, FourCC wantedType, const char* extension) {
  if (isFolder || !name || (fileType != 0 && fileType == wantedType)) return true;
  char ext[64];
  get_extender_with_dot(ext, sizeof ext, name);
  std::string lower(ext), want(extension ? extension : "");
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  for (char& c : want) c = char(std::tolower(static_cast<unsigned char>(c)));
  return !want.empty() && lower.find(want) != std::string::npos;
}

bool Presets_FilterProc(const char* name, bool isFolder, FourCC fileType) {
  return GenericDoc_FilterProc(name, isFolder, fileType, kTypeSettings, ".q2q");
}

bool PICT_FilterProc(const char* name, bool isFolder, FourCC fileType) {
  return GenericDoc_FilterProc(name, isFolder, fileType, MakeFourCC("PICT"), ".pict") ||
         GenericDoc_FilterProc(name, isFolder, fileType, MakeFourCC("PICT"), ".pct");
}

namespace {

// This platform keeps no Finder types: the extension decides.
bool ListsSettings(const char* name, bool isFolder, void*) { return Presets_FilterProc(name, isFolder, 0); }
bool ListsPictures(const char* name, bool isFolder, void*) { return PICT_FilterProc(name, isFolder, 0); }

}  // namespace

int32_t PromptAndLoadSomethingNavServices(Globals* globals, int32_t kind, void*, FSRef* out, const char* message) {
  NavContext context{globals, 0, kind, 0, 0, 0, 0, {}};
  char path[kFSRefPathBytes];  // as long as the file layer takes one: a longer one is refused, never cut
  // Its title bar says what it is for, as its message does.
  UiChooserRequest request{kind == kOpenKindFolder ? kUiChooseFolder : kUiChooseFile, message, nullptr, nullptr,
                           nullptr, nullptr, nullptr};
  if (kind == kOpenKindSettings) {
    request.filter = ListsSettings;
    if (!message) request.message = "Open a settings file";
  } else if (kind == kOpenKindPicture) {
    request.filter = ListsPictures;
    if (!message) request.message = "Open a PICT image";
  }
  const bool chosen = UiRunFileChooser(request, path, sizeof path);
  if (!chosen) return 0;  // cancelled
  bool isFolder = false;
  if (FSPathMakeRef(path, &context.chosen, &isFolder) != 0 || isFolder != (kind == kOpenKindFolder)) {
    const std::string message = std::string("cannot open \"") + path + "\": " +
                                (isFolder ? "it is a folder" : kind == kOpenKindFolder ? "no such folder" : "no such file");
    UiNoteCommandFailure(message.c_str());
    UiRunCautionAlert("The file could not be opened", message.c_str());
    return 0;
  }
  context.result = uint8_t(DoOpenThings(globals, &context.chosen, kind));
  if (context.result == 0 && kind == kOpenKindSettings) {
    const std::string message = std::string("cannot read the settings file \"") + path + "\"; the settings are as they were";
    UiNoteCommandFailure(message.c_str());
    UiRunCautionAlert("The settings could not be loaded", message.c_str());
  }
  context.done = 1;
  if (out) *out = context.chosen;
  return context.result;
}

int32_t PromptAndLoadSettings(Globals* globals, void* parent) {
  if (!globals || !globals->parametersSelectorSeen) return 0;
  return PromptAndLoadSomethingNavServices(globals, kOpenKindSettings, parent, nullptr, "Open a settings file");
}

int32_t PromptForFolder(Globals* globals, FSRef* out, void* parent, const char* message) {
  if (!globals || !globals->parametersSelectorSeen) return 0;
  FSRef folder{};
  if (PromptAndLoadSomethingNavServices(globals, kOpenKindFolder, parent, &folder, message) != 1) return 99;
  if (out) *out = folder;
  return 0;
}

int32_t NavDoSaveThings(const char* path, NavContext* context) {
  if (!context || !path || !*path) return kBadParameter;
  const std::string target(path);
  const std::string name = BaseName(target);
  FSRef parent{};
  bool isFolder = false;
  if (name.empty() || FSPathMakeRef(Folder(target).c_str(), &parent, &isFolder) != 0 || !isFolder) {
    const std::string message = "cannot save \"" + target + "\": its folder does not exist; nothing was written";
    UiNoteCommandFailure(message.c_str());
    UiRunCautionAlert("The file could not be saved", message.c_str());
    return kFileNotFound;
  }
  if (IsFolder(target)) {
    const std::string message = "cannot save \"" + target + "\": it is a folder; a folder is never replaced";
    UiNoteCommandFailure(message.c_str());
    UiRunCautionAlert("The file could not be saved", message.c_str());
    return kNotAFile;
  }
  // The writers put a whole new file over the old one by renaming into the
  // folder, which a read-only folder refuses even for a writable file.
  if (::access(Folder(target).c_str(), W_OK | X_OK) != 0) {
    const std::string message =
        "cannot save \"" + target + "\": the folder " + Folder(target) + " is read-only; nothing was written";
    UiNoteCommandFailure(message.c_str());
    UiRunCautionAlert("The file could not be saved", message.c_str());
    return kPermission;
  }
  // Every writer fills a temporary beside the file and renames it over the
  // file only once it is whole, so the old file stays in place, untouched,
  // until then: a failed, cancelled or killed save leaves it as it was.
  FSRef file{};
  int32_t e = FSMakeRefForName(&parent, name.c_str(), &file);
  // The host names the save if the run is stopped before it is in place.
  const std::string words = std::string(SaveNamesKind(context->kind, P(context->globals))) + "=" + target;
  PlatformNoteExport(kPlatformExportBegins, words.c_str());
  if (e == 0) e = DoSaveThings(context->globals, &file, context->extra, context->kind);
  if (!gSaveSetUnderWay) PlatformNoteExport(e == 0 ? kPlatformExportInPlace : kPlatformExportDropped, nullptr);
  // The export's line ends now, not at whatever the user does next: done,
  // with the files named below it, or where it stood for one that stopped.
  if (e != 0) {
    if (e == kUserCancelled)
      ReportExportCancelled(context->globals);
    else
      ReportExportStopped(context->globals);
    if (e != kUserCancelled) ReportSaveFailure(target, e);
    return e;
  }
  ReportExportFinished(context->globals);
  return 0;
}

namespace {

// Asks where to save and writes the kind there; `chosen` tells a cancelled
// chooser (nothing written, 0) from a save made.
int32_t PromptAndSave(Globals* globals, FourCC fileType, FourCC creator, int32_t kind, const char* defaultName,
                      int32_t extra, bool* chosen) {
  NavContext context{globals, extra, kind, 0, 0, fileType, creator, {}};
  char path[kFSRefPathBytes];  // as long as the file layer takes one: a longer one is refused, never cut
  const char* names = SaveNamesKind(kind, P(globals));
  // At the chooser's top, and so in its title bar: a person saving a brick
  // sphere's files, or a page after its folder of presets, is asked more
  // than once.
  const UiChooserRequest request{kUiPutFile, SaveNameTitle(names), defaultName, nullptr, nullptr, nullptr, nullptr};
  const std::string words = PromptWords(names);
  const UiSaveCheck check{words.c_str(), SaveChoiceRefusal, const_cast<char*>(names)};
  *chosen = UiRunSaveChooser(request, check, path, sizeof path);
  if (!*chosen) return 0;  // cancelled: nothing is written
  const int32_t e = NavDoSaveThings(path, &context);
  context.done = 1;
  return e;
}

}  // namespace

int32_t PromptSaveWithNav(Globals* globals, FourCC fileType, FourCC creator, int32_t kind, const char* defaultName,
                          int32_t extra, void*) {
  bool chosen = false;
  return PromptAndSave(globals, fileType, creator, kind, defaultName, extra, &chosen);
}

int32_t PromptAndSaveSettings(Globals* globals, void* parent) {
  TParameters* p = P(globals);
  return PromptSaveWithNav(globals, kTypeSettings, kCreatorSettings, SaveKind_Settings, p ? p->settingsName : "", 0,
                           parent);
}

int32_t ReactToExport3DModelRequest(Globals* g, void* parent) {
  return PromptSaveWithNav(g, kTypeText, kCreatorText, SaveKind_Model, "Model.obj", 0, parent);
}

int32_t ReactToExportEquiPolyMapRequest(Globals* g, void* parent) {
  return PromptSaveWithNav(g, kTypePSD, kCreatorPSD, SaveKind_EquiPolyMap, "Polyhedron map.psd", 0, parent);
}

int32_t ReactToExportPSDWithSizeRequest(Globals* g, void* parent) {
  if (TParameters* p = P(g)) p->exportKind = kExportSizedResult;
  return PromptSaveWithNav(g, kTypePSD, kCreatorPSD, SaveKind_PSD, "Gyrelle 2 result.psd", 0, parent);
}

int32_t ReactToExportFacesRenderingRequest(Globals* g, void* parent) {
  if (TParameters* p = P(g)) p->exportKind = kExportPolyhedronFaces;
  return PromptSaveWithNav(g, kTypePSD, kCreatorPSD, SaveKind_PSD, "Poly faces.psd", 0, parent);
}

int32_t ReactToCubeRenderingRequest(Globals* g, void* parent) {
  if (TParameters* p = P(g)) p->exportKind = kExportCubeFaces;
  return PromptSaveWithNav(g, kTypePSD, kCreatorPSD, SaveKind_PSD, "Cube map.psd", 0, parent);
}

int32_t ReactToLegoRenderingRequest(Globals* g, void*) {
  TParameters* p = P(g);
  if (!p) return kBadParameter;
  p->exportKind = kExportBricks;
  // The sphere's files appear together once the last is made, or none does:
  // each waits whole beside its name, and a failure, a stop or a Cancel in
  // any of the choosers drops them all and ends the export there: a plan
  // made already is not left standing without the page or model asked for
  // with it.
  SafeOutputHoldCommits(true);
  gSaveSetUnderWay = true;
  int32_t e = 0;
  const auto member = [&](bool wanted, FourCC type, FourCC creator, int32_t kind, const char* name) {
    if (e != 0 || !wanted) return;
    bool chosen = false;
    e = PromptAndSave(g, type, creator, kind, name, 0, &chosen);
    if (!chosen) e = kUserCancelled;
  };
  member(p->brickWritePlan != 0, kTypePSD, kCreatorPSD, SaveKind_PSD, "Sphere plan.psd");
  // The statistics page counts the sphere the plan built, or one of its own
  // (the save dispatcher builds it when no plan came first).
  member(p->brickWriteStats != 0, kTypeText, kCreatorText, SaveKind_BrickStats, "Sphere statistics.html");
  member(p->brickWriteLDraw != 0, kTypeText, MakeFourCC("LdVr"), SaveKind_LDraw, "LDraw file.ldr");
  SafeOutputHoldCommits(false);
  gSaveSetUnderWay = false;
  FSRef failed{};
  const int32_t placed = SafeOutputPlaceHeld(e, &failed);
  PlatformNoteExport(e == 0 && placed == 0 ? kPlatformExportInPlace : kPlatformExportDropped, nullptr);
  if (e == 0 && placed != 0 && placed != kUserCancelled) ReportSaveFailure(failed.path, placed);
  return e != 0 ? e : placed;
}

int32_t ReactToExportJPEGResultRequest(Globals* g, void* parent) {
  if (TParameters* p = P(g)) p->exportKind = ExportKind_Result;
  return PromptSaveWithNav(g, kTypeJPEG, kCreatorPSD, SaveKind_JPEGResult, "Gyrelle 2 result.jpg", 0, parent);
}

int32_t BuildGenericWebPage(Globals* g, void* parent) {
  FSRef folder{};
  if (PromptForFolder(g, &folder, parent, "Choose a folder of Gyrelle 2 presets") != 0) return 0;
  HandPresetsFolderToNextPage(g, &folder);
  const int32_t e =
      PromptSaveWithNav(g, kTypeText, kCreatorText, SaveKind_PresetsPage, "Gyrelle 2 presets.html", 0, parent);
  HandPresetsFolderToNextPage(g, nullptr);
  return e;
}

int32_t BuildOutputGalleryWebPage(Globals* g, void* parent) {
  // The page renders every cell in the one gallery mode, each in the Truchet
  // pattern its caption names ("code 0" to "code 63"); the writer leaves
  // that mode in the settings, so the user's is put back here once the page
  // is written, whatever the window shows.
  TParameters* p = P(g);
  const int32_t mode = p ? p->outputMode : 0;
  const int32_t e = PromptSaveWithNav(g, kTypeText, kCreatorText, SaveKind_OutputModesGallery,
                                      "Gyrelle 2 results.html", 0, parent);
  if (p) p->outputMode = mode;
  return e;
}

int32_t BuildMemdotGalleryWebPage(Globals* g, void* parent) {
  if (RefuseGalleryOfEmptyMemdots(g)) return 0;
  return PromptSaveWithNav(g, kTypeText, kCreatorText, SaveKind_MemoryDotsGallery, "Gyrelle 2 memory dots.html", 0,
                           parent);
}
