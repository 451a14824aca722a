/*
 * Holds the table of the 41 setting keys the plug-in records, with each key's type, range, default
 * and meaning, and checks values given for them. CheckSetting looks a key up, coerces the entry to
 * the key's type (0/1 to boolean, integer to float), then tests the range. From the command line
 * an out-of-range value is refused unless it is a turn or spin angle, which is wrapped; from any
 * other source it is replaced by the default with a message. Unknown keys and codes get
 * suggestions from Nearest, KeysMeaning and NearestNames. KeyListLine and the accessors serve
 * --list.
 */
#include "host/cli/setting_keys.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <vector>

#include "export/mode_names_tables.h"
#include "frame/base/layout_names.h"
#include "frame/settings/enum_codes.h"
#include "host/cli/setting_names.h"

namespace gyhost {

namespace {

using T = SettingType;

// In the order the plug-in records them. Ranges and defaults are the plug-in's
// own: a value outside is what the plug-in would put back to its default.
constexpr SettingKey kKeys[] = {
    {"Vers", T::Integer, 0, 0, 47, false, 47, "settings version; below 47 the whole-number angle keys set the angles"},
    {"0001", T::Colour, 0, 0, 255, false, 215, "colour A, red (tabs, region marks)"},
    {"0002", T::Colour, 0, 0, 255, false, 172, "colour A, green"},
    {"0003", T::Colour, 0, 0, 255, false, 220, "colour A, blue"},
    {"0004", T::Colour, 0, 0, 255, false, 255, "colour B, red (background)"},
    {"0005", T::Colour, 0, 0, 255, false, 255, "colour B, green"},
    {"0006", T::Colour, 0, 0, 255, false, 255, "colour B, blue"},
    {"Fiky", T::Enumerated, kEnumTypeInputMode, 0, 0, false, 1, "input mode: how the picture covers the sphere"},
    {"0008", T::Integer, 0, -90, 90, false, 0, "tilt in whole degrees (old settings; 0034 wins)"},
    {"0009", T::Integer, 0, -180, 180, false, 0, "spin in whole degrees (old settings; 0036 wins)"},
    {"Foky", T::Enumerated, kEnumTypeOutputMode, 0, 0, false, 1, "output mode: the layout rendered"},
    {"0011", T::Boolean, 0, 0, 1, false, 0, "mirror the input left to right"},
    {"hqpr", T::Boolean, 0, 0, 1, false, 0, "high-quality preview"},
    {"0012", T::Integer, 0, -180, 180, false, 0, "turn in whole degrees (old settings; 0035 wins)"},
    {"0013", T::Integer, 0, 0, 100, false, 33, "tab size in whole percent (old settings; 0038 wins)"},
    {"0014", T::Integer, 0, kViewAngleAbove, kViewAngleMost, true, 120, "view angle in whole degrees (old settings; 0037 wins)"},
    {"GLUE", T::Enumerated, kEnumTypeGlueMode, 0, 0, false, 1, "glue mode: how the result is blended with the input"},
    {"0017", T::Boolean, 0, 0, 1, false, 0, "false colours on polyhedral layouts"},
    {"0018", T::Integer, 0, 3, 150, false, 20, "layers of the brick sphere"},
    {"0019", T::Boolean, 0, 0, 1, false, 1, "brick sphere: write the building plan"},
    {"0020", T::Boolean, 0, 0, 1, false, 1, "brick sphere: write the statistics page"},
    {"0021", T::Integer, 0, 2, 30000, false, 256, "cube-map export: face size in pixels"},
    {"0022", T::Boolean, 0, 0, 1, false, 0, "brick sphere: write the LDraw model"},
    {"0023", T::Boolean, 0, 0, 1, false, 0, "brick sphere: error diffusion"},
    {"0024", T::Integer, 0, 0, 4095, false, 63, "brick sphere: palette, one bit per brick colour"},
    {"0025", T::Boolean, 0, 0, 1, false, 0, "brick sphere: plates instead of bricks"},
    {"0026", T::Integer, 0, 2, 30000, false, 500, "faces export: size in pixels"},
    {"0027", T::Integer, 0, 0, 100, false, 30, "sharpening in whole percent (old settings; 0039 wins)"},
    {"0028", T::Boolean, 0, 0, 1, false, 1, "leave the void (no picture) transparent"},
    {"0029", T::Boolean, 0, 0, 1, false, 0, "draw the edges between regions"},
    {"0030", T::Boolean, 0, 0, 1, false, 0, "anamorphic rendering"},
    {"0031", T::Boolean, 0, 0, 1, false, 0, "Gaussian sampling kernel"},
    {"Fgky", T::Enumerated, kEnumTypeGraticule, 0, 0, false, 1, "graticule: latitude and longitude lines"},
    {"0032", T::Recorded, 0, 1, 3, false, 2, "preview quality (recorded only; a replay ignores it)"},
    {"0033", T::Boolean, 0, 0, 1, false, 0, "draw Tissot circles"},
    {"0034", T::Float, 0, -90, 90, false, 0, "tilt, degrees: the view's pitch, up positive (-90 looks straight down)"},
    {"0035", T::Float, 0, -180, 180, false, 0, "turn, degrees: the view's heading, to the panorama's right positive"},
    {"0036", T::Float, 0, -180, 180, false, 0, "spin, degrees: the view's roll, clockwise positive"},
    {"0037", T::Float, 0, kViewAngleAbove, kViewAngleMost, true, 120,
     "view angle, degrees: the rectilinear view's span across its shorter side; other views' own scale"},
    {"0038", T::Float, 0, 0, 100, false, 33, "tab size, percent"},
    {"0039", T::Float, 0, 0, 100, false, 30, "sharpening, percent"},
};
// The count is pinned, so adding or removing a row fails the build until this number is changed
// too.
static_assert(sizeof kKeys / sizeof kKeys[0] == 41, "every recorded key");

// %g gives at most six significant digits and drops trailing zeros: 120 prints as "120", 0.5 as
// "0.5".
std::string Number(double v) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

// Colour and Recorded keys are listed as integer; the switch covers every type, so the final empty
// string is reached only by a value outside the enum.
const char* TypeName(const SettingKey& k) {
  switch (k.type) {
    case T::Integer:
    case T::Colour:
      return "integer";
    case T::Boolean:
      return "boolean";
    case T::Enumerated:
      return "code";
    case T::Float:
      return "number";
    case T::Recorded:
      return "integer";
  }
  return "";
}

// Booleans and codes have no numeric range; for the rest, openBelow turns "0 to 100" into "above 0
// to 100", matching the strict lower bound of InRange.
std::string RangeText(const SettingKey& k) {
  switch (k.type) {
    case T::Boolean:
      return "true/false (or 1/0)";
    case T::Enumerated:
      return "a code of gyrelle --list";
    default:
      break;
  }
  return (k.openBelow ? "above " + Number(k.lo) + " to " : Number(k.lo) + " to ") + Number(k.hi);
}

std::string KeyName(const SettingKey& k) { return std::string(k.key) + " (" + k.meaning + ")"; }

// The candidates closest to `given`: one that differs only in case, else
// those one edit away (at most four).
std::string Nearest(const std::string& given, const std::vector<std::string>& candidates) {
  // A match that differs only in case comes first: "vers" gives "Vers".
  for (const std::string& c : candidates)
    if (LowerCase(c) == LowerCase(given)) return c;
  // Only positions 2 and 3 of a four-character key are rewritten: "003S" becomes "0035" and is
  // returned if that key exists.
  if (given.size() == 4) {
    // Letters typed for the digits they look like: Fo4S for Fo45.
    std::string digits = given;
    for (size_t i = 2; i < 4; ++i) {
      switch (digits[i]) {
        case 'O': case 'o': digits[i] = '0'; break;
        case 'I': case 'l': case 'i': digits[i] = '1'; break;
        case 'Z': case 'z': digits[i] = '2'; break;
        case 'S': case 's': digits[i] = '5'; break;
        case 'G': digits[i] = '6'; break;
        case 'B': digits[i] = '8'; break;
        default: break;
      }
    }
    for (const std::string& c : candidates)
      if (c == digits) return c;
    // A number without a code: the codes just below and above it.
    if (std::isdigit(uint8_t(given[2])) && std::isdigit(uint8_t(given[3]))) {
      const int n = std::stoi(given.substr(2));
      std::string below, above;
      // The sentinels -1 and 1000 lie outside 00..99, so any two-digit code beats them.
      int belowN = -1, aboveN = 1000;
      for (const std::string& c : candidates) {
        if (c.compare(0, 2, given, 0, 2) != 0 || !std::isdigit(uint8_t(c[2])) || !std::isdigit(uint8_t(c[3]))) continue;
        const int m = std::stoi(c.substr(2));
        if (m < n && m > belowN) belowN = m, below = c;
        if (m > n && m < aboveN) aboveN = m, above = c;
      }
      if (!below.empty() || !above.empty()) return below + (below.empty() || above.empty() ? "" : " or ") + above;
    }
  }
  std::string out;
  int found = 0;
  // Fallback: candidates for which EditDistance is 1, in table order, at most four, joined by
  // commas.
  for (const std::string& c : candidates) {
    if (EditDistance(given, c) != 1 || found == 4) continue;
    out += (found++ ? ", " : "") + c;
  }
  return out;
}

// The keys a word names by their meaning ("mode", "tilt"): those whose
// meaning's first words (before its colon, comma or brackets) hold it, at
// most four, with what each is; a key kept only for old settings is left
// to the one that wins over it.
std::string KeysMeaning(const std::string& given) {
  const std::string word = LowerCase(given);
  // Words under three letters give nothing. Example: "tilt" reaches 0034, whose head is "tilt",
  // while 0008 is skipped as old.
  if (word.size() < 3) return "";
  std::vector<std::string> found;
  for (const SettingKey& k : kKeys) {
    const std::string meaning = k.meaning;
    if (meaning.find("(old settings") != std::string::npos) continue;
    // The head is the meaning up to its first colon, comma or bracket, lower-cased.
    const std::string head = LowerCase(meaning.substr(0, meaning.find_first_of(":,(")));
    bool holds = false;
    // A match counts only between spaces or the head's ends, so "mode" matches "input mode",
    // "output mode" and "glue mode" but not a word that merely contains it.
    for (size_t at = 0; !holds && (at = head.find(word, at)) != std::string::npos; ++at) {
      const size_t end = at + word.size();
      holds = (at == 0 || head[at - 1] == ' ') && (end == head.size() || head[end] == ' ');
    }
    // Trailing spaces are trimmed: 0032's head "preview quality " before its bracket is shown as
    // "preview quality".
    if (holds) found.push_back(std::string(k.key) + " (" + head.substr(0, head.find_last_not_of(' ') + 1) + ")");
  }
  // More than four matches gives nothing: "colour" hits all six colour keys and returns empty.
  if (found.empty() || found.size() > 4) return "";
  std::string out;
  for (size_t i = 0; i < found.size(); ++i)
    out += (i == 0 ? "" : i + 1 == found.size() ? " or " : ", ") + found[i];
  return out;
}

std::vector<std::string> CodesOf(FourCC type) {
  std::vector<std::string> codes;
  const EnumCodeTable t = EnumCodesOfType(type);
  for (int32_t i = 0; i < t.count; ++i) codes.push_back(FormatFourCC(t.entries[i].code));
  return codes;
}

// Renders the given value for messages; UnitFloat shows as a plain number, and any kind the keys
// never take as "a value of another kind".
std::string GivenText(const DescEntry& e) {
  switch (e.kind) {
    case DescKind::Integer:
    case DescKind::Count:
      return std::to_string(e.integer);
    case DescKind::Float:
    case DescKind::UnitFloat:
      return Number(e.real);
    case DescKind::Boolean:
      return e.integer ? "true" : "false";
    case DescKind::Enumerated:
      return FormatFourCC(e.value);
    default:
      return "a value of another kind";
  }
}

// The angles about an axis that a full turn brings back: turn and spin, and
// their whole-degree twins. The tilt stops at the poles.
bool IsTurnOrSpin(const SettingKey& k) {
  // Chosen by key, not by type, so the float keys and their whole-degree twins both wrap.
  for (const char* key : {"0035", "0036", "0012", "0009"})
    if (std::string(k.key) == key) return true;
  return false;
}

bool InRange(const SettingKey& k, double v) {
  // NaN and infinities are never in range; from the command line they are then refused rather than
  // wrapped, and from other sources replaced by the default.
  if (!std::isfinite(v)) return false;
  return (k.openBelow ? v > k.lo : v >= k.lo) && v <= k.hi;
}

SettingCheck Refuse(const SettingKey& k, const DescEntry& e, const std::string& valid, std::string* message) {
  *message = KeyName(k) + ": \"" + GivenText(e) + "\" is not valid; " + valid;
  return SettingCheck::Refused;
}

SettingCheck CheckEnumerated(const SettingKey& k, DescEntry* e, std::string* message) {
  // A mode without a code is recorded as its number (enum_codes.h).
  if (e->kind == DescKind::Integer && EnumValueRecordedAsNumber(k.enumType, int32_t(e->integer)))
    return SettingCheck::Accepted;
  // Anything else that is not a code, such as a float, a boolean or an integer with no recorded
  // number, is refused with one example given as code, number and name of the same value.
  if (e->kind != DescKind::Enumerated) {
    // An example the user can recognise: Mollweide for the output mode.
    FourCC example = 0;
    zor_ValueToEnum(k.enumType == kEnumTypeOutputMode ? 46 : 2, k.enumType, &example);
    const int32_t number = k.enumType == kEnumTypeOutputMode ? 46 : 2;
    return Refuse(k, *e,
                  "it needs a code such as " + FormatFourCC(example) + ", its number " + std::to_string(number) +
                      " or a name such as \"" + EnumValueName(k.enumType, number) +
                      "\" (gyrelle --list shows them all)",
                  message);
  }
  int32_t value = 0;
  // An entry naming a code type must name the key's own; a zero type is taken as unstated and
  // filled in below.
  if (e->code != 0 && e->code != k.enumType) {
    return Refuse(k, *e, "its codes are of type " + FormatFourCC(k.enumType) + ", not " + FormatFourCC(e->code),
                  message);
  }
  e->code = k.enumType;
  // zor_EnumToValue decides whether the code belongs to the type; only then is the entry accepted.
  if (zor_EnumToValue(k.enumType, e->value, &value)) return SettingCheck::Accepted;
  std::string near = Nearest(FormatFourCC(e->value), CodesOf(k.enumType));
  if (near.empty()) near = NearestNames(k.enumType, FormatFourCC(e->value));  // a name of four letters
  return Refuse(k, *e,
                "no such code" + (near.empty() ? std::string() : "; did you mean " + near + "?") +
                    " (gyrelle --list shows them all)",
                message);
}

}  // namespace

int32_t SettingKeyCount() { return int32_t(sizeof kKeys / sizeof kKeys[0]); }

// No bounds check: index must lie in 0..SettingKeyCount()-1.
const SettingKey& SettingKeyAt(int32_t index) { return kKeys[index]; }

const SettingKey* FindSettingKey(FourCC key) {
  for (const SettingKey& k : kKeys)
    if (FormatFourCC(key) == k.key) return &k;
  return nullptr;
}

const char* InputModeName(int32_t mode) { return InputModeNameOf(mode); }

const char* GraticuleName(int32_t graticule) { return GraticuleNameOf(graticule); }

std::string UnknownKeyMessage(FourCC key) {
  const std::string given = FormatFourCC(key);
  std::vector<std::string> keys;
  for (const SettingKey& k : kKeys) keys.push_back(k.key);
  // Suggests by spelling first, then by meaning: "tilt" is no key and Nearest finds nothing near
  // it, so KeysMeaning offers "0034 (tilt)".
  std::string near = Nearest(given, keys);
  if (near.empty()) near = KeysMeaning(given);
  return "unknown setting key \"" + given + "\"" + (near.empty() ? std::string() : "; did you mean " + near + "?") +
         " (gyrelle --list shows every key)";
}

SettingCheck CheckSetting(DescEntry* e, std::string* message, SettingSource source) {
  const SettingKey* k = FindSettingKey(e->key);
  if (!k) {
    *message = UnknownKeyMessage(e->key);
    return SettingCheck::Refused;
  }
  double value = 0.0;
  switch (k->type) {
    case T::Enumerated:
      return CheckEnumerated(*k, e, message);
    case T::Boolean:
      // 0 and 1 typed as integers become booleans in place, so the entry passed on has the key's
      // own kind.
      if (e->kind == DescKind::Integer && (e->integer == 0 || e->integer == 1)) e->kind = DescKind::Boolean;
      if (e->kind != DescKind::Boolean) return Refuse(*k, *e, "it needs true or false (or 1 or 0)", message);
      return SettingCheck::Accepted;
    case T::Float:
      // An integer given for a float key becomes a float in place: 45 becomes 45.0.
      if (e->kind == DescKind::Integer) {
        e->kind = DescKind::Float;
        e->real = double(e->integer);
      }
      if (e->kind != DescKind::Float) return Refuse(*k, *e, "it needs a number from " + RangeText(*k), message);
      value = e->real;
      break;
    case T::Integer:
    case T::Colour:
    case T::Recorded:
      // Integer keys take only integers; 1.5 is refused, not rounded.
      if (e->kind != DescKind::Integer) return Refuse(*k, *e, "it needs a whole number, " + RangeText(*k), message);
      value = double(e->integer);
      break;
  }
  if (InRange(*k, value)) return SettingCheck::Accepted;
  if (source == SettingSource::CommandLine) {
    // From the command line only turn and spin wrap; every other out-of-range value is refused
    // with its range.
    if (IsTurnOrSpin(*k) && std::isfinite(value)) {
      // In (-180, 180] or [-180, 180): either end is the same turn.
      if (e->kind == DescKind::Float)
        e->real = std::remainder(value, 360.0);
      else
        e->integer = int64_t(std::remainder(double(e->integer % 360), 360.0));
      return SettingCheck::Accepted;
    }
    *message = KeyName(*k) + ": " + GivenText(*e) + " is out of range; it takes " + RangeText(*k);
    return SettingCheck::Refused;
  }
  *message = KeyName(*k) + ": " + GivenText(*e) + " is out of range (" + RangeText(*k) + "); the default " +
             Number(k->fallback) + " is used";
  // From any source but the command line the key's default is written into the field the entry's
  // kind uses, and the result is Replaced rather than Refused.
  if (e->kind == DescKind::Float)
    e->real = k->fallback;
  else
    e->integer = int64_t(k->fallback);
  return SettingCheck::Replaced;
}

std::string KeyListLine(const SettingKey& k) {
  // Booleans show their default as true/false and code keys as the four-character code of the
  // default value, not its number.
  std::string fallback = Number(k.fallback);
  if (k.type == T::Boolean) fallback = k.fallback != 0 ? "true" : "false";
  if (k.type == T::Enumerated) {
    FourCC code = 0;
    zor_ValueToEnum(int32_t(k.fallback), k.enumType, &code);
    fallback = FormatFourCC(code);
  }
  // snprintf cuts off a row longer than 255 characters instead of writing past the buffer.
  char line[256];
  std::snprintf(line, sizeof line, "  %-4s %-8s %-24s %-6s %s\n", k.key, TypeName(k), RangeText(k).c_str(),
                fallback.c_str(), k.meaning);
  return line;
}

}  // namespace gyhost
