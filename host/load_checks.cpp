#include "host/load_checks.h"

#include <cstdint>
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
  PolyhedronParams params{};
  get_polyhedron_params_from_output_mode(mode, &params);
  if (!ShapeHasNoFaces(params.shapeCode)) return "";
  return "output mode " + ModeWords(mode) + ", from the settings of --load " + path +
         ", is not drawable: its shape has no faces, so the filter refuses it";
}

std::string UndrawableModeOfSaves(const HostOptions& o, const Descriptor& replay) {
  if (!HaveDialogSaves() || !DialogScriptPath().empty() || DialogUserAsked() || !DialogLoadPaths().empty()) return "";
  int32_t mode = 0;
  bool found = false;
  for (const DescEntry& e : replay) {
    if (e.key != MakeFourCC("Foky")) continue;
    found = e.kind == DescKind::Integer ? (mode = int32_t(e.integer), true)
                                        : zor_EnumToValue(kEnumTypeOutputMode, e.value, &mode);
  }
  if (!found) return "";
  PolyhedronParams params{};
  get_polyhedron_params_from_output_mode(mode, &params);
  if (!ShapeHasNoFaces(params.shapeCode)) return "";
  std::string given = o.descriptorFile.empty() ? "" : "the settings of --descriptor " + o.descriptorFile;
  for (const std::string& s : o.settings)
    if (s.compare(0, 5, "Foky=") == 0) given = "--set " + s;
  return "output mode " + ModeWords(mode) + (given.empty() ? "" : ", from " + given) +
         ", is not drawable: its shape has no faces, so the filter refuses it and no --save can be made";
}

}  // namespace gyhost
