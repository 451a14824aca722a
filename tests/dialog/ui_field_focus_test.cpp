// Typing into a field as a person does: a field that takes the focus (its
// window opening, Tab, a chooser proposing a name) has its text selected,
// so the first key replaces it; a click inside a field places the
// insertion point where it falls. On the UI layer alone.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ui/event_loop.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/text_edit.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

constexpr FourCC kSig = MakeFourCC("TWPP");
constexpr Rect kSizeRect{40, 20, 62, 110}, kNameRect{80, 20, 102, 220};

const UiItemDefinition kItems[] = {
    {kSig, 3, kUiKindEditText, 0, kSizeRect, 0, 0, 0, "256", nullptr, 0},
    {kSig, 4, kUiKindEditText, 0, kNameRect, 0, 0, 0, "12345", nullptr, 0},
    {kSig, 1, kUiKindPushButton, kUiCommandOK, {120, 140, 142, 220}, 0, 0, 1, "OK", nullptr, 0},
};
const UiWindowDefinition kSheet{"fields", "", 240, 160, kUiWindowClassMovableModal, 0, kItems, 3};

UiStatus QuitOnOK(UiHandlerCall*, UiEvent* e, void*) {
  UiCommand cmd{};
  UiGetEventParameter(e, kUiParamDirectObject, kUiTypeCommand, sizeof cmd, &cmd);
  if (cmd.commandID != kUiCommandOK) return kUiEventNotHandled;
  UiQuitAppModalLoopForWindow(UiFrontWindow());
  return kUiNoErr;
}

UiInput Key(int32_t key, uint32_t modifiers = 0) { return UiInput{kUiInputKey, nullptr, {0, 0}, modifiers, key, 0, {}, nullptr}; }
UiInput Text(const char* text) {
  UiInput in{kUiInputText, nullptr, {0, 0}, 0, 0, 0, {}, nullptr};
  std::snprintf(in.text, sizeof in.text, "%s", text);
  return in;
}
UiInput Press(UiInputType type, float x, float y, uint32_t modifiers = 0) {
  return UiInput{type, nullptr, {x, y}, modifiers, 0, 0, {}, nullptr};
}
std::vector<UiInput> Click(float x, float y, uint32_t modifiers = 0) {
  return {Press(kUiInputMouseDown, x, y, modifiers), Press(kUiInputMouseUp, x, y, modifiers)};
}

// Each case opens the window with the focus given to the size field, as a
// sheet does, plays the steps and presses Return.
TEST(UiFieldFocus, AFieldThatTakesTheFocusIsTypedOverAndAClickPlacesTheCaret) {
  const float sizeEnd = float(kSizeRect.right - 4), nameEnd = float(kNameRect.right - 4), y1 = 51, y2 = 91;
  const float nameStart = float(kNameRect.left + kUiEditInset);
  struct Case {
    const char* what;
    std::vector<UiInput> steps;
    const char* size;
    const char* name;
  } cases[] = {
      {"the field focused as the window opens is replaced", {Text("1024")}, "1024", "12345"},
      {"its first Backspace erases it all", {Key(kUiKeyBackspace), Text("9")}, "9", "12345"},
      {"Right keeps the text and goes to its end", {Key(kUiKeyRight), Text("0")}, "2560", "12345"},
      {"Tab selects the next field's text", {Key(kUiKeyTab), Text("7")}, "256", "7"},
      {"Tab round to the first field selects it again", {Key(kUiKeyTab), Key(kUiKeyTab), Text("8")}, "8", "12345"},
      {"Tab after typing selects the next field whole",
       {Text("64"), Key(kUiKeyTab), Text("3"), Key(kUiKeyTab), Text("32")}, "32", "3"},
      {"a click at the end of the focused field types after it", {Click(sizeEnd, y1)[0], Click(sizeEnd, y1)[1], Text("1")},
       "2561", "12345"},
      {"a click at the end of the other field types after it", {Click(nameEnd, y2)[0], Click(nameEnd, y2)[1], Text("6")},
       "256", "123456"},
      {"a click at the start of the other field types before it",
       {Click(nameStart, y2)[0], Click(nameStart, y2)[1], Text("0")}, "256", "012345"},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    UiWindow* w = UiCreateWindow(&kSheet);
    ASSERT_NE(w, nullptr);
    UiControl *size = nullptr, *name = nullptr;
    UiGetControlByID(w, UiControlID{kSig, 3}, &size);
    UiGetControlByID(w, UiControlID{kSig, 4}, &name);
    const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
    UiInstallEventHandler(&w->target, QuitOnOK, 1, &spec, nullptr, nullptr);
    UiSetKeyboardFocus(w, size);
    UiShowWindow(w);
    UiSelectWindow(w);
    fixture.pending = c.steps;
    fixture.pending.push_back(Key(kUiKeyReturn));
    UiRunAppModalLoopForWindow(w);
    EXPECT_STREQ(size->title, c.size) << c.what;
    EXPECT_STREQ(name->title, c.name) << c.what;
    UiDisposeWindow(w);
  }
}

// A Shift-click into a field that did not have the focus extends from where
// its insertion point was left, not from the start of the selection the
// focus would give.
TEST(UiFieldFocus, AShiftClickIntoAnotherFieldExtendsFromItsOwnInsertionPoint) {
  UiFixture fixture;
  UiWindow* w = UiCreateWindow(&kSheet);
  UiControl *size = nullptr, *name = nullptr;
  UiGetControlByID(w, UiControlID{kSig, 3}, &size);
  UiGetControlByID(w, UiControlID{kSig, 4}, &name);
  UiSetKeyboardFocus(w, size);
  UiShowWindow(w);
  fixture.pending = Click(float(kNameRect.left + kUiEditInset), 91, kUiShiftKeyBit);
  UiPumpEvents();
  int32_t from = -1, to = -1;
  UiEditSelection(name, &from, &to);
  EXPECT_EQ(w->focus, name);
  EXPECT_EQ(from, 0);
  EXPECT_EQ(to, 5) << "from the click to the end, where the insertion point was";
  EXPECT_EQ(name->caret, 0);
  UiDisposeWindow(w);
}

struct TempDir {
  TempDir() {
    char dir[] = "/tmp/gyrelle-focus-XXXXXX";
    path = mkdtemp(dir) ? dir : "";
    ::mkdir((path + "/sub").c_str(), 0755);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

bool Next(void* self, UiInput* out, double) {
  auto* f = static_cast<UiFixture*>(self);
  if (f->at >= f->pending.size()) {
    out->type = kUiInputEnd;
    return true;
  }
  *out = f->pending[f->at++];
  return true;
}

// The save chooser proposes its name with the name selected and the
// extension kept: what is typed replaces the name, whether a name, a name
// with that extension (kept once), a path from the folder shown or a whole
// path.
TEST(UiFieldFocus, TheSaveChooserTypesOverTheProposedNameAndTakesTypedPaths) {
  TempDir dir;
  struct Case {
    const char* proposed;
    std::vector<UiInput> steps;
    std::string want;  // from the folder shown
  } cases[] = {
      {"Gyrelle 2 settings.q2q", {Text("mine")}, "/mine.q2q"},
      {"Gyrelle 2 settings.q2q", {Text("mine.q2q")}, "/mine.q2q"},
      {"Gyrelle 2 settings.q2q", {Text("MINE.Q2Q")}, "/MINE.Q2Q"},
      {"Cube map.psd", {Text("sub/sky")}, "/sub/sky.psd"},
      {"Cube map.psd", {Text("sub/sky.psd")}, "/sub/sky.psd"},
      {"Cube map.psd", {Key(kUiKeyEnd), Text("x")}, "/Cube map.psdx"},
      {"Cube map.psd", {Key(kUiKeyBackspace), Text("faces")}, "/faces.psd"},
      {"Model", {Text("ball")}, "/ball"},
      {"Gyrelle 2 settings.q2q", {Key('a', kUiControlKeyBit), Text("plain")}, "/plain"},
      // A folder typed (with its slash) and Return open it, the name
      // proposed again there.
      {"Gyrelle 2 settings.q2q", {Text("sub/"), Key(kUiKeyReturn), Text("there")}, "/sub/there.q2q"},
      {"Cube map.psd", {Key('a', kUiControlKeyBit), Text("sub"), Key(kUiKeyReturn), Text("sky")}, "/sub/sky.psd"},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    const UiFrontEnd person{&fixture, Next, nullptr, nullptr, nullptr, true};
    UiSetFrontEnd(&person);
    fixture.pending = c.steps;
    fixture.pending.push_back(Key(kUiKeyReturn));
    const UiChooserRequest save{kUiPutFile, "Save", c.proposed, nullptr, nullptr, dir.path.c_str()};
    char path[1024] = {};
    ASSERT_TRUE(UiRunFileChooser(save, path, sizeof path)) << c.want;
    EXPECT_EQ(std::string(path), dir.path + c.want);
  }
  // A whole path typed goes there, wherever the chooser stands.
  UiFixture fixture;
  const UiFrontEnd person{&fixture, Next, nullptr, nullptr, nullptr, true};
  UiSetFrontEnd(&person);
  const std::string whole = dir.path + "/sub/whole.q2q";
  // Typed in pieces, as the window library hands text over.
  for (size_t at = 0; at < whole.size(); at += 8) fixture.pending.push_back(Text(whole.substr(at, 8).c_str()));
  fixture.pending.push_back(Key(kUiKeyReturn));
  const UiChooserRequest save{kUiPutFile, "Save", "Gyrelle 2 settings.q2q", nullptr, nullptr, "/"};
  char path[1024] = {};
  ASSERT_TRUE(UiRunFileChooser(save, path, sizeof path));
  EXPECT_EQ(std::string(path), whole);
}

}  // namespace
