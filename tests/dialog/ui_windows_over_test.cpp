// Windows opened over the dialog (alerts, sheets, choosers) belong to the
// window they were opened over and stay answerable: a press, a key or a
// close that reaches the window under a modal one brings the modal one
// forward; Escape closes an alert that has only OK; their title bars say
// what they are; and a Cancel waiting for the loop ends work outside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/nib_gyre.h"
#include "platform/ui/event_loop.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

constexpr FourCC kSig = MakeFourCC("TWPP");

const UiItemDefinition kMainItems[] = {
    {kSig, 1, kUiKindPushButton, kUiCommandCancel, {120, 40, 142, 120}, 0, 0, 1, "Cancel", nullptr, 0},
    {kSig, 2, kUiKindPushButton, kUiCommandOK, {120, 140, 142, 220}, 0, 0, 1, "OK", nullptr, 0},
};
const UiWindowDefinition kMain{"main", "Main", 240, 160, kUiWindowClassMovableModal, 0, kMainItems, 2};
const UiWindowDefinition kSheet{"sheet", "Sheet", 240, 160, kUiWindowClassSheet, 0, kMainItems, 2};
const UiItemDefinition kOkOnly[] = {
    {kSig, 4, kUiKindPushButton, kUiCommandOK, {96, 140, 118, 220}, 0, 0, 1, "OK", nullptr, 0},
};
const UiWindowDefinition kTellingAlert{"telling", "Told", 240, 130, kUiWindowClassMovableModal, 0, kOkOnly, 1};
const UiItemDefinition kOkAndAnother[] = {
    {kSig, 4, kUiKindPushButton, kUiCommandOK, {96, 140, 118, 220}, 0, 0, 1, "OK", nullptr, 0},
    {kSig, 5, kUiKindPushButton, MakeFourCC("more"), {96, 40, 118, 120}, 0, 0, 1, "More", nullptr, 0},
};
const UiWindowDefinition kTwoButtons{"two", "Two", 240, 130, kUiWindowClassMovableModal, 0, kOkAndAnother, 2};

// The commands a window's buttons sent; OK or Cancel ends its loop.
struct Commands {
  UiWindow* window = nullptr;
  std::vector<FourCC> sent;
};

UiStatus Record(UiHandlerCall*, UiEvent* e, void* data) {
  auto* c = static_cast<Commands*>(data);
  UiCommand cmd{};
  UiGetEventParameter(e, kUiParamDirectObject, kUiTypeCommand, sizeof cmd, &cmd);
  c->sent.push_back(cmd.commandID);
  if (cmd.commandID == kUiCommandOK || cmd.commandID == kUiCommandCancel) UiQuitAppModalLoopForWindow(c->window);
  return kUiNoErr;
}

void Listen(UiWindow* w, Commands* c) {
  c->window = w;
  const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
  UiInstallEventHandler(&w->target, Record, 1, &spec, c, nullptr);
}

// A display: the input it plays, how often it was asked past it, and each
// window as it was shown (its title, its place in front).
struct Display {
  std::vector<UiInput> steps;
  size_t at = 0;
  int askedPast = 0;
  struct Seen {
    UiWindow* window;
    std::string name, title;
    int32_t frontOrder;
  };
  std::vector<Seen> seen;
  UiFrontEnd frontEnd() { return UiFrontEnd{this, Next, Changed, nullptr, nullptr, true}; }
  static bool Next(void* self, UiInput* out, double) {
    auto* d = static_cast<Display*>(self);
    *out = UiInput{};
    if (d->at >= d->steps.size()) {
      ++d->askedPast;
      out->type = kUiInputEnd;
      return true;
    }
    *out = d->steps[d->at++];
    return true;
  }
  static void Changed(void* self, UiWindow* w) {
    static_cast<Display*>(self)->seen.push_back(Seen{w, w->name, w->title, w->frontOrder});
  }
  // The furthest in front the window was shown.
  int32_t FrontMost(const UiWindow* w) const {
    int32_t most = 0;
    for (const Seen& s : seen)
      if (s.window == w) most = std::max(most, s.frontOrder);
    return most;
  }
  std::string TitleOf(const char* name) const {
    for (const Seen& s : seen)
      if (s.name == name) return s.title;
    return "(not shown)";
  }
};

UiInput Input(UiInputType type, UiWindow* w, float x = 0, float y = 0, int32_t key = 0) {
  return UiInput{type, w, {x, y}, 0, key, 0, {}, nullptr};
}

TEST(UiWindowsOver, AWindowKnowsTheWindowItWasOpenedOver) {
  UiFixture fixture;
  UiWindow* main = UiCreateWindow(&kMain);
  UiWindow* alert = UiCreateWindow(&kTellingAlert);
  UiWindow* chooser = UiCreateWindow(&kTwoButtons);
  ASSERT_TRUE(main && alert && chooser);
  UiShowWindow(main);
  UiShowWindow(alert);
  UiSelectWindow(alert);
  UiShowWindow(chooser);
  EXPECT_EQ(main->owner, nullptr) << "the dialog's own window is opened over none";
  EXPECT_EQ(alert->owner, main);
  EXPECT_EQ(chooser->owner, alert) << "over the window in front, not the first one";
  // Shown again later, it stays over the window it was opened over.
  UiHideWindow(alert);
  UiShowWindow(alert);
  EXPECT_EQ(alert->owner, main);
  // Its owner gone first, it stands over what its owner stood over.
  UiDisposeWindow(alert);
  EXPECT_EQ(chooser->owner, main);
  UiDisposeWindow(chooser);
  UiDisposeWindow(main);
}

// The dialog waits in the loop of its sheet; something reaches the dialog's
// own window (a click there, a key typed into it, its close box, which
// comes as Escape). The sheet comes forward and keeps its answer: the
// dialog is not cancelled, and the sheet's OK ends it as before.
TEST(UiWindowsOver, WhatReachesTheWindowUnderAModalOneBringsTheModalOneForward) {
  struct Case {
    const char* what;
    UiInput input;
    int beeps;
  } cases[] = {
      {"a press on it", Input(kUiInputMouseDown, nullptr, 10, 10), 1},
      {"its close box", Input(kUiInputKey, nullptr, 0, 0, kUiKeyEscape), 0},
      {"Return typed into it", Input(kUiInputKey, nullptr, 0, 0, kUiKeyReturn), 0},
      {"text typed into it", Input(kUiInputText, nullptr), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture fixture;
    Display display;
    const UiFrontEnd fe = display.frontEnd();
    UiSetFrontEnd(&fe);
    UiWindow* main = UiCreateWindow(&kMain);
    UiWindow* sheet = UiCreateWindow(&kSheet);
    ASSERT_TRUE(main && sheet);
    Commands onMain, onSheet;
    Listen(main, &onMain);
    Listen(sheet, &onSheet);
    UiShowWindow(main);
    UiShowWindow(sheet);
    UiSelectWindow(sheet);
    const int32_t shownAt = sheet->frontOrder;
    UiInput reaching = c.input;
    reaching.window = main;
    display.steps = {reaching, Input(kUiInputKey, sheet, 0, 0, kUiKeyReturn)};
    UiBeginAppModalStateForWindow(main);
    UiRunAppModalLoopForWindow(sheet);
    UiEndAppModalStateForWindow(main);
    EXPECT_GT(display.FrontMost(sheet), shownAt) << "the sheet was not brought forward";
    EXPECT_GT(sheet->frontOrder, main->frontOrder);
    EXPECT_EQ(onSheet.sent, std::vector<FourCC>{kUiCommandOK});
    EXPECT_TRUE(onMain.sent.empty()) << "the dialog under the sheet took it";
    EXPECT_EQ(UiBeepCount(), c.beeps);
    UiDisposeWindow(sheet);
    UiDisposeWindow(main);
  }
}

// Escape (and a window's close box, which comes as Escape) presses Cancel;
// an alert that only tells has OK alone, which Escape presses as Return
// does. A window with other buttons and no Cancel is left to them.
TEST(UiWindowsOver, EscapeEndsAnAlertThatHasOnlyOk) {
  struct Case {
    const char* what;
    const UiWindowDefinition* def;
    std::vector<FourCC> sent;  // nothing: the input ran out with it open
  } cases[] = {
      {"OK alone", &kTellingAlert, {kUiCommandOK}},
      {"OK and Cancel", &kMain, {kUiCommandCancel}},
      {"OK and another button", &kTwoButtons, {kUiCommandCancel}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UiFixture fixture;
    Display display;
    const UiFrontEnd fe = display.frontEnd();
    UiSetFrontEnd(&fe);
    UiWindow* w = UiCreateWindow(c.def);
    ASSERT_TRUE(w);
    Commands commands;
    Listen(w, &commands);
    UiShowWindow(w);
    display.steps = {Input(kUiInputKey, w, 0, 0, kUiKeyEscape)};
    UiRunAppModalLoopForWindow(w);
    EXPECT_EQ(commands.sent, c.sent);
    // Ended by Escape itself, or (no button for it) cancelled once the
    // input ran out.
    EXPECT_EQ(display.askedPast, c.def == &kTwoButtons ? 1 : 0);
    UiDisposeWindow(w);
  }
  // The caution alert the dialog shows its refusals in.
  UiFixture fixture;
  Display display;
  const UiFrontEnd fe = display.frontEnd();
  UiSetFrontEnd(&fe);
  display.steps = {Input(kUiInputKey, nullptr, 0, 0, kUiKeyEscape)};
  UiRunCautionAlert("The export was not started", "cannot export the cube map: a reason");
  EXPECT_EQ(display.askedPast, 0) << "Escape did not close the caution alert";
  EXPECT_EQ(UiLiveWindowCount(), 0);
}

// What a title bar shows: what the window is to the person, not the name it
// is looked up by.
TEST(UiWindowsOver, TitleBarsShowTheWindowsWords) {
  const struct {
    const char* name;
    const char* title;
  } sheets[] = {{"aboutsheet", "About Gyrelle 2"},        {"brick sphere", "Export brick sphere"},
                {"cubemap", "Export cube map"},          {"Export polyhedron", "Export polyhedron"},
                {"Export PSD with size", "Export PSD with size"}};
  for (const auto& s : sheets) {
    const UiWindowDefinition* def = FindGyreWindow(s.name);
    ASSERT_NE(def, nullptr) << s.name;
    EXPECT_STREQ(def->title, s.title) << s.name;
  }
  for (int32_t i = 0; i < GyreWindowCount(); ++i) EXPECT_STRNE(GyreWindowAt(i)->title, "") << GyreWindowAt(i)->name;
  // An alert's title bar says what its first line says.
  UiFixture fixture;
  Display display;
  const UiFrontEnd fe = display.frontEnd();
  UiSetFrontEnd(&fe);
  display.steps = {Input(kUiInputKey, nullptr, 0, 0, kUiKeyReturn)};
  UiRunCautionAlert("The export was not started", "cannot export the cube map: a reason");
  EXPECT_EQ(display.TitleOf("caution alert"), "The export was not started");
}

// Inputs waiting for the loop, in order: whether the Cancel of the window
// that takes input is among them (its Escape, or a press on its Cancel
// released there). Work outside the loop ends early for it; the loop then
// takes each input in its turn.
TEST(UiWindowsOver, ACancelWaitingForTheLoopIsToldApart) {
  UiFixture fixture;
  UiWindow* main = UiCreateWindow(&kMain);
  UiWindow* sheet = UiCreateWindow(&kSheet);
  ASSERT_TRUE(main && sheet);
  UiShowWindow(main);
  UiBeginAppModalStateForWindow(main);
  const UiInput escape = Input(kUiInputKey, main, 60, 60, kUiKeyEscape);
  const UiInput onCancel = Input(kUiInputMouseDown, main, 80, 131);
  const UiInput offCancel = Input(kUiInputMouseUp, main, 80, 20);
  const UiInput upOnCancel = Input(kUiInputMouseUp, main, 82, 132);
  const UiInput onOk = Input(kUiInputMouseDown, main, 180, 131);
  const UiInput upOnOk = Input(kUiInputMouseUp, main, 180, 131);
  const UiInput moved = Input(kUiInputMouseMove, main, 81, 131);
  const struct {
    const char* what;
    std::vector<UiInput> waiting;
    bool cancel;
  } cases[] = {
      {"nothing", {}, false},
      {"Escape", {escape}, true},
      {"a click on Cancel", {onCancel, moved, upOnCancel}, true},
      {"a press on Cancel not let go yet", {onCancel, moved}, false},
      {"a press on Cancel let go elsewhere", {onCancel, offCancel}, false},
      {"a click on OK", {onOk, upOnOk}, false},
      {"a click on OK, then Escape", {onOk, upOnOk, escape}, true},
      {"a Return", {Input(kUiInputKey, main, 60, 60, kUiKeyReturn)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UiInputsHoldCancel(c.waiting.data(), int32_t(c.waiting.size())), c.cancel);
  }
  // Told through the display: what ends work outside the loop.
  struct Waiting {
    std::vector<UiInput> inputs;
  } waiting{{onCancel, upOnCancel}};
  UiFrontEnd fe{&waiting, [](void*, UiInput*, double) { return false; }, nullptr, nullptr, nullptr, true};
  fe.waiting = [](void* self, UiInput* out, int32_t max) {
    const auto& in = static_cast<Waiting*>(self)->inputs;
    const int32_t n = std::min(max, int32_t(in.size()));
    std::copy(in.begin(), in.begin() + n, out);
    return n;
  };
  UiSetFrontEnd(&fe);
  EXPECT_TRUE(UiInputEnding());
  // Its Cancel dimmed, the press is no Cancel.
  UiActivateControl(main->cancelButton, false);
  EXPECT_FALSE(UiInputEnding());
  UiActivateControl(main->cancelButton, true);
  // With a sheet up, the dialog's Escape and Cancel are not the sheet's.
  UiShowWindow(sheet);
  UiBeginAppModalStateForWindow(sheet);
  EXPECT_FALSE(UiInputEnding());
  waiting.inputs = {Input(kUiInputKey, sheet, 0, 0, kUiKeyEscape)};
  EXPECT_TRUE(UiInputEnding());
  UiEndAppModalStateForWindow(sheet);
  UiEndAppModalStateForWindow(main);
  UiSetFrontEnd(nullptr);
  UiDisposeWindow(sheet);
  UiDisposeWindow(main);
}

}  // namespace
