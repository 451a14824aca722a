// A size given to the window that takes input, waiting for the loop while
// work runs outside it (a preview): the work ends early, so that the loop
// lays the window out at once and the inputs after the size land on the
// new layout. Sizes the layer keeps already, or of windows that take no
// input, end nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/ui/event_loop.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"

namespace {

constexpr FourCC kSig = MakeFourCC("TWLY");

const UiItemDefinition kItems[] = {
    {kSig, 1, kUiKindPushButton, kUiCommandCancel, {120, 40, 142, 120}, 0, 0, 1, "Cancel", nullptr, 0},
    {kSig, 2, kUiKindPushButton, kUiCommandOK, {120, 140, 142, 220}, 0, 0, 1, "OK", nullptr, 0},
};
const UiWindowDefinition kResizable{"main", "Main", 240, 160, kUiWindowClassMovableModal, kUiWindowResizable, kItems, 2};
const UiWindowDefinition kFixed{"fixed", "Fixed", 240, 160, kUiWindowClassMovableModal, 0, kItems, 2};
const UiWindowDefinition kSheet{"sheet", "Sheet", 240, 160, kUiWindowClassSheet, 0, kItems, 2};

UiInput Sized(UiWindow* w, float width, float height) {
  return UiInput{kUiInputResize, w, {width, height}, 0, 0, 0, {}, nullptr};
}

struct Waiting {
  std::vector<UiInput> inputs;
  static int32_t Told(void* self, UiInput* out, int32_t max) {
    const auto& in = static_cast<Waiting*>(self)->inputs;
    const int32_t n = std::min(max, int32_t(in.size()));
    std::copy(in.begin(), in.begin() + n, out);
    return n;
  }
};

TEST(UiWaitingLayout, ANewSizeOfTheWindowThatTakesInputEndsWorkOutsideTheLoop) {
  UiFixture fixture;
  UiWindow* main = UiCreateWindow(&kResizable);
  UiWindow* fixed = UiCreateWindow(&kFixed);
  UiWindow* sheet = UiCreateWindow(&kSheet);
  ASSERT_TRUE(main && fixed && sheet);
  UiShowWindow(main);
  UiShowWindow(fixed);
  UiBeginAppModalStateForWindow(main);
  const UiInput pressOnCancel{kUiInputMouseDown, main, {200, 131}, 0, 0, 0, {}, nullptr};
  const struct {
    const char* what;
    std::vector<UiInput> waiting;
    bool layout;
  } cases[] = {
      {"nothing", {}, false},
      {"the size it is laid out at", {Sized(main, 240, 160)}, false},
      {"a larger size", {Sized(main, 320, 200)}, true},
      {"a larger size after a press", {pressOnCancel, Sized(main, 320, 200)}, true},
      {"a size of a window that takes no input", {Sized(fixed, 320, 200)}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(UiInputsHoldLayout(c.waiting.data(), int32_t(c.waiting.size())), c.layout);
  }
  // Told through the display: the work ends while the size waits, and no
  // longer once the loop has laid the window out at it.
  Waiting waiting{{Sized(main, 320, 200), pressOnCancel}};
  UiFrontEnd fe{&waiting, [](void*, UiInput*, double) { return false; }, nullptr, nullptr, nullptr, true};
  fe.waiting = Waiting::Told;
  UiSetFrontEnd(&fe);
  EXPECT_TRUE(UiInputEnding());
  ASSERT_TRUE(UiResizeWindow(main, 320, 200));
  EXPECT_FALSE(UiInputEnding());
  // Under a sheet the dialog takes no input: its size waits for the sheet.
  waiting.inputs = {Sized(main, 400, 260)};
  UiShowWindow(sheet);
  UiBeginAppModalStateForWindow(sheet);
  EXPECT_FALSE(UiInputEnding());
  UiEndAppModalStateForWindow(sheet);
  EXPECT_TRUE(UiInputEnding());
  UiEndAppModalStateForWindow(main);
  UiSetFrontEnd(nullptr);
  UiDisposeWindow(sheet);
  UiDisposeWindow(fixed);
  UiDisposeWindow(main);
}

}  // namespace
