#include "host/cli/setting_names.h"

#include <algorithm>
#include <cctype>

#include "export/mode_names.h"
#include "frame/settings/enum_codes.h"
#include "host/cli/setting_keys.h"

namespace gyhost {

namespace {

// The sampling qualities the preview may use, by their number.
constexpr const char* kQualityNames[3] = {"fast", "anisotropic", "deluxe"};

struct NamedKey {
  FourCC key;
  FourCC type;
};

constexpr NamedKey kNamedKeys[] = {
    {MakeFourCC("Foky"), kEnumTypeOutputMode}, {MakeFourCC("Fiky"), kEnumTypeInputMode},
    {MakeFourCC("GLUE"), kEnumTypeGlueMode},   {MakeFourCC("Fgky"), kEnumTypeGraticule},
    {kQualityKey, kEnumTypeQuality},
};

// Every value of the type that has both a code and a name, in value order.
std::vector<std::pair<int32_t, std::string>> NamedValues(FourCC type) {
  std::vector<std::pair<int32_t, std::string>> out;
  const EnumCodeTable t = EnumCodesOfType(type);
  for (int32_t i = 0; i < t.count; ++i) {
    const char* name = EnumValueName(type, t.entries[i].value);
    if (name[0]) out.emplace_back(t.entries[i].value, name);
  }
  return out;
}

// The synonym --list shows beside a value's name; "" for none.
std::string SynonymOf(FourCC type, int32_t value) {
  return type == kEnumTypeOutputMode ? GyrelleOutputModeNameSynonym(value) : "";
}

// Every value of the type that has a code and `name` as its synonym, in
// value order.
std::vector<int32_t> SynonymHolders(FourCC type, const std::string& name) {
  std::vector<int32_t> out;
  const std::string wanted = NameKey(name);
  const EnumCodeTable t = EnumCodesOfType(type);
  for (int32_t i = 0; i < t.count && !wanted.empty(); ++i) {
    const int32_t v = t.entries[i].value;
    if (NameKey(SynonymOf(type, v)) == wanted && std::find(out.begin(), out.end(), v) == out.end()) out.push_back(v);
  }
  return out;
}

// Digits only, short enough for a mode's number.
bool IsWholeNumber(const std::string& text) {
  if (text.empty() || text.size() > 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string JoinChoices(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    out += names[i];
  }
  return out;
}

}  // namespace

int EditDistance(const std::string& a, const std::string& b) {
  std::vector<int> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = int(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    int diagonal = row[0];
    row[0] = int(i);
    for (size_t j = 1; j <= b.size(); ++j) {
      const int up = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = up;
    }
  }
  return row[b.size()];
}

std::string LowerCase(std::string s) {
  for (char& c : s) c = char(std::tolower(uint8_t(c)));
  return s;
}

std::string NameKey(const std::string& name) {
  std::string out;
  for (char c : name)
    if (c != ' ' && c != '_') out += char(std::tolower(uint8_t(c)));
  return out;
}

const char* EnumValueName(FourCC type, int32_t value) {
  switch (type) {
    case kEnumTypeOutputMode:
      return GyrelleOutputModeName(value);
    case kEnumTypeInputMode:
      return InputModeName(value);
    case kEnumTypeGlueMode:
      return GlueModeKeyword(value);
    case kEnumTypeGraticule:
      return GraticuleName(value);
    case kEnumTypeQuality:
      return value >= 1 && value <= 3 ? kQualityNames[value - 1] : "";
    default:
      return "";
  }
}

const char* EnumTypeNoun(FourCC type) {
  switch (type) {
    case kEnumTypeOutputMode:
      return "output mode";
    case kEnumTypeInputMode:
      return "input mode";
    case kEnumTypeGlueMode:
      return "glue mode";
    case kEnumTypeGraticule:
      return "graticule";
    case kEnumTypeQuality:
      return "preview quality";
    default:
      return "value";
  }
}

FourCC NamedTypeOfKey(FourCC key) {
  for (const NamedKey& k : kNamedKeys)
    if (k.key == key) return k.type;
  return 0;
}

bool FindEnumValueByName(FourCC type, const std::string& name, int32_t* value) {
  const std::string wanted = NameKey(name);
  if (wanted.empty()) return false;
  for (const auto& [v, n] : NamedValues(type)) {
    if (NameKey(n) == wanted) {
      *value = v;
      return true;
    }
  }
  // A synonym --list shows ("gnomonic" for rectilinear); one that several
  // modes share ("conformal") is the first of them, and said so.
  const std::vector<int32_t> holders = SynonymHolders(type, name);
  if (holders.empty()) return false;
  *value = holders[0];
  return true;
}

std::string SharedSynonymNote(FourCC type, const std::string& name) {
  int32_t value = 0;
  for (const auto& [v, n] : NamedValues(type))
    if (NameKey(n) == NameKey(name)) return "";  // a name, not a synonym
  const std::vector<int32_t> holders = SynonymHolders(type, name);
  if (holders.size() < 2) return "";
  value = holders[0];
  FourCC code = 0;
  zor_ValueToEnum(value, type, &code);
  return "\"" + name + "\" is the synonym of " + std::to_string(holders.size()) + " " + EnumTypeNoun(type) +
         "s; the first, " + FormatFourCC(code) + " (" + EnumValueName(type, value) +
         "), is used (gyrelle --list \"" + name + "\" shows them all)";
}

std::string NearestNames(FourCC type, const std::string& given) {
  const std::string wanted = NameKey(given);
  if (wanted.empty()) return "";
  // A slip of a letter or two in a long name; one in a short one.
  const int allowed = wanted.size() <= 4 ? 1 : (wanted.size() <= 8 ? 2 : 3);
  int best = allowed + 1;
  std::vector<std::string> near, containing;
  std::vector<std::pair<int32_t, std::string>> names = NamedValues(type);
  for (const auto& [v, n] : NamedValues(type))
    if (const std::string synonym = SynonymOf(type, v); !synonym.empty()) names.emplace_back(v, synonym);
  for (const auto& [v, n] : names) {
    const std::string key = NameKey(n);
    const int d = EditDistance(wanted, key);
    if (d < best) {
      best = d;
      near.clear();
    }
    if (d == best && near.size() < 4 && std::find(near.begin(), near.end(), n) == near.end()) near.push_back(n);
    if (wanted.size() >= 3 && key.find(wanted) != std::string::npos &&
        std::find(containing.begin(), containing.end(), n) == containing.end())
      containing.push_back(n);
  }
  if (!near.empty()) return JoinChoices(near);
  // A part of a name: "winkel" for "Winkel Tripel".
  if (containing.empty() || containing.size() > 4) return "";
  return JoinChoices(containing);
}

bool ParseSettingByName(const std::string& arg, DescEntry* entry, std::string* error) {
  const size_t eq = arg.find('=');
  FourCC key = 0;
  const bool keyRead = eq != std::string::npos && ParseFourCC(arg.substr(0, eq), &key);
  const FourCC type = keyRead ? NamedTypeOfKey(key) : 0;
  if (type == 0) {
    if (ParseSetting(arg, entry, error)) return true;
    // A name given to a key that is none of ours ("foky=mollweide") is
    // first of all a slip of the key, as "foky=Fo45" is.
    if (keyRead && !FindSettingKey(key)) {
      *error = UnknownKeyMessage(key);
      return false;
    }
    if (eq != std::string::npos) *error += " (gyrelle --list shows what each key takes)";
    return false;
  }
  const std::string value = arg.substr(eq + 1);
  FourCC code = 0;
  int32_t number = 0;
  // The number --list shows beside a code stands for that code ("46" is
  // Mollweide's Fo45); a number without a code (1047) stays a number, as a
  // recording keeps it.
  if (type != kEnumTypeQuality && IsWholeNumber(value)) {
    const int32_t n = int32_t(std::stol(value));
    FourCC byNumber = 0;
    zor_ValueToEnum(n, type, &byNumber);
    if (byNumber != kEnumCodeNone && byNumber != 0) {
      *entry = DescEntry{};
      entry->key = key;
      entry->kind = DescKind::Enumerated;
      entry->code = type;
      entry->value = byNumber;
      return true;
    }
    if (EnumValueRecordedAsNumber(type, n)) {
      *entry = DescEntry{};
      entry->key = key;
      entry->kind = DescKind::Integer;
      entry->integer = n;
      return true;
    }
  }
  const bool isCode = ParseFourCC(value, &code) && zor_EnumToValue(type, code, &number);
  if (!isCode && FindEnumValueByName(type, value, &number)) zor_ValueToEnum(number, type, &code);
  if (isCode || code != 0) {
    *entry = DescEntry{};
    entry->key = key;
    if (type == kEnumTypeQuality) {
      entry->kind = DescKind::Integer;
      entry->integer = number;
    } else {
      entry->kind = DescKind::Enumerated;
      entry->code = type;
      entry->value = code;
    }
    return true;
  }
  // Numbers and four-character codes go on to the key's own check, which
  // says what the key takes and which codes are near.
  if (ParseSetting(arg, entry, error)) return true;
  const std::string near = NearestNames(type, value);
  *error = std::string("no ") + EnumTypeNoun(type) + " is named \"" + value + "\"" +
           (near.empty() ? std::string() : "; did you mean " + near + "?") +
           " (gyrelle --list shows every name and code)";
  return false;
}

}  // namespace gyhost
