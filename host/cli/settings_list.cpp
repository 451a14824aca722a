/*
 * Builds the text of --list. Each value of the five enumerated sections is listed by code, number
 * and name, and the setting keys follow. With a filter, ListText first decides whether any value
 * or key matches whole and then keeps only matches of that rank. When there are one to three
 * matched values, a detail block is added for each, and output modes get the most detail.
 * FilteredListText answers everyday words with canned text before it searches. When nothing
 * matches, it builds its reply from NearestNames in every section.
 */
#include "host/cli/settings_list.h"

#include <cstdio>
#include <string>
#include <vector>

#include "export/mode_names.h"
#include "frame/settings/enum_codes.h"
#include "host/cli/setting_keys.h"
#include "host/cli/mode_keys_table.h"
#include "host/cli/setting_names.h"
#include "polyhedron/mode_polyhedron_table.h"

namespace gyhost {

namespace {

// The brick sphere is drawn by its own route and has its own keys.
constexpr int32_t kBrickSphereMode = 45;

// One heading of the list; `key` is the key the detail block puts in its --set example.
struct Section {
  const char* title;
  FourCC type;
  const char* key;
};

// The order is the printing order, and EverydayText relies on the output modes being entry 0 for
// its heading.
constexpr Section kSections[] = {
    {"Output modes (--set Foky=CODE or NAME): code, number, name", kEnumTypeOutputMode, "Foky"},
    {"Input modes (--set Fiky=CODE or NAME): code, number, name", kEnumTypeInputMode, "Fiky"},
    {"Glue modes (--set GLUE=CODE or NAME): code, number, name", kEnumTypeGlueMode, "GLUE"},
    {"Graticules (--set Fgky=CODE or NAME): code, number, name", kEnumTypeGraticule, "Fgky"},
    {"Preview qualities (--set 0032=CODE or NAME; recorded only): code, number, name", kEnumTypeQuality, "0032"},
};

// The rank a filter reaches on one line; ListText prints only lines of a single rank.
enum class Match { None, Part, Whole };

// The name a value is listed under: an output mode's single-fragment twin
// is told from its full mode, which stores the same name.
std::string ListedName(FourCC type, int32_t value) {
  return type == kEnumTypeOutputMode ? OutputModeMenuName(value) : EnumValueName(type, value);
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Whole means the filter equals the code (case aside), the decimal number exactly, or the stored,
// listed or synonym name in NameKey form. So "7" matches value 7 whole but not 17. Part means the
// listed name or synonym holds the filter, or the code holds it (case aside); the stored name is
// not searched for parts.
Match MatchValue(FourCC type, const EnumCodeEntry& e, const std::string& filter) {
  const std::string code = FormatFourCC(e.code);
  const std::string name = EnumValueName(type, e.value);
  const std::string listed = ListedName(type, e.value);
  const std::string synonym = type == kEnumTypeOutputMode ? GyrelleOutputModeNameSynonym(e.value) : "";
  const std::string wanted = NameKey(filter);
  if (LowerCase(filter) == LowerCase(code) || filter == std::to_string(e.value) || wanted == NameKey(name) ||
      wanted == NameKey(listed) || (!synonym.empty() && wanted == NameKey(synonym)))
    return Match::Whole;
  if (Contains(NameKey(listed), wanted) || (!synonym.empty() && Contains(NameKey(synonym), wanted)) ||
      Contains(LowerCase(code), LowerCase(filter)))
    return Match::Part;
  return Match::None;
}

// A key matches whole only by its own code (case aside) and in part when its meaning holds the
// filter, so "mode" finds keys by their meanings.
Match MatchKey(const SettingKey& k, const std::string& filter) {
  if (LowerCase(filter) == LowerCase(k.key)) return Match::Whole;
  return Contains(LowerCase(k.meaning), LowerCase(filter)) ? Match::Part : Match::None;
}

// Code padded to four characters and number to five, so columns line up. snprintf cuts a line
// longer than 159 characters.
std::string ValueLine(FourCC type, const EnumCodeEntry& e) {
  const std::string name = ListedName(type, e.value);
  char line[160];
  std::snprintf(line, sizeof line, "  %-4s %5d  %s", FormatFourCC(e.code).c_str(), int(e.value),
                name.empty() ? "(no name)" : name.c_str());
  std::string out = line;
  if (type == kEnumTypeOutputMode)
    if (const char* why = OutputModeNotDrawable(e.value)) out += std::string("  [not drawable: ") + why + "]";
  return out + "\n";
}

// Each key text is parsed back to a code to find its meaning; a key not found is listed with an
// empty meaning.
std::string KeyNames(const std::vector<const char*>& keys) {
  std::string out;
  for (const char* key : keys) {
    FourCC code = 0;
    const SettingKey* k = ParseFourCC(key, &code) ? FindSettingKey(code) : nullptr;
    out += std::string("    ") + key + "  " + (k ? k->meaning : "") + "\n";
  }
  return out;
}

// What a user needs to know of one output mode beyond its line.
std::string OutputModeDetail(const EnumCodeEntry& e) {
  // Lays out code, number, menu name, synonym and how to set the mode, then what --save can make
  // of it, then the keys specific to it.
  const int32_t mode = e.value;
  const std::string code = FormatFourCC(e.code);
  const std::string name = OutputModeMenuName(mode);
  const std::string stored = GyrelleOutputModeName(mode);
  const std::string synonym = GyrelleOutputModeNameSynonym(mode);
  std::string out = "\n" + code + ", output mode " + std::to_string(mode) + ": " + (name.empty() ? "(no name)" : name) +
                    "\n  synonym: " + (synonym.empty() ? "none" : synonym) + "\n  --set Foky=" + code;
  // A twin's name sets its full mode: only the code reaches the twin.
  int32_t named = 0;
  // The stored name is offered only when looking it up by name leads back to this mode. A twin
  // shares its name with its full mode, so it is offered only its code.
  if (!stored.empty() && FindEnumValueByName(kEnumTypeOutputMode, stored, &named) && named == mode)
    out += " or --set Foky=\"" + stored + "\"";
  out += "\n";
  // Only what a run would make: a mode the filter refuses makes no save,
  // and the export of a polyhedron (faces, obj, polymap alike) needs a
  // solid to export.
  if (const char* why = OutputModeNotDrawable(mode))
    out += std::string("  not drawable: ") + why + "\n  --save: none can be made, as the filter refuses the mode\n";
  else if (IsExportablePolyhedron(mode))
    out += "  polyhedron: yes; --save faces, obj and polymap apply, as psd, jpeg and cubemap do\n";
  else if (IsPolyhedron(mode))
    out += "  polyhedron: yes, laid flat (a sheet, tiling or floret), not a solid to export:\n"
           "  --save faces, obj and polymap do not apply; psd, jpeg and cubemap do\n";
  else if (mode == kBrickSphereMode)
    out += "  polyhedron: no, a brick sphere: --save ldraw and brickstats apply (0019, 0020 and 0022 choose\n"
           "  what its export writes), as psd, jpeg and cubemap do\n";
  else
    out += "  polyhedron: no; --save faces, obj and polymap need one; psd, jpeg and cubemap apply\n";
  // Gathers the keys the mode-key table marks for this mode; every row with this mode's number
  // adds its keys.
  std::vector<const char*> keys;
  for (const ModeKeysRow& row : kModeKeys) {
    if (row.mode != mode) continue;
    if (row.viewAngle) keys.push_back("0037");
    if (row.tabSize) keys.push_back("0038");
    if (row.falseColours) keys.push_back("0017");
  }
  // 0026 is listed only for a polyhedron that can be exported and that the filter draws.
  if (IsExportablePolyhedron(mode) && !OutputModeNotDrawable(mode)) keys.push_back("0026");
  if (mode == kBrickSphereMode)
    for (const char* k : {"0018", "0023", "0024", "0025"}) keys.push_back(k);
  out += "  keys that change it, beyond those every mode takes (the tumble 0034 0035 0036, 0011, Fgky, GLUE,\n"
         "  0028 0029 0030 0031 0033 0039 and the colours):\n";
  out += keys.empty() ? "    none\n" : KeyNames(keys);
  return out;
}

// The preview quality's example uses its number, as it is recorded; every other type uses its
// code. A quoted name is added only when the value has one.
std::string OtherValueDetail(FourCC type, const char* key, const EnumCodeEntry& e) {
  const std::string code = FormatFourCC(e.code);
  const std::string name = EnumValueName(type, e.value);
  std::string out = "\n" + code + ", " + EnumTypeNoun(type) + " " + std::to_string(e.value) + ": " + name + "\n  --set " +
                    key + "=" + (type == kEnumTypeQuality ? std::to_string(e.value) : code);
  if (!name.empty()) out += " or --set " + std::string(key) + "=\"" + name + "\"";
  return out + "\n";
}

// The list, or the lines of it `filter` matches (whole matches before parts:
// "cube" finds the cube, not every name holding the word).
std::string ListText(const std::string& filter, int32_t* lines) {
  const bool all = filter.empty();
  Match wanted = Match::Whole;
  // First pass: if anything matches whole, parts are dropped. For example, "cube" shows the cube
  // alone rather than every name containing the word.
  if (!all) {
    bool whole = false;
    for (const Section& s : kSections) {
      const EnumCodeTable t = EnumCodesOfType(s.type);
      for (int32_t i = 0; i < t.count; ++i) whole |= MatchValue(s.type, t.entries[i], filter) == Match::Whole;
    }
    for (int32_t i = 0; i < SettingKeyCount(); ++i) whole |= MatchKey(SettingKeyAt(i), filter) == Match::Whole;
    wanted = whole ? Match::Whole : Match::Part;
  }
  std::string out, details;
  std::vector<std::pair<const Section*, EnumCodeEntry>> matched;
  *lines = 0;
  for (const Section& s : kSections) {
    const EnumCodeTable t = EnumCodesOfType(s.type);
    std::string body;
    for (int32_t i = 0; i < t.count; ++i) {
      if (!all && MatchValue(s.type, t.entries[i], filter) != wanted) continue;
      body += ValueLine(s.type, t.entries[i]);
      matched.emplace_back(&s, t.entries[i]);
    }
    if (body.empty()) continue;
    out += std::string(s.title) + "\n" + body;
    // Modes without a code are listed only in the full list, after the output-mode lines.
    if (all && s.type == kEnumTypeOutputMode) {
      out += "  Named modes without a code, reached only through settings files:";
      for (int32_t i = 0; i < OutputModeNameCount(); ++i) {
        const int32_t mode = OutputModeNumberAt(i);
        FourCC code = 0;
        zor_ValueToEnum(mode, kEnumTypeOutputMode, &code);
        if (code == kEnumCodeNone) out += " " + std::to_string(mode) + " (" + OutputModeMenuName(mode) + ")";
      }
      out += "\n";
    }
    out += "\n";
  }
  std::string keys;
  // Set when a listed key is one of 0034–0037, so the worked view example appears only beside
  // those keys.
  bool view = false;  // one of the angles that aim the view is shown
  for (int32_t i = 0; i < SettingKeyCount(); ++i)
    if (all || MatchKey(SettingKeyAt(i), filter) == wanted) {
      keys += KeyListLine(SettingKeyAt(i));
      for (const char* key : {"0034", "0035", "0036", "0037"}) view |= std::string(SettingKeyAt(i).key) == key;
    }
  if (view)
    keys += "  The view 30 degrees up, a quarter turn right of the panorama's centre, 90 degrees wide on 1600x1200\n"
            "  (0037 spans the shorter side: 2 atan(tan 45 * 1200/1600) = 73.74):\n"
            "    --set Foky=rectilinear --set 0034=30 --set 0035=90 --set 0037=73.74 --canvas 1600x1200\n";
  if (!keys.empty()) out += "Keys (--set KEY=VALUE): key, type, range, default, meaning\n" + keys;
  *lines = int32_t(matched.size()) + (keys.empty() ? 0 : 1);
  // A few matches are told in full: "--list mollweide" finds the output and
  // the input mode of that name.
  if (!all && !matched.empty() && matched.size() <= 3) {
    for (const auto& [s, e] : matched)
      details += s->type == kEnumTypeOutputMode ? OutputModeDetail(e) : OtherValueDetail(s->type, s->key, e);
  }
  // Each detail block opens with "\n", so one of the two trailing newlines is dropped to keep a
  // single blank line.
  if (!details.empty() && out.size() >= 2 && out.compare(out.size() - 2, 2, "\n\n") == 0) out.pop_back();
  return out + details;
}

// What people call a result that is not one mode's name: the little planet
// is the stereographic view looking straight down, as the dialog's button
// sets it; a cube map is an export every mode has. $CODE stands for the
// code of `mode`.
struct Everyday {
  // At most four spellings; a null slot is skipped by FindEveryday.
  const char* words[4];
  int32_t mode;
  bool listMode;  // the mode's own entry follows
  const char* text;
};

// The mode numbers here are looked up as codes to fill $CODE in the text.
constexpr Everyday kEveryday[] = {
    {{"little planet", "planet", "tiny planet", "stereographic planet"},
     16,
     true,
     "The little planet is the stereographic view ($CODE) looking straight down, as the dialog's\n"
     "little-planet button sets it: --set Foky=stereographic --set 0034=-90 --set 0037=110; --canvas\n"
     "2048x2048 makes it square. 0037 widens or narrows the planet, 0035 turns it.\n"},
    {{"cubemap", "cube map", "cube faces", "skybox"},
     7,
     false,
     "A cube map is an export of any output mode's picture: --save cubemap=PATH[,face=N] writes six\n"
     "90-degree faces named from PATH with _d _u _l _b _r _f, N pixels a side (gyrelle --help). The\n"
     "output mode that lays the cube out flat is $CODE (cube).\n"},
};

// Words are compared in NameKey form, so "Tiny_Planet" and "tinyplanet" both find the first entry.
const Everyday* FindEveryday(const std::string& filter) {
  for (const Everyday& e : kEveryday)
    for (const char* w : e.words)
      if (w && NameKey(w) == NameKey(filter)) return &e;
  return nullptr;
}

std::string EverydayText(const Everyday& e) {
  FourCC code = 0;
  zor_ValueToEnum(e.mode, kEnumTypeOutputMode, &code);
  std::string text = e.text;
  // Only the first $CODE is replaced; each text holds one.
  if (const size_t at = text.find("$CODE"); at != std::string::npos) text.replace(at, 5, FormatFourCC(code));
  // When `listMode` is set, the mode's own list line and detail block follow the text.
  if (!e.listMode) return text;
  const EnumCodeTable t = EnumCodesOfType(kEnumTypeOutputMode);
  for (int32_t i = 0; i < t.count; ++i)
    if (t.entries[i].value == e.mode)
      return text + "\n" + kSections[0].title + "\n" + ValueLine(kEnumTypeOutputMode, t.entries[i]) +
             OutputModeDetail(t.entries[i]);
  // A mode with no code entry gets the text alone.
  return text;
}

}  // namespace

// The only mode refused is 291; every other mode gets nullptr.
const char* OutputModeNotDrawable(int32_t mode) {
  // The curved icosahedron's shape is defined without faces.
  return mode == 291 ? "its shape has no faces, so the filter refuses it" : nullptr;
}

std::string SettingsListText() {
  int32_t lines = 0;
  return ListText("", &lines);
}

// Returns false when the filter matches nothing; `text` then holds the refusal.
bool FilteredListText(const std::string& filter, std::string* text) {
  int32_t lines = 0;
  // Everyday words are checked before the list, so "planet" gives the canned answer even if some
  // name holds the word.
  if (const Everyday* e = FindEveryday(filter)) {
    *text = EverydayText(*e);
    return true;
  }
  *text = ListText(filter, &lines);
  if (lines > 0) return true;
  std::string near;
  // Near names are gathered from every section, each group led by its noun and separated by "; ".
  // For example: "output mode X or Y; input mode Z".
  for (const Section& s : kSections) {
    const std::string n = NearestNames(s.type, filter);
    if (!n.empty()) near += (near.empty() ? "" : "; ") + std::string(EnumTypeNoun(s.type)) + " " + n;
  }
  *text = "nothing in the list matches \"" + filter + "\"" + (near.empty() ? "" : "; did you mean " + near + "?") +
          " (gyrelle --list shows it all)";
  return false;
}

}  // namespace gyhost
