// The checks every --set and --descriptor value passes before any work, and
// the --list text against the code tables and the mode names.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "frame/settings/enum_codes.h"
#include "host/descriptor.h"
#include "host/cli/setting_keys.h"
#include "host/cli/settings_list.h"

namespace gyhost {
namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One command-line setting with the verdict CheckSetting must give and a piece its message must
// contain; an empty messageHas matches any message, because find("") returns 0.
struct CheckCase {
  const char* setting;
  SettingCheck verdict;
  const char* messageHas;  // "" for an accepted value
};

// No SettingSource is passed here, so these verdicts are the ones recorded settings get: a value
// out of range is Replaced by the key's default and the message names that default, and only
// malformed values are Refused.
TEST(SettingChecks, CommandLineValuesAreRefusedReplacedOrAccepted) {
  const CheckCase cases[] = {
      {"foky=Fo45", SettingCheck::Refused, "did you mean Foky?"},
      {"Zzzz=1", SettingCheck::Refused, "unknown setting key \"Zzzz\""},
      {"mode=Fo45", SettingCheck::Refused, "did you mean Fiky (input mode), Foky (output mode) or GLUE (glue mode)?"},
      {"spin=90", SettingCheck::Refused, "did you mean 0036 (spin)?"},
      {"Foky=Fo4S", SettingCheck::Refused, "did you mean Fo45?"},
      {"Foky=Fo34", SettingCheck::Refused, "did you mean Fo33 or Fo35?"},
      {"GLUE=GL99", SettingCheck::Refused, "did you mean GL62?"},
      {"Foky=45", SettingCheck::Refused, "needs a code such as Fo45"},
      {"Fiky=true", SettingCheck::Refused, "needs a code"},
      {"0029=2", SettingCheck::Refused, "needs true or false"},
      {"0018=20.5", SettingCheck::Refused, "needs a whole number"},
      {"0035=270", SettingCheck::Replaced, "270 is out of range (-180 to 180); the default 0 is used"},
      {"0037=200", SettingCheck::Replaced, "the default 120 is used"},
      {"0037=0", SettingCheck::Replaced, "0 is out of range (above 0 to 180)"},
      {"0035=nan", SettingCheck::Replaced, "nan is out of range"},
      {"0036=inf", SettingCheck::Replaced, "inf is out of range"},
      {"0018=1000", SettingCheck::Replaced, "the default 20 is used"},
      {"0001=300", SettingCheck::Replaced, "the default 215 is used"},
      {"Foky=Fo45", SettingCheck::Accepted, ""},
      {"Foky=TW46", SettingCheck::Accepted, ""},
      {"0029=1", SettingCheck::Accepted, ""},
      {"0029=true", SettingCheck::Accepted, ""},
      {"0035=-180", SettingCheck::Accepted, ""},
      {"0037=0.5", SettingCheck::Accepted, ""},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.setting);
    DescEntry e;
    std::string error;
    // Every case must parse, refused ones included: the refusal comes from CheckSetting, not from
    // ParseSetting.
    ASSERT_TRUE(ParseSetting(c.setting, &e, &error)) << error;
    std::string message;
    EXPECT_EQ(CheckSetting(&e, &message), c.verdict) << message;
    EXPECT_TRUE(Contains(message, c.messageHas)) << message;
    // For "spin=90" the message must contain "spin", the part before '='.
    if (c.verdict == SettingCheck::Refused) {
      // The message names the key and what was given.
      const std::string setting = c.setting;
      EXPECT_TRUE(Contains(message, setting.substr(0, setting.find('=')))) << message;
    }
  }
}

// Typed on the command line, a turn or spin past half a turn is the same
// turn; any other value out of range is a slip that stops the run, and the
// message names the range. Recorded settings keep the plug-in's own rule
// (the table above).
TEST(SettingChecks, CommandLineValuesAreWrappedOrRefused) {
  const struct {
    const char* setting;
    SettingCheck verdict;
    double value;          // what reaches the filter when accepted
    const char* message;   // for a refusal
  } cases[] = {
      {"0035=270", SettingCheck::Accepted, -90, ""},
      {"0035=-270", SettingCheck::Accepted, 90, ""},
      {"0036=540", SettingCheck::Accepted, -180, ""},
      {"0036=180", SettingCheck::Accepted, 180, ""},
      {"0035=-180", SettingCheck::Accepted, -180, ""},
      {"0035=725.5", SettingCheck::Accepted, 5.5, ""},
      {"0012=270", SettingCheck::Accepted, -90, ""},
      {"0009=-190", SettingCheck::Accepted, 170, ""},
      {"0034=-90.5", SettingCheck::Refused, 0, "-90.5 is out of range; it takes -90 to 90"},
      {"0034=91", SettingCheck::Refused, 0, "it takes -90 to 90"},
      {"0037=0", SettingCheck::Refused, 0, "0 is out of range; it takes above 0 to 180"},
      {"0037=200", SettingCheck::Refused, 0, "it takes above 0 to 180"},
      {"0018=1000", SettingCheck::Refused, 0, "it takes 3 to 150"},
      {"0024=4096", SettingCheck::Refused, 0, "it takes 0 to 4095"},
      {"0001=300", SettingCheck::Refused, 0, "it takes 0 to 255"},
      {"0035=nan", SettingCheck::Refused, 0, "nan is out of range"},
      {"0036=inf", SettingCheck::Refused, 0, "inf is out of range"},
      {"0034=-90", SettingCheck::Accepted, -90, ""},
      {"0037=73.74", SettingCheck::Accepted, 73.74, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    DescEntry e;
    std::string error;
    ASSERT_TRUE(ParseSetting(c.setting, &e, &error)) << error;
    std::string message;
    // From the command line, an angle out of range is wrapped into -180 to 180 rather than
    // replaced. For example, 270 becomes -90, 725.5 becomes 5.5 (725.5 - 720), and 540 becomes
    // -180 while 180 itself stays. Any other out-of-range value is Refused.
    ASSERT_EQ(CheckSetting(&e, &message, SettingSource::CommandLine), c.verdict) << message;
    if (c.verdict == SettingCheck::Refused) {
      EXPECT_TRUE(Contains(message, c.message)) << message;
      // The first four characters are the key, because every key in this table is four digits.
      EXPECT_TRUE(Contains(message, std::string(c.setting).substr(0, 4))) << message;
      continue;
    }
    // An accepted value is read back from the field its kind uses, so both a wrapped float and an
    // integer are compared as doubles.
    EXPECT_EQ(e.kind == DescKind::Float ? e.real : double(e.integer), c.value);
  }
}

// What the plug-in reads must arrive in the kind it reads it as.
TEST(SettingChecks, ValuesArriveInTheKindTheFilterReads) {
  // Run with the default source, so 0035=400 is replaced by its default 0 and 0037=nan by its
  // default 120, and the kind must survive the replacement.
  const struct {
    const char* setting;
    DescKind kind;
    double value;
  } cases[] = {
      {"0029=1", DescKind::Boolean, 1}, {"0029=0", DescKind::Boolean, 0}, {"0035=90", DescKind::Float, 90},
      {"0035=400", DescKind::Float, 0}, {"0037=nan", DescKind::Float, 120}, {"0018=30", DescKind::Integer, 30},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    DescEntry e;
    std::string text;
    ASSERT_TRUE(ParseSetting(c.setting, &e, &text));
    // The verdict is ignored; only the kind and value left in the entry are checked.
    CheckSetting(&e, &text);
    EXPECT_EQ(e.kind, c.kind);
    EXPECT_EQ(e.kind == DescKind::Float ? e.real : double(e.integer), c.value);
  }
  DescEntry e;
  std::string text;
  ASSERT_TRUE(ParseSetting("Foky=Fo45", &e, &text));
  CheckSetting(&e, &text);
  // An enumerated entry carries the output-mode type as its code, not the key it was set under.
  EXPECT_EQ(e.code, kEnumTypeOutputMode);
}

// A descriptor file's NaN and a huge number are treated as --set's are.
TEST(SettingChecks, DescriptorFileValuesFollowTheSameRule) {
  Descriptor d;
  std::string error;
  // Five entries: a NaN and a huge float, an output code with a large number, a plain output code,
  // and a glue code declared under the output type.
  ASSERT_TRUE(ParseDescriptorText("gyrelle-descriptor 1\n0035 float nan\n0034 float 1e9\nFoky enum Foty Fo99\n"
                                  "Foky enum Foty Fo45\nGLUE enum Foty GL01\n",
                                  &d, &error))
      << error;
  ASSERT_EQ(d.size(), 5u);
  std::string message;
  EXPECT_EQ(CheckSetting(&d[0], &message), SettingCheck::Replaced);
  EXPECT_EQ(d[0].real, 0.0);
  EXPECT_EQ(CheckSetting(&d[1], &message), SettingCheck::Replaced);
  EXPECT_TRUE(Contains(message, "1e+09 is out of range")) << message;
  EXPECT_EQ(CheckSetting(&d[2], &message), SettingCheck::Accepted);  // Fo99 exists (mode 98)
  EXPECT_EQ(CheckSetting(&d[3], &message), SettingCheck::Accepted);
  // The refusal message names the code's own type, GLty, so the mismatch with Foty can be seen.
  EXPECT_EQ(CheckSetting(&d[4], &message), SettingCheck::Refused);  // a glue code under the output type
  EXPECT_TRUE(Contains(message, "type GLty")) << message;
}

// Each quoted string in names.txt is a mode's name. The text between the last comma before its
// opening quote (or the start of the file) and that quote must parse as the mode's number; stoi
// skips leading whitespace there. For example, in `12 "a",\n13 "b"` the second name's number is
// read from "\n13 ".
std::vector<std::pair<int, std::string>> WrittenNames() {
  std::ifstream in(std::string(GYRELLE_SOURCE_DIR) + "/tools/mode_names/names.txt");
  std::stringstream s;
  s << in.rdbuf();
  const std::string text = s.str();
  std::vector<std::pair<int, std::string>> out;
  for (size_t i = 0; i < text.size();) {
    const size_t open = text.find('"', i);
    if (open == std::string::npos) break;
    const size_t close = text.find('"', open + 1);
    size_t start = text.rfind(',', open);
    start = start == std::string::npos ? 0 : start + 1;
    out.emplace_back(std::stoi(text.substr(start, open - start)), text.substr(open + 1, close - open - 1));
    // Scanning resumes after the closing quote, so a comma or quote inside a name is not taken as
    // the next entry's start.
    i = close + 1;
  }
  return out;
}

// Every code of every table is listed with its number and name; every key
// with its meaning.
TEST(SettingsList, ListsEveryCodeNumberNameAndKey) {
  const std::string list = SettingsListText();
  std::map<int, std::string> names;
  for (const auto& [mode, name] : WrittenNames()) names[mode] = name;
  // Duplicate numbers overwrite each other in the map, so this pins the count of distinct named
  // modes.
  ASSERT_EQ(names.size(), 301u);
  // The single-fragment twins store their full modes' names; the list tells
  // them apart.
  for (int twin : {1035, 1036, 1037, 1038, 1039, 1040, 1041, 1047, 1048, 1049}) names[twin] += " (one piece)";
  const FourCC types[] = {kEnumTypeOutputMode, kEnumTypeInputMode, kEnumTypeGlueMode, kEnumTypeGraticule};
  std::set<int> listedOutputModes;
  for (FourCC type : types) {
    const EnumCodeTable t = EnumCodesOfType(type);
    ASSERT_GT(t.count, 0);
    for (int32_t i = 0; i < t.count; ++i) {
      // The list's row head is two spaces, the code padded to four, the value right-aligned in
      // five, then two spaces. For Fo45 with value 46 this gives "  Fo45    46  ", the row checked
      // near the end.
      char head[32];
      std::snprintf(head, sizeof head, "  %-4s %5d  ", FormatFourCC(t.entries[i].code).c_str(),
                    int(t.entries[i].value));
      const size_t at = list.find(head);
      ASSERT_NE(at, std::string::npos) << head;
      const size_t end = list.find('\n', at);
      // The name runs from the head to the end of its line. Any "  [not drawable" mark is cut off;
      // when there is none, substr with npos keeps the whole name.
      std::string name = list.substr(at + std::strlen(head), end - at - std::strlen(head));
      name = name.substr(0, name.find("  [not drawable"));
      if (type == kEnumTypeOutputMode) {
        const int mode = t.entries[i].value;
        // The count check keeps a mode that has no written name from being added to the map, so
        // such a mode must be listed as "(no name)".
        EXPECT_EQ(name, names.count(mode) ? names[mode] : "(no name)") << head;
        listedOutputModes.insert(mode);
      } else {
        EXPECT_FALSE(name.empty() || name == "(no name)") << head;
      }
    }
  }
  // Named modes without a code are listed too.
  for (const auto& [mode, name] : names) {
    if (!listedOutputModes.count(mode)) {
      EXPECT_TRUE(Contains(list, std::to_string(mode) + " (" + name + ")")) << mode;
    }
  }
  EXPECT_TRUE(Contains(list, "  GL62    62  screendim\n"));
  EXPECT_TRUE(Contains(list, "  Fo45    46  Mollweide\n"));
  // Each key must stand at the start of a column, after two spaces and before a space, so a key
  // that only appears inside another word does not count.
  for (int32_t i = 0; i < SettingKeyCount(); ++i) {
    const SettingKey& k = SettingKeyAt(i);
    EXPECT_TRUE(Contains(list, std::string("  ") + k.key + " ")) << k.key;
    EXPECT_TRUE(Contains(list, k.meaning)) << k.key;
  }
}

}  // namespace
}  // namespace gyhost
