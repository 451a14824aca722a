#include "host/load_checks.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <vector>

#include "frame/settings/enum_codes.h"
#include "host/descriptor.h"
#include "host/cli/setting_names.h"
#include "host/dialog/dialog_host.h"
#include "host/dialog/dialog_save.h"
#include "polyhedron/mode_polyhedron_table.h"

namespace gyhost {

namespace {

// Where a settings file keeps its version and its output mode: big-endian
// 32-bit slots, the mode in slot 21.
constexpr std::streamoff kVersionAt = 0;
constexpr std::streamoff kOutputModeAt = 80;
// Files from this version on number the output modes as the filter does.
constexpr int32_t kFirstCurrentVersion = 45;
constexpr int32_t kLastKnownVersion = 47;
// The output mode of the filter's default settings, where a run given none
// and no settings accepted before starts.
constexpr int32_t kDefaultOutputMode = 1;
// The filter's map of the memory dots, in the folder of its cached
// settings: a version word and one word for each of its 25 dots.
constexpr const char* kMemoryDotMapName = "Gyrelle 2 memdot map 2";
constexpr size_t kMemoryDotMapBytes = 4 + 25 * 4;
// An exportable polyhedron, named where an export needs one, as the dialog's
// refusal names it.
constexpr const char* kPolyhedralExample = "the cube (--set Foky=Fo07)";

// The curved-element solid with no builder: no faces to draw, in either its
// standard or its single-piece form.
bool ShapeHasNoFaces(int32_t shapeCode) { return shapeCode == 171 || shapeCode == 172; }

bool ReadBigEndian(std::ifstream& in, std::streamoff at, int32_t* value) {
  unsigned char b[4];
  in.seekg(at);
  if (!in.read(reinterpret_cast<char*>(b), 4)) return false;
  *value = int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]));
  return true;
}

// "Fr93 (291, VivoIcosahedron)", or "1049 (VivoIcosahedron)" for a mode only
// a settings file holds.
std::string ModeWords(int32_t mode) {
  FourCC code = kEnumCodeNone;
  zor_ValueToEnum(mode, kEnumTypeOutputMode, &code);
  const char* name = EnumValueName(kEnumTypeOutputMode, mode);
  const std::string named = name && *name ? std::string(name) : "";
  return code == kEnumCodeNone
             ? std::to_string(mode) + (named.empty() ? "" : " (" + named + ")")
             : FormatFourCC(code) + " (" + std::to_string(mode) + (named.empty() ? "" : ", " + named) + ")";
}

// The output mode the replayed settings set, if they set one.
bool OutputModeOfReplay(const Descriptor& replay, int32_t* mode) {
  bool found = false;
  for (const DescEntry& e : replay) {
    if (e.key != MakeFourCC("Foky")) continue;
    found = e.kind == DescKind::Integer ? (*mode = int32_t(e.integer), true)
                                        : zor_EnumToValue(kEnumTypeOutputMode, e.value, mode);
  }
  return found;
}

bool OutputModeHasNoFaces(int32_t mode) {
  PolyhedronParams params{};
  get_polyhedron_params_from_output_mode(mode, &params);
  return ShapeHasNoFaces(params.shapeCode);
}

// Where the command line set the output mode, in its own words.
std::string GivenOutputMode(const HostOptions& o) {
  std::string given = o.descriptorFile.empty() ? "" : "the settings of --descriptor " + o.descriptorFile;
  for (const std::string& s : o.settings)
    if (s.compare(0, 5, "Foky=") == 0) given = "--set " + s;
  return given;
}

// The kinds the dialog's export of the polyhedron writes: its button is
// dimmed under any other mode.
bool NeedsExportablePolyhedron(const std::string& kind) {
  return kind == "faces" || kind == "obj" || kind == "polymap";
}

// Whether the filter's map of the memory dots says that none holds settings
// kept: a version word, then a big-endian word a dot, nonzero for one kept.
// No map (none was ever kept) or one cut short (which the filter does not
// trust) keeps none; a map that cannot be read is left to the filter.
bool NoMemoryDotKept(const std::filesystem::path& map) {
  std::error_code ec;
  if (!std::filesystem::exists(map, ec)) return !ec;
  std::ifstream in(map, std::ios::binary);
  if (!in) return false;
  char bytes[kMemoryDotMapBytes];
  in.read(bytes, sizeof bytes);
  if (in.gcount() < std::streamsize(sizeof bytes)) return true;
  for (size_t i = 4; i < sizeof bytes; ++i)
    if (bytes[i] != 0) return false;
  return true;
}

}  // namespace

std::string LoadWithSettingsConflict(const HostOptions& o) {
  const std::vector<std::string> loads = DialogLoadPaths();
  if (loads.empty()) return "";
  std::string given;
  if (!o.settings.empty()) given = "--set " + o.settings.front();
  else if (!o.descriptorFile.empty()) given = "--descriptor " + o.descriptorFile;
  if (given.empty()) return "";
  return "--load " + loads.front() + " replaces every setting, so " + given +
         " would be lost; change the setting in the dialog (--dialog --load FILE) and save the file again, or "
         "record the loaded settings (--load FILE --record R), edit R and replay it with --descriptor R";
}

bool OutputModeOfSettingsFile(const std::string& path, int32_t* mode) {
  std::ifstream in(path, std::ios::binary);
  int32_t version = 0;
  if (!in || !ReadBigEndian(in, kVersionAt, &version)) return false;
  if (version < kFirstCurrentVersion || version > kLastKnownVersion) return false;
  return ReadBigEndian(in, kOutputModeAt, mode);
}

std::string UndrawableLoadedMode() {
  // A dialog the user drives, or a script, may still change the mode.
  if (!DialogScriptPath().empty() || DialogUserAsked()) return "";
  const std::vector<std::string> loads = DialogLoadPaths();
  if (loads.empty()) return "";
  // The last file loaded is the one whose settings render.
  const std::string& path = loads.back();
  int32_t mode = 0;
  if (!OutputModeOfSettingsFile(path, &mode)) return "";
  if (!OutputModeHasNoFaces(mode)) return "";
  return "output mode " + ModeWords(mode) + ", from the settings of --load " + path +
         ", is not drawable: its shape has no faces, so the filter refuses it";
}

std::string UndrawableModeOfSaves(const HostOptions& o, const Descriptor& replay) {
  if (!HaveDialogSaves() || !DialogScriptPath().empty() || DialogUserAsked() || !DialogLoadPaths().empty()) return "";
  int32_t mode = 0;
  if (!OutputModeOfReplay(replay, &mode) || !OutputModeHasNoFaces(mode)) return "";
  const std::string given = GivenOutputMode(o);
  return "output mode " + ModeWords(mode) + (given.empty() ? "" : ", from " + given) +
         ", is not drawable: its shape has no faces, so the filter refuses it and no --save can be made";
}

std::string InapplicableSave(const HostOptions& o, const Descriptor& replay, const std::string& cachedSettings) {
  // A dialog the user drives, or a script, may still change the mode.
  if (!HaveDialogSaves() || !DialogScriptPath().empty() || DialogUserAsked()) return "";
  // The saves run in the order given, each under the mode the loads before
  // it left. A run given no settings starts from those last accepted with
  // --dialog, or from the filter's own when there are none.
  int32_t mode = 0;
  bool known = OutputModeOfReplay(replay, &mode);
  std::string given = known ? GivenOutputMode(o) : "";
  if (!known && o.settings.empty() && o.descriptorFile.empty()) {
    std::error_code ec;
    if (cachedSettings.empty() || !std::filesystem::exists(cachedSettings, ec)) {
      known = true, mode = kDefaultOutputMode, given = "the filter's default settings";
    } else {
      known = OutputModeOfSettingsFile(cachedSettings, &mode);
      given = "the settings last accepted with --dialog";
    }
  }
  for (const SaveRequest& r : DialogSaveRequests()) {
    if (r.load) {
      known = OutputModeOfSettingsFile(r.path, &mode);
      given = "the settings of --load " + r.path;
      continue;
    }
    if (!known || !NeedsExportablePolyhedron(r.kind)) continue;
    const char* why = PolyhedronExportRefusal(mode);
    if (!why) continue;
    // The dialog's own words first, as when its button is found dimmed.
    return "--save " + r.kind + "=" + r.path + ": the export needs a polyhedral output mode, such as " +
           kPolyhedralExample + "; " + why + "; the mode is " + ModeWords(mode) +
           (given.empty() ? "" : ", from " + given);
  }
  return "";
}

std::string DotsPageWithoutDots(const std::string& cachedSettings) {
  if (DialogUserAsked() || !DialogScriptPath().empty() || cachedSettings.empty()) return "";
  if (!NoMemoryDotKept(std::filesystem::path(cachedSettings).parent_path() / kMemoryDotMapName)) return "";
  for (const SaveRequest& r : DialogSaveRequests())
    if (!r.load && r.kind == "dots-gallery")
      return "--save dots-gallery=" + r.path +
             ": no memory dot holds settings, so the page of the dots cannot be made; store settings in a dot "
             "first (a click on an empty dot in the dialog, --dialog)";
  return "";
}

}  // namespace gyhost
