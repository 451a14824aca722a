// The file chooser as a person meets it, on the UI layer alone: a name the
// caller refuses is said in an alert and the window stays for another; the
// replace prompt names what takes the file's place and Return there keeps
// the file; an answer given in advance that is refused chooses nothing. A
// folder the Open chooser entered is not left in its name field, and "~/"
// is the home folder in both choosers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/event_loop.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

struct Scratch {
  Scratch() {
    char dir[] = "/tmp/gyrelle-file-chooser-XXXXXX";
    path = mkdtemp(dir) ? dir : "";
    ::mkdir((path + "/sub").c_str(), 0755);
    std::ofstream(path + "/sub/typed.q2q") << "settings\n";
    std::ofstream(path + "/old.q2q") << "kept\n";
  }
  ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

UiInput Key(int32_t key, uint32_t modifiers = 0) {
  return UiInput{kUiInputKey, nullptr, {0, 0}, modifiers, key, 0, {}, nullptr};
}
UiInput Text(const std::string& text) {
  UiInput in{kUiInputText, nullptr, {0, 0}, 0, 0, 0, {}, nullptr};
  std::snprintf(in.text, sizeof in.text, "%s", text.c_str());
  return in;
}
UiInput Press(UiInputType type, float x, float y) { return UiInput{type, nullptr, {x, y}, 0, 0, 0, {}, nullptr}; }

// A person at the window: the queued input, and what the windows shown said.
struct Person {
  std::vector<UiInput> steps;
  size_t at = 0;
  std::vector<std::string> shown;  // window names, each time one is first drawn
  std::string question;            // the replace prompt's question
  std::string replaceTitle;        // what the replace prompt's title bar says
  std::string chooserTitle;        // what the chooser's title bar says
};

bool NextStep(void* self, UiInput* out, double) {
  auto* p = static_cast<Person*>(self);
  if (p->at >= p->steps.size()) {
    *out = UiInput{};
    out->type = kUiInputEnd;
    return true;
  }
  *out = p->steps[p->at++];
  return true;
}

void Seen(void* self, UiWindow* w) {
  auto* p = static_cast<Person*>(self);
  if (p->shown.empty() || p->shown.back() != w->name) p->shown.push_back(w->name);
  UiControl* line = nullptr;
  if (std::string(w->name) == "replace" && UiGetControlByID(w, UiControlID{MakeFourCC("TWPP"), 4}, &line) == kUiNoErr)
    p->question = line->title;
  if (std::string(w->name) == "replace") p->replaceTitle = w->title;
  if (std::string(w->name) == "chooser") p->chooserTitle = w->title;
}

bool Has(const std::vector<std::string>& names, const char* name) {
  for (const std::string& n : names)
    if (n == name) return true;
  return false;
}

// A caller that takes no picture under a settings file's name, as the
// dialog refuses a name of another format.
std::string RefusePng(const std::string& path, void*, std::string* replaced) {
  replaced->clear();
  if (path.size() > 4 && path.compare(path.size() - 4, 4, ".png") == 0) return path + ": not a settings file's name";
  struct stat st;
  if (::lstat(path.c_str(), &st) == 0) *replaced = path;
  return "";
}

const UiSaveCheck kSettingsCheck{"a settings file", RefusePng, nullptr};

TEST(SaveChooser, ARefusedNameIsSaidAndTheWindowStaysForAnother) {
  UiFixture fixture;
  Scratch dir;
  Person person;
  const UiFrontEnd fe{&person, NextStep, Seen, nullptr, nullptr, true};
  UiSetFrontEnd(&fe);
  // "bad.png" and Return: the alert, its OK, then another name.
  person.steps = {Key('a', kUiControlKeyBit), Text("bad.png"), Key(kUiKeyReturn), Key(kUiKeyReturn),
                  Key('a', kUiControlKeyBit), Text("good.q2q"), Key(kUiKeyReturn)};
  const UiChooserRequest save{kUiPutFile, "Save", "first.q2q", nullptr, nullptr, dir.path.c_str()};
  char path[1024] = {};
  ASSERT_TRUE(UiRunSaveChooser(save, kSettingsCheck, path, sizeof path));
  EXPECT_EQ(std::string(path), dir.path + "/good.q2q");
  EXPECT_TRUE(Has(person.shown, "caution alert"));
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

TEST(SaveChooser, TheReplacePromptNamesWhatIsWrittenAndReturnKeepsTheFile) {
  UiFixture fixture;
  Scratch dir;
  // Return on the prompt goes back to the chooser, whose Escape chooses
  // nothing; the Replace button takes the file.
  const UiInput name[] = {Key('a', kUiControlKeyBit), Text("old.q2q"), Key(kUiKeyReturn)};
  struct Case {
    const char* what;
    std::vector<UiInput> answer;
    bool chosen;
  } cases[] = {
      {"Return cancels", {Key(kUiKeyReturn), Key(kUiKeyEscape)}, false},
      {"Replace replaces", {Press(kUiInputMouseDown, 415, 103), Press(kUiInputMouseUp, 415, 103)}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Person person;
    const UiFrontEnd fe{&person, NextStep, Seen, nullptr, nullptr, true};
    UiSetFrontEnd(&fe);
    person.steps.assign(std::begin(name), std::end(name));
    person.steps.insert(person.steps.end(), c.answer.begin(), c.answer.end());
    const UiChooserRequest save{kUiPutFile, "Save", "first.q2q", nullptr, nullptr, dir.path.c_str()};
    char path[1024] = {};
    EXPECT_EQ(UiRunSaveChooser(save, kSettingsCheck, path, sizeof path), c.chosen);
    if (c.chosen) {
      EXPECT_EQ(std::string(path), dir.path + "/old.q2q");
    }
    EXPECT_TRUE(Has(person.shown, "replace"));
    EXPECT_EQ(person.question, "Replace it with a settings file?");
    EXPECT_EQ(person.replaceTitle, "\"old.q2q\" already exists.") << "the title bar says what the prompt says";
    EXPECT_EQ(UiLiveWindowCount(), 0);
  }
}

TEST(SaveChooser, AnAnswerGivenInAdvanceThatIsRefusedChoosesNothing) {
  UiFixture fixture;
  Scratch dir;
  fixture.Key(nullptr, kUiKeyReturn);  // the alert's OK
  const int32_t failures = UiCommandFailureCount();
  UiQueueChooserAnswer((dir.path + "/given.png").c_str());
  const UiChooserRequest save{kUiPutFile, "Save", "first.q2q", nullptr, nullptr, dir.path.c_str()};
  char path[1024] = {};
  EXPECT_FALSE(UiRunSaveChooser(save, kSettingsCheck, path, sizeof path));
  EXPECT_EQ(UiCommandFailureCount(), failures + 1);
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

// HOME set for a test, and put back after it.
struct HomeAs {
  explicit HomeAs(const std::string& folder) : had(std::getenv("HOME") != nullptr) {
    if (had) kept = std::getenv("HOME");
    ::setenv("HOME", folder.c_str(), 1);
  }
  ~HomeAs() {
    if (had)
      ::setenv("HOME", kept.c_str(), 1);
    else
      ::unsetenv("HOME");
  }
  bool had;
  std::string kept;
};

// Typed paths in both choosers, the home folder being the scratch folder.
TEST(FileChooserPaths, AnOpenedFolderLeavesTheNameFieldAndTildeIsHome) {
  Scratch dir;
  const HomeAs home(dir.path);
  const std::string start = dir.path + "/sub";
  struct Case {
    const char* what;
    UiChooserMode mode;
    std::vector<UiInput> steps;
    std::string want;
  } cases[] = {
      {"a folder typed, Return, then a name", kUiChooseFile,
       {Text("sub/"), Key(kUiKeyReturn), Text("typed.q2q")}, dir.path + "/sub/typed.q2q"},
      {"a folder's row pressed after a name was typed", kUiChooseFile,
       {Text("half"), Press(kUiInputMouseDown, 100, float(kUiChooserListTop + 9)),
        Press(kUiInputMouseUp, 100, float(kUiChooserListTop + 9)), Text("typed.q2q")},
       dir.path + "/sub/typed.q2q"},
      {"~/ opens a file from home", kUiChooseFile, {Text("~/sub/typed.q2q")}, dir.path + "/sub/typed.q2q"},
      {"~/ and Return enter home", kUiChooseFile, {Text("~/"), Key(kUiKeyReturn), Text("old.q2q")},
       dir.path + "/old.q2q"},
      {"~/ saves from home", kUiPutFile, {Text("~/saved")}, dir.path + "/saved.q2q"},
      {"~ alone is home", kUiPutFile, {Key('a', kUiControlKeyBit), Text("~"), Key(kUiKeyReturn), Text("there")},
       dir.path + "/there.q2q"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture fixture;
    Person person;
    const UiFrontEnd fe{&person, NextStep, nullptr, nullptr, nullptr, true};
    UiSetFrontEnd(&fe);
    person.steps = c.steps;
    person.steps.push_back(Key(kUiKeyReturn));
    const bool opening = c.mode == kUiChooseFile;
    const UiChooserRequest request{c.mode, opening ? "Open" : "Save", opening ? nullptr : "first.q2q", nullptr, nullptr,
                                   opening ? dir.path.c_str() : start.c_str()};
    char path[1024] = {};
    ASSERT_TRUE(UiRunFileChooser(request, path, sizeof path));
    EXPECT_EQ(std::string(path), c.want);
  }
}

// With several choosers to answer in turn, the title bar says which one
// this is: what the caller says it is for, else its message.
TEST(FileChooser, TheTitleBarSaysWhatTheChooserIsFor) {
  Scratch dir;
  const struct {
    UiChooserMode mode;
    const char* message;
    const char* title;
    const char* shown;
  } cases[] = {
      {kUiPutFile, nullptr, "Save the cube map", "Save the cube map"},
      {kUiPutFile, "Save the cube map", "Save the cube map", "Save the cube map"},
      {kUiChooseFile, "Open a settings file", nullptr, "Open a settings file"},
      {kUiChooseFolder, "Choose a folder of presets to update", nullptr, "Choose a folder of presets to update"},
      {kUiChooseFolder, nullptr, nullptr, "Choose"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    UiFixture fixture;
    Person person;
    const UiFrontEnd fe{&person, NextStep, Seen, nullptr, nullptr, true};
    UiSetFrontEnd(&fe);
    person.steps = {Key(kUiKeyEscape)};
    const UiChooserRequest request{c.mode, c.message, "first.q2q", nullptr, nullptr, dir.path.c_str(), c.title};
    char path[1024] = {};
    EXPECT_FALSE(UiRunFileChooser(request, path, sizeof path));
    EXPECT_EQ(person.chooserTitle, c.shown);
  }
}

}  // namespace
