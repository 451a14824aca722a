// The file chooser as a person types into it, on the UI layer alone: a
// folder the Open chooser entered is not left in its name field, and "~/"
// is the home folder in both choosers.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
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

// A person at the window: the queued input.
struct Person {
  std::vector<UiInput> steps;
  size_t at = 0;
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

}  // namespace
