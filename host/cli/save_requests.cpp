/*
 * Parses --save KIND=PATH[,OPTION=VALUE...] and --load FILE into a SaveRequest, checking each part
 * against the kKinds table before any work starts. ParseSave takes the kind up to the first '='
 * and looks it up. It splits the rest into a path and options at each comma that begins a
 * lower-case word followed by '='. Paths go through UsablePath and values through
 * CheckOptionValue. Unknown kinds and options are refused with the valid list and, through
 * Suggestion and Distance, the nearest name. Once a request is parsed, CheckSaveSizes weighs its
 * sizes against the input's width and SaveRequestTargets lists the files it will write.
 */
#include "host/cli/save_requests.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "export/export_limits.h"
#include "export/save_names.h"
#include "export/size_notes.h"
#include "host/cli/setting_names.h"
#include "host/io/image_io.h"

namespace gyhost {

namespace {

// One row of the kinds table: the name typed before '=', the options it takes as one
// comma-separated string for Split, and the help text SaveKindsUsageText prints.
struct SaveKindRow {
  const char* name;
  const char* options;  // the options the kind takes, comma-separated
  const char* what;
};

// The order here is the order of --help and of every listed set of kinds; an embedded newline with
// its spaces continues a description on an indented line of the help text.
const SaveKindRow kKinds[] = {
    {"settings", "", "the settings file (.q2q) with its preview"},
    {"psd", "size,width,height", "the layered result; size=image|proportional|custom, width=, height="},
    {"jpeg", "", "the result as a JPEG file with its metadata"},
    {"faces", "size", "the polyhedron's face groups, one layer each; size= the longer side"},
    {"obj", "size", "the polyhedron as OBJ, MTL, texture and STL; size= the texture side"},
    {"polymap", "size", "the equirectangular polyhedron map, in the format PATH ends in; size= its height"},
    {"cubemap", "face", "six cube-face files named from PATH, in the format it ends in; face= pixels a side"},
    {"ldraw", "layers,plates,dither,plan", "the brick sphere as an LDraw model; layers=3..150, plates=0|1,\n"
                                           "                      dither=0|1, plan=FILE.psd also writes its layer plan"},
    {"brickstats", "layers,plates,dither,plan", "the brick sphere's statistics page (HTML); options as ldraw"},
    {"presets", "folder", "the page of the presets in folder= (default: PATH's folder)"},
    {"modes-gallery", "", "the page of the image in the gallery mode's 64 patterns"},
    {"dots-gallery", "", "the page of the image under each memory dot; it needs\n"
                         "                      settings stored in a dot first (a click on an empty\n"
                         "                      dot in the dialog, --dialog)"},
};

// What the layer underneath carries for a path, and what one name may hold.
constexpr size_t kMaxPathBytes = 1023, kMaxNameBytes = 255;

// Linear search by exact, case-sensitive name; nullptr for any name not in kKinds, which ParseSave
// turns into its unknown-kind message.
const SaveKindRow* FindKind(const std::string& name) {
  for (const SaveKindRow& k : kKinds)
    if (name == k.name) return &k;
  return nullptr;
}

// Splits at commas, dropping empty items: "a,,b," gives {a, b}, and an empty string gives no
// items, which is how a kind whose options are "" takes none.
std::vector<std::string> Split(const char* list) {
  std::vector<std::string> out;
  std::string item;
  for (const char* c = list;; ++c) {
    if (*c == ',' || !*c) {
      if (!item.empty()) out.push_back(item);
      item.clear();
      if (!*c) break;
    } else {
      item += *c;
    }
  }
  return out;
}

// Edit distance with a single row kept: row[j] holds the cost of turning the first i characters of
// a into the first j of b, and diagonal carries the previous row's row[j-1]. Example: "psf" to
// "psd" is 1, one substitution.
size_t Distance(const std::string& a, const std::string& b) {
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

// "; did you mean X?" for the closest name at most two edits (or a prefix)
// away, else nothing.
std::string Suggestion(const std::string& given, const std::vector<std::string>& names) {
  std::string best;
  // Starting at 3 keeps only candidates under three edits; on a tie the first name in table order
  // stays.
  size_t bestDistance = 3;
  for (const std::string& n : names) {
    // A name that starts with what was typed counts as distance 1, so "dots" suggests dots-gallery
    // though many edits separate them; an empty input never gets this prefix shortcut.
    const size_t d = (n.rfind(given, 0) == 0 && !given.empty()) ? 1 : Distance(given, n);
    if (d < bestDistance) best = n, bestDistance = d;
  }
  return best.empty() ? "" : "; did you mean " + best + "?";
}

std::string Listed(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) s += (s.empty() ? "" : ", ") + n;
  return s;
}

// Only lower-case ASCII letters, at least one; this is what marks a comma as the start of an
// option rather than part of the path.
bool IsOptionName(const std::string& s) {
  if (s.empty()) return false;
  for (char c : s)
    if (c < 'a' || c > 'z') return false;
  return true;
}

// At most six digits, so std::stoll on a value that passed cannot overflow; no sign is allowed, so
// a negative value is refused as not a whole number.
bool IsCount(const std::string& v) {
  if (v.empty() || v.size() > 6) return false;
  for (char c : v)
    if (c < '0' || c > '9') return false;
  return true;
}

// A name the layer underneath can carry whole, made absolute.
bool UsablePath(const std::string& what, const std::string& given, std::string* path, std::string* error) {
  if (given.empty()) {
    *error = what + " needs a file name";
    return false;
  }
  if (given.find('\0') != std::string::npos) {
    *error = what + ": a file name cannot hold a NUL byte";
    return false;
  }
  // If absolute() reports an error, the name is kept as typed and is still held to the same
  // limits.
  std::error_code ec;
  const std::filesystem::path p = std::filesystem::absolute(given, ec);
  *path = ec ? given : p.lexically_normal().string();
  if (path->size() > kMaxPathBytes) {
    *error = what + ": the path is " + std::to_string(path->size()) + " bytes long; at most " +
             std::to_string(kMaxPathBytes) + " can be used";
    return false;
  }
  // Each component, the root included, is checked against the per-name limit; the whole path was
  // already checked against the total.
  for (const auto& part : std::filesystem::path(*path))
    if (part.string().size() > kMaxNameBytes) {
      *error = what + ": a name in the path is " + std::to_string(part.string().size()) +
               " bytes long; the file system takes at most " + std::to_string(kMaxNameBytes);
      return false;
    }
  return true;
}

// A file of one format is refused under a name of another, before any
// work, rather than written as something it is not (export/save_names).
bool CheckSaveName(const std::string& kind, const std::string& given, const std::string& path, std::string* error) {
  *error = SaveNameRefusal(kind, given, path);
  return error->empty();
}

// Checks values for every option but folder and plan: psd's size takes one of three words, plates
// and dither take 0 or 1, and any other option, such as layers, width or face, must be a whole
// number of up to six digits. Ranges are not checked here; CheckSaveSizes names those.
bool CheckOptionValue(const SaveRequest& r, const std::string& name, const std::string& v, std::string* error) {
  const std::string what = "--save " + r.kind + ": " + name;
  if (name == "size" && r.kind == "psd") {
    if (v == "image" || v == "proportional" || v == "custom") return true;
    *error = "--save psd: size is image, proportional or custom, not \"" + v + "\"";
    return false;
  }
  if (name == "plates" || name == "dither") {
    if (v == "0" || v == "1") return true;
    *error = what + " needs 0 or 1, not \"" + v + "\"";
    return false;
  }
  if (IsCount(v)) return true;
  *error = what + " needs a whole number, not \"" + v + "\"";
  return false;
}

bool ParseSave(const std::string& value, SaveRequest* r, std::string* error) {
  std::vector<std::string> kindNames;
  for (const SaveKindRow& row : kKinds) kindNames.push_back(row.name);
  // Only the first '=' separates kind from the rest; later ones belong to the path or the options.
  const size_t eq = value.find('=');
  if (eq == std::string::npos) {
    *error = "--save needs KIND=PATH, e.g. --save settings=out.q2q; the kinds: " + Listed(kindNames);
    return false;
  }
  r->kind = value.substr(0, eq);
  const SaveKindRow* k = FindKind(r->kind);
  if (!k) {
    *error = "--save: unknown kind \"" + r->kind + "\"" + Suggestion(r->kind, kindNames) + " (the kinds: " +
             Listed(kindNames) + ")";
    return false;
  }
  // PATH may hold commas; an option starts at a comma followed by a lower-case
  // word and '='. A word the kind does not take is refused, not glued onto
  // the name.
  const std::string rest = value.substr(eq + 1);
  size_t cut = std::string::npos;
  // Finds the first comma followed by an option-like word and '='. Example: in
  // "psd=a,b.psd,size=custom" the text between the first comma and the '=' is "b.psd,size", not a
  // word, so the cut falls before size and PATH is "a,b.psd".
  for (size_t at = rest.find(','); at != std::string::npos; at = rest.find(',', at + 1)) {
    const size_t e = rest.find('=', at);
    if (e != std::string::npos && IsOptionName(rest.substr(at + 1, e - at - 1))) {
      cut = at;
      break;
    }
  }
  // The path is made absolute before the name check, so the check and the stored path use the same
  // form.
  if (!UsablePath("--save " + r->kind, rest.substr(0, cut), &r->path, error)) return false;
  if (!CheckSaveName(r->kind, "--save " + r->kind + "=" + r->path, r->path, error)) return false;
  const std::vector<std::string> takes = Split(k->options);
  while (cut != std::string::npos) {
    // A value runs to the next ",word=": a folder's or plan's name may hold commas.
    size_t next = std::string::npos;
    // The same scan as above, started after the current option's comma, to find where this
    // option's value ends.
    for (size_t at = rest.find(',', cut + 1); at != std::string::npos; at = rest.find(',', at + 1)) {
      const size_t e = rest.find('=', at);
      if (e != std::string::npos && IsOptionName(rest.substr(at + 1, e - at - 1))) {
        next = at;
        break;
      }
    }
    const std::string item = rest.substr(cut + 1, next == std::string::npos ? std::string::npos : next - cut - 1);
    const size_t e = item.find('=');
    // Each item begins with a lower-case word and '=' because that is how cut and next were
    // chosen, so e is never npos here.
    const std::string name = item.substr(0, e), v = item.substr(e + 1);
    // A repeated option passes again and is appended; SaveOption returns the first one given.
    if (std::find(takes.begin(), takes.end(), name) == takes.end()) {
      *error = "--save " + r->kind + ": unknown option \"" + name + "\"" + Suggestion(name, takes) +
               (takes.empty() ? " (" + r->kind + " takes no options)" : " (" + r->kind + " takes " + Listed(takes) + ")");
      return false;
    }
    std::string stored = v;
    // folder and plan are stored absolute and held to PATH's length limits; a plan must also carry
    // a name that fits its format.
    if (name == "folder" || name == "plan") {
      if (!UsablePath("--save " + r->kind + ": " + name, v, &stored, error)) return false;
      if (name == "plan" && !CheckSaveName("plan", "--save " + r->kind + ": plan=" + stored, stored, error)) return false;
    } else if (!CheckOptionValue(*r, name, v, error)) {
      return false;
    }
    r->options.emplace_back(name, stored);
    cut = next;
  }
  return true;
}

}  // namespace

// Resets the request first, so nothing from an earlier parse survives into this one.
bool ParseSaveRequest(const std::string& value, SaveRequest* r, std::string* error) {
  *r = SaveRequest{};
  return ParseSave(value, r, error);
}

// A load has no kind or options; its path passes only the name checks, not the format check a save
// path gets.
bool ParseLoadRequest(const std::string& value, SaveRequest* r, std::string* error) {
  *r = SaveRequest{};
  r->load = true;
  if (value.empty()) {
    *error = "--load needs a settings file";
    return false;
  }
  return UsablePath("--load", value, &r->path, error);
}

// First match wins. Empty means absent: ParseSave refuses an empty value for every option.
std::string SaveOption(const SaveRequest& r, const char* name) {
  for (const auto& o : r.options)
    if (o.first == name) return o.second;
  return "";
}

// The name is padded to 20 columns, then comes the description; a second line names the endings
// PATH may have where export/save_names gives any.
std::string SaveKindsUsageText() {
  std::string s;
  for (const SaveKindRow& k : kKinds) {
    std::string name = std::string("    ") + k.name;
    name.resize(20, ' ');
    s += name + k.what + "\n";
    if (const std::string endings = SaveNameEndings(k.name); !endings.empty())
      s += std::string(22, ' ') + "PATH ends in " + endings + "\n";
  }
  return s;
}

bool CheckSaveSizes(const SaveRequest& r, int32_t inputWidth, std::vector<std::string>* notes, std::string* error) {
  const std::string what = "--save " + r.kind + "=" + r.path;
  if (r.kind == "cubemap" && !SaveOption(r, "face").empty()) {
    // std::stoll is used only after ParseSave has checked that face is a whole number of at most
    // six digits.
    const int64_t face = std::stoll(SaveOption(r, "face"));
    // The dialog's cube-map sheet asks the same, in the same words.
    if (const std::string why = CubeFaceRefusal(face, inputWidth); !why.empty()) {
      *error = what + ": " + why;
      return false;
    }
  }
  // A size the export would put into its range is named, in the words the
  // dialog's export sheets use.
  for (const char* option : {"face", "layers", "size", "width", "height"}) {
    const std::string value = SaveOption(r, option);
    // Values that are not whole numbers, such as psd's size=image, are skipped; only counts go to
    // ExportSizeNote.
    if (!IsCount(value)) continue;
    if (const std::string note = ExportSizeNote(r.kind, option, std::stoll(value)); !note.empty())
      notes->push_back(what + ": " + note);
  }
  return true;
}

std::vector<PlannedWrite> SaveRequestTargets(const SaveRequest& r) {
  // A load writes nothing, so it plans no files.
  if (r.load) return {};
  const std::string what = "--save " + r.kind;
  std::vector<PlannedWrite> out;
  // A cube map's six faces and a model's siblings are named as the dialog's
  // choosers name them.
  if (r.kind == "cubemap" || r.kind == "obj") {
    // For these two kinds the list comes wholly from SaveNameFiles; the options are not consulted.
    for (const std::string& file : SaveNameFiles(r.kind, r.path)) out.push_back({what, file});
    return out;
  }
  // A brick plan is listed before the main file.
  if (!SaveOption(r, "plan").empty()) out.push_back({what + " plan", SaveOption(r, "plan")});
  const bool page = r.kind == "presets" || r.kind == "modes-gallery" || r.kind == "dots-gallery";
  out.push_back({what, r.path, page});
  return out;
}

}  // namespace gyhost
