// Every button's label (its picture and its title) lies inside the
// button's frame, clear of its border, in every window of the dialog and at
// every size the parameter window takes: as laid out, and as drawn (no
// pixel of the label within a margin of the frame's edge).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "dialog/dialog_controls.h"
#include "dialog/mode_menus.h"
#include "dialog/nib_gyre.h"
#include "dialog/window_fit.h"
#include "dialog/window_layout.h"
#include "dialog/window_services.h"
#include "platform/ui/button_label.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icons.h"
#include "platform/ui/window.h"
#include "platform/ui/window_room.h"
#include "tests/dialog/ui_fixture.h"

namespace {

constexpr UiColor kFace{250, 250, 250, 255};

bool Same(UiColor a, UiColor b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// The columns the drawn label covers within `c`'s frame, its border
// included (where the label would show as other than the border's colour),
// on the rows between the border's top and bottom: false when it covers none.
bool DrawnColumns(const UiWindow* w, const UiControl& c, int32_t* first, int32_t* last) {
  const int32_t border = c.window && c.window->defaultButton == &c ? 2 : 1;
  const UiColor edge = UiPixelAt(&w->canvas, c.bounds.left, (c.bounds.top + c.bounds.bottom) / 2);
  *first = c.bounds.right;
  *last = c.bounds.left - 1;
  for (int32_t y = c.bounds.top + border; y < c.bounds.bottom - border; ++y)
    for (int32_t x = c.bounds.left; x < c.bounds.right; ++x) {
      const bool onBorder = x < c.bounds.left + border || x >= c.bounds.right - border;
      const UiColor p = UiPixelAt(&w->canvas, x, y);
      if (!Same(p, onBorder ? edge : kFace)) {
        *first = std::min(*first, x);
        *last = std::max(*last, x);
      }
    }
  return *last >= *first;
}

// Checks every labelled button of `w` as laid out and as drawn; the least
// margin seen, left or right, is kept in `least`.
void CheckButtons(UiWindow* w, const std::string& where, int32_t* least) {
  UiDrawWindow(w);
  for (int32_t i = 1; i < w->controlCount; ++i) {
    const UiControl& c = w->controls[i];
    if ((c.kind != kUiKindPushButton && c.kind != kUiKindBevelButton) || !c.visible) continue;
    const UiIconImage* icon = UiFindIcon(c.contentIcon);
    if (!c.title[0] && !icon) continue;
    const int32_t width = c.bounds.right - c.bounds.left;
    // The memory dots are round buttons drawn by a rule of their own.
    if (!c.title[0] && c.contentIcon >= 470 && c.contentIcon <= 475) continue;
    SCOPED_TRACE(where + ": button " + std::to_string(c.id.id) + " \"" + c.title + "\"");
    const UiButtonLabel at = UiLayOutButtonLabel(c.bounds, icon, c.title);
    const int32_t labelLeft = at.icon.right > at.icon.left ? at.icon.left : at.textLeft;
    const int32_t labelRight = at.textLeft + at.textWidth;
    EXPECT_GE(labelLeft - c.bounds.left, kUiButtonLabelMargin) << "its label starts on or past its left border";
    EXPECT_GE(c.bounds.right - labelRight, kUiButtonLabelMargin) << "its label ends on or past its right border";
    if (icon && c.title[0]) {
      EXPECT_GT(at.icon.right, at.icon.left) << "its picture left out";
      EXPECT_LT(at.icon.right, at.textLeft) << "its picture meets its title";
    }
    int32_t first = 0, last = 0;
    ASSERT_TRUE(DrawnColumns(w, c, &first, &last)) << "no label drawn";
    const int32_t left = first - c.bounds.left, right = c.bounds.right - 1 - last;
    EXPECT_GE(left, kUiButtonLabelMargin) << "drawn " << left << " px from its left edge, " << width << " px wide";
    EXPECT_GE(right, kUiButtonLabelMargin) << "drawn " << right << " px from its right edge, " << width << " px wide";
    *least = std::min({*least, left, right});
    if (std::min(left, right) <= kUiButtonLabelMargin + 1)
      std::printf("  %s: \"%s\" drawn %d px from its left edge, %d px from its right\n", where.c_str(), c.title, left,
                  right);
  }
}

TEST(ButtonLabels, EveryLabelFitsInsideItsButtonsFrameWithAMargin) {
  UiFixture fixture;
  int32_t least = 1 << 20;
  // Each window at the size it is defined at, the parameter window with its
  // pictures on its buttons.
  for (int32_t k = 0; k < GyreWindowCount(); ++k) {
    const UiWindowDefinition* def = GyreWindowAt(k);
    UiWindow* w = UiCreateWindow(def);
    ASSERT_NE(w, nullptr) << def->name;
    if (std::string(def->name) == "xparams") {
      FillModePopups(w);
      DoGUIExperiments(w, CreateTWBundle());
    }
    CheckButtons(w, def->name, &least);
    UiDisposeWindow(w);
  }
  // The parameter window as screens fit it and as a person resizes it: its
  // buttons keep their size, but a fit may move them.
  struct Size {
    const char* what;
    Rect screen, frame;
    int32_t width, height;  // a resize after the fit, or 0
  } sizes[] = {
      {"800x600 with a panel", {0, 0, 574, 800}, {24, 5, 5, 5}, 0, 0},
      {"640x480", {0, 0, 480, 640}, {20, 1, 5, 1}, 0, 0},
      {"resized to 1000x700", {0, 0, 1024, 1280}, {32, 8, 8, 8}, 1000, 700},
      {"resized to 1400x900", {0, 0, 1024, 1600}, {0, 0, 0, 0}, 1400, 900},
  };
  for (const Size& s : sizes) {
    UiWindow* w = UiCreateWindow(FindGyreWindow("xparams"));
    ASSERT_NE(w, nullptr);
    FillModePopups(w);
    DoGUIExperiments(w, CreateTWBundle());
    const UiWindowRoom room{s.screen, s.frame, s.screen.right - s.screen.left - s.frame.left - s.frame.right,
                            s.screen.bottom - s.screen.top - s.frame.top - s.frame.bottom};
    FitWindowToRoom(w, room);
    InstallWindowLayoutHandler(w);
    if (s.width > 0) {
      ASSERT_TRUE(UiResizeWindow(w, s.width, s.height));
    }
    CheckButtons(w, s.what, &least);
    UiDisposeWindow(w);
  }
  std::printf("the least margin between a label and its button's edge: %d px\n", least);
}

// A title too long for any room is cut at the frame, never drawn over the
// border; a picture gives way to the title before it.
TEST(ButtonLabels, ALabelTooLongForItsButtonKeepsInsideTheFrame) {
  static const uint8_t kSquare[16 * 16 * 4] = {};
  const UiIconImage icon{MakeFourCC("tst1"), kSquare, 16, 16};
  const Rect bounds{0, 0, 22, 82};
  struct Case {
    const char* title;
    bool pictureShown;
  } cases[] = {{"Go", true}, {"Straighten", true}, {"A much longer title", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    const UiButtonLabel at = UiLayOutButtonLabel(bounds, &icon, c.title);
    EXPECT_EQ(at.icon.right > at.icon.left, c.pictureShown);
    const int32_t left = at.icon.right > at.icon.left ? at.icon.left : at.textLeft;
    EXPECT_GE(left, bounds.left + kUiButtonLabelMargin);
    if (at.textLeft + at.textWidth <= at.room.right) {
      EXPECT_LE(at.textLeft + at.textWidth, bounds.right - kUiButtonLabelMargin);
    } else {
      EXPECT_EQ(at.textLeft, at.room.left) << "a title wider than the room starts at its left";
    }
  }
}

}  // namespace
