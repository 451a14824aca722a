// The parameter window's popups and layout: every named mode listed with
// the refused ones dimmed, the names `--list` prints, text boxes wide enough
// for their values, a resize that grows the preview, and a screen too small
// for the window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "dialog/associations.h"
#include "dialog/button_icons_table.h"
#include "dialog/window_services.h"
#include "dialog/dialog_controls.h"
#include "dialog/mode_menus.h"
#include "dialog/nib_gyre.h"
#include "dialog/window_fit.h"
#include "dialog/window_layout.h"
#include "export/brick/lego_structure.h"
#include "export/mode_names.h"
#include "frame/base/layout_names.h"
#include "platform/ui/canvas.h"
#include "platform/ui/icons.h"
#include "platform/ui/popup_menu.h"
#include "render/view_build.h"
#include "platform/ui/text_edit.h"
#include "platform/ui/window.h"
#include "platform/ui/window_room.h"
#include "tests/dialog/ui_fixture.h"

namespace {

// The fixture is declared before w, so the UI layer is set up before UiCreateWindow runs in w's
// initializer; the destructor body disposes of the window before the fixture member is destroyed.
struct Window {
  UiFixture fixture;
  UiWindow* w = UiCreateWindow(FindGyreWindow("xparams"));
  Window() { FillModePopups(w); }
  ~Window() { UiDisposeWindow(w); }
  // Looks up a control of the parameter window by its item id, through GetVarezItem.
  UiControl* Item(int id) { return GetVarezItem(w, id); }
};

TEST(ModePopups, EveryNamedModeInTheTablesOrderWithTheRefusedOnesDimmed) {
  Window win;
  // Item 51 is checked against the output-mode name table, so its count and its max must both
  // equal that table's size.
  UiControl* out = win.Item(51);
  ASSERT_EQ(out->popupCount, OutputModeNameCount());
  EXPECT_EQ(out->max, OutputModeNameCount());
  // Popup items are 1-based: each item's mode must give back the same item, and an item is enabled
  // exactly when its mode is not refused.
  for (int32_t item = 1; item <= out->popupCount; ++item) {
    const int32_t mode = OutputModeOfItem(item);
    EXPECT_STREQ(UiPopupItemText(out, item), OutputModeMenuName(mode)) << "item " << item;
    EXPECT_EQ(UiPopupItemEnabled(out, item), !OutputModeIsRefused(mode)) << "item " << item;
    EXPECT_EQ(ItemOfOutputMode(mode), item);
  }
  EXPECT_STREQ(UiPopupItemText(out, 290), "VivoDodecahedron");
  EXPECT_FALSE(UiPopupItemEnabled(out, 291));
  EXPECT_TRUE(UiPopupItemEnabled(out, 290));
  // Item 292 holds mode 1035, so the modes are not in numeric order past item 291.
  EXPECT_EQ(OutputModeOfItem(292), 1035) << "after 291 come the single-fragment variants";
  EXPECT_STREQ(UiPopupItemText(out, ItemOfOutputMode(289)), "VivoCube");
  EXPECT_STREQ(UiPopupItemText(out, ItemOfOutputMode(1047)), "VivoCube (one piece)");
  // Modes 1041 and 1044 share one item, so ItemOfOutputMode is not one-to-one; the round trip
  // above holds only for modes that come from an item.
  EXPECT_EQ(ItemOfOutputMode(1044), ItemOfOutputMode(1041)) << "a mode without a name shows the one below it";
  struct Named {
    int id;
    int32_t count;
    const char* const* names;
  } named[] = {{12, kInputModeNameCount, kInputModeNames}, {21, kGraticuleNameCount, kGraticuleNames}};
  for (const Named& n : named) {
    UiControl* c = win.Item(n.id);
    ASSERT_EQ(c->popupCount, n.count) << "popup " << n.id;
    for (int32_t i = 1; i <= n.count; ++i) EXPECT_STREQ(UiPopupItemText(c, i), n.names[i - 1]) << n.id << ":" << i;
  }
  EXPECT_STREQ(UiPopupItemText(win.Item(12), 2), "mirror ball");
  EXPECT_STREQ(UiPopupItemText(win.Item(21), 2), "every 5 degrees");
}

// The brick sheet's palette boxes (bit n of the palette is box 11 + n) say
// which colour they allow, and each name fits beside its box inside the sheet.
TEST(WindowLayout, TheBrickSheetNamesEveryPaletteColour) {
  const UiWindowDefinition* sheet = FindGyreWindow("brick sphere");
  ASSERT_NE(sheet, nullptr);
  const char* const expected[] = {"black", "blue", "green",     "red",   "white",    "yellow",
                                  "light grey", "dark grey", "brown", "sand red", "tan", "green-gray"};
  std::vector<const UiItemDefinition*> boxes;
  // The box for bit n is found by searching the sheet's items for id 11 + n; box stays null if
  // none matches, and the ASSERT stops the test there.
  for (int32_t bit = 0; bit < 12; ++bit) {
    const UiItemDefinition* box = nullptr;
    for (int32_t i = 0; i < sheet->itemCount; ++i)
      if (sheet->items[i].id == 11 + bit) box = &sheet->items[i];
    ASSERT_NE(box, nullptr) << "box " << 11 + bit;
    EXPECT_STREQ(box->title, expected[bit]) << "box " << 11 + bit;
    // kBrickColourNames is read at bit + 1, so its entry 0 belongs to no palette bit.
    EXPECT_STREQ(box->title, kBrickColourNames[bit + 1]) << "as the statistics page names it";
    const Rect& r = box->bounds;
    // The box must be wide enough for 17 pixels plus the width of its title text, and it must end
    // inside the sheet's width and height.
    EXPECT_GE(r.right - r.left, 17 + UiTextWidth(box->title)) << box->title;
    EXPECT_LE(r.right, sheet->width) << box->title;
    EXPECT_LE(r.bottom, sheet->height) << box->title;
    // Each box is compared with every box found before it; two rects are apart when one lies
    // wholly left of, right of, above or below the other, so touching edges do not count as
    // overlap.
    for (const UiItemDefinition* other : boxes) {
      const Rect& o = other->bounds;
      EXPECT_TRUE(r.left >= o.right || o.left >= r.right || r.top >= o.bottom || o.top >= r.bottom)
          << box->title << " overlaps " << other->title;
    }
    boxes.push_back(box);
  }
}

TEST(WindowLayout, TextBoxesHoldTheLongestValueOfTheirRange) {
  Window win;
  FitTextBoxesToTheirValues(win.w);
  // Each of these items must be a slider whose association names a text box; the room inside the
  // box, its width less kUiEditInset on both sides, must hold both the widest text of the slider's
  // range and "-137.968".
  for (int16_t item : {37, 57, 39, 103, 59, 61}) {
    AssociationRecord a;
    ASSERT_EQ(NiceGetAssociations(item, &a), ItemKind_Slider);
    const Rect box = win.Item(a.textBox)->bounds, slider = win.Item(item)->bounds;
    const int32_t room = box.right - box.left - 2 * kUiEditInset;
    EXPECT_GE(room, WidestSliderText(a.min, a.max)) << "box " << a.textBox;
    EXPECT_GE(room, UiTextWidth("-137.968")) << "box " << a.textBox;
    EXPECT_LT(slider.right, box.left) << "slider " << item << " makes room";
  }
  // The width for a -180 to 180 range must also fit the exponent form "-1.23457e-05", not only the
  // range's ends.
  EXPECT_GE(WidestSliderText(-180, 180), UiTextWidth("-1.23457e-05"));
}

TEST(WindowLayout, AResizedWindowGrowsThePreviewAndKeepsItsLeastSize) {
  Window win;
  // The handler is installed before the resize; the item moves checked below are expected only
  // with it in place.
  InstallWindowLayoutHandler(win.w);
  const Rect preview = win.Item(18)->bounds, ok = win.Item(2)->bounds, well = win.Item(98)->bounds;
  const Rect tilt = win.Item(37)->bounds;
  // From the defined 860x598 to 1000x700 is 140 more across and 102 more down: the preview (18)
  // grows by both, OK (2) and tilt (37) shift right by 140, and the well (98) shifts down by 102.
  ASSERT_TRUE(UiResizeWindow(win.w, 1000, 700));
  EXPECT_EQ(win.w->canvas.width, 1000);
  EXPECT_EQ(win.Item(18)->bounds.right, preview.right + 140);
  EXPECT_EQ(win.Item(18)->bounds.bottom, preview.bottom + 102);
  EXPECT_EQ(win.Item(2)->bounds.left, ok.left + 140) << "the settings keep to the right edge";
  EXPECT_EQ(win.Item(2)->bounds.top, ok.top);
  EXPECT_EQ(win.Item(37)->bounds.left, tilt.left + 140);
  EXPECT_EQ(win.Item(98)->bounds.top, well.top + 102) << "the memory well keeps to the bottom";
  EXPECT_EQ(win.Item(98)->bounds.left, well.left);
  // A request for 300x200 is clamped to the least size, 860x598, and the items go back to where
  // they started.
  ASSERT_TRUE(UiResizeWindow(win.w, 300, 200));
  EXPECT_EQ(win.w->canvas.width, 860) << "no smaller than its least size";
  EXPECT_EQ(win.w->canvas.height, 598);
  EXPECT_EQ(win.Item(18)->bounds.right, preview.right);
  EXPECT_EQ(win.Item(2)->bounds.left, ok.left);
  // An alert-class window is not resizable, so UiResizeWindow returns false for it.
  const UiWindowDefinition fixed{"fixed", "", 100, 100, kUiWindowClassAlert, 0, nullptr, 0};
  UiWindow* alert = UiCreateWindow(&fixed);
  EXPECT_FALSE(UiResizeWindow(alert, 200, 200)) << "a window that is not resizable";
  UiDisposeWindow(alert);
}

// Screens under a window manager's frame, as 800x600 ones are: the window
// opens wholly on the screen, every item inside it, no two overlapping that
// did not, each label with room for its words, and no smaller than the
// screen makes it; on a screen that holds it nothing changes.
TEST(WindowLayout, TheWindowFitsTheScreenItOpensOn) {
  // Rects are top, left, bottom, right, so {0, 0, 600, 800} is 800 wide and 600 tall; the frame's
  // top holds the title bar.
  struct Case {
    const char* what;
    Rect screen, frame;
    bool whole;  // the window shows wholly
  };
  const Case cases[] = {
      {"a large screen", {0, 0, 1024, 1280}, {32, 8, 8, 8}, true},
      {"800x600, title bar 20", {0, 0, 600, 800}, {20, 1, 5, 1}, true},
      {"800x600 with a panel, title bar 24", {0, 0, 574, 800}, {24, 5, 5, 5}, true},
      {"800x600, no window manager", {0, 0, 600, 800}, {0, 0, 0, 0}, true},
      {"a panel on the left", {0, 60, 600, 860}, {20, 1, 5, 1}, true},
      {"640x480: as small as it goes", {0, 0, 480, 640}, {20, 1, 5, 1}, false},
  };
  const auto overlap = [](const Rect& a, const Rect& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  };
  const UiWindowDefinition* defined = FindGyreWindow("xparams");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Window win;
    // The room is the screen less the frame: for "800x600, title bar 20" that is 800-1-1 = 798 by
    // 600-20-5 = 575, under 860x598, so the window must shrink.
    const UiWindowRoom room{c.screen, c.frame, c.screen.right - c.screen.left - c.frame.left - c.frame.right,
                            c.screen.bottom - c.screen.top - c.frame.top - c.frame.bottom};
    const WindowFit fit = FitWindowToRoom(win.w, room);
    const int32_t width = win.w->canvas.width, height = win.w->canvas.height;
    // FitWindowToRoom reports how much it took off each way; the canvas must be the defined size
    // less that, and the least size is set to the fitted size.
    EXPECT_EQ(width, 860 - fit.narrower);
    EXPECT_EQ(height, 598 - fit.shorter);
    EXPECT_EQ(win.w->minWidth, width) << "its least size";
    EXPECT_EQ(win.w->minHeight, height);
    const Rect& b = win.w->bounds;
    EXPECT_EQ(b.right - b.left, width);
    EXPECT_EQ(b.bottom - b.top, height);
    EXPECT_GE(b.left, c.screen.left) << "the frame's left edge on the screen";
    EXPECT_GE(b.top, c.screen.top) << "the title bar on the screen";
    // In the whole cases the window and its frame end inside the screen; at 640x480 the room is
    // 638 by 455, which the window cannot reach, yet it must still come out under 800 by 560.
    if (c.whole) {
      EXPECT_LE(width, room.width);
      EXPECT_LE(height, room.height);
      EXPECT_LE(b.left + c.frame.left + width + c.frame.right, c.screen.right);
      EXPECT_LE(b.top + c.frame.top + height + c.frame.bottom, c.screen.bottom);
    } else {
      EXPECT_GT(width, room.width);
      EXPECT_GT(height, room.height);
      EXPECT_LT(width, 800) << "narrowed as far as it goes";
      EXPECT_LT(height, 560) << "shortened as far as it goes";
    }
    // A window that was not shrunk is expected at 40, 40.
    if (width == 860 && height == 598) {
      EXPECT_EQ(b.left, 40);
      EXPECT_EQ(b.top, 40);
    }
    // Control 0 is the root, and control i matches item i - 1 of the definition.
    for (int32_t i = 1; i < win.w->controlCount; ++i) {
      const UiControl& item = win.w->controls[i];
      const Rect& before = defined->items[i - 1].bounds;
      const Rect& r = item.bounds;
      SCOPED_TRACE("item " + std::to_string(item.id.id) + " \"" + item.title + "\"");
      // On a screen that holds the window, every item keeps its defined bounds byte for byte.
      if (width == 860 && height == 598) {
        EXPECT_TRUE(std::memcmp(&r, &before, sizeof r) == 0) << "moved on a screen that holds the window";
        continue;
      }
      // Only items whose parent is the root control are checked to lie inside the canvas.
      if (item.parent == &win.w->controls[0]) {
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, width);
        EXPECT_LE(r.bottom, height);
      }
      // Heights never change; static text may narrow, but not below its title's width or its
      // defined width, whichever is less; every other item keeps its width.
      if (item.id.id == 18 && item.kind == kUiKindCustom) continue;  // the preview takes what is left
      EXPECT_EQ(r.bottom - r.top, before.bottom - before.top);
      if (item.kind == kUiKindStaticText)
        EXPECT_GE(r.right - r.left, std::min<int32_t>(UiTextWidth(item.title), before.right - before.left));
      else
        EXPECT_EQ(r.right - r.left, before.right - before.left);
      // Two items with the same parent may overlap only if their defined bounds overlapped too, so
      // fitting must make no new overlap.
      for (int32_t k = 1; k < i; ++k) {
        const UiControl& other = win.w->controls[k];
        if (item.parent == other.parent && overlap(r, other.bounds)) {
          EXPECT_TRUE(overlap(before, defined->items[k - 1].bounds))
              << "overlaps item " << other.id.id << " \"" << other.title << "\"";
        }
      }
    }
  }
}

TEST(WindowLayout, TheRoomIsTheScreenLessTheFrameTheFrontEndTells) {
  UiFixture fixture;
  // The fixture's front end is copied with only screenBounds replaced; with no frame told, the
  // room is the screen less kUiFrameRoomEdge at each side and bottom and kUiFrameRoomTop above.
  UiFrontEnd fe = *UiGetFrontEnd();
  fe.screenBounds = [](void*, const UiWindow*, Rect* out) {
    *out = Rect{0, 0, 574, 800};
    return true;
  };
  UiSetFrontEnd(&fe);
  UiWindowRoom room = UiRoomForWindow(nullptr);
  EXPECT_EQ(room.width, 800 - 2 * kUiFrameRoomEdge) << "a usual frame when none is told";
  EXPECT_EQ(room.height, 574 - kUiFrameRoomTop - kUiFrameRoomEdge);
  // With a frame of 24, 5, 5, 5 the room is 800-5-5 = 790 by 574-24-5 = 545.
  fe.frameExtents = [](void*, const UiWindow*, Rect* out) {
    *out = Rect{24, 5, 5, 5};
    return true;
  };
  UiSetFrontEnd(&fe);
  room = UiRoomForWindow(nullptr);
  EXPECT_EQ(room.width, 790);
  EXPECT_EQ(room.height, 545);
  // An 860x598 window at 40, 40 cannot fit there in a 790x545 room, so it is moved to 0, 0.
  const Rect placed = UiPlaceInRoom(room, Rect{40, 40, 638, 900}, 790, 545);
  EXPECT_EQ(placed.left, 0);
  EXPECT_EQ(placed.top, 0);
  // This window is 200 wide and 100 tall with left 2 and top 3, which lies inside the room, so it
  // is expected to stay put.
  const Rect kept = UiPlaceInRoom(room, Rect{3, 2, 103, 202}, 200, 100);
  EXPECT_EQ(kept.left, 2) << "a window that lies on the screen stays where it is";
  EXPECT_EQ(kept.top, 3);
  // A window larger than the room is expected at 0, 0, keeping its title bar on the screen.
  const Rect larger = UiPlaceInRoom(room, Rect{40, 40, 638, 900}, 1000, 700);
  EXPECT_EQ(larger.left, 0) << "its title bar kept on the screen";
  EXPECT_EQ(larger.top, 0);
}

// A fitted window still follows the person's resizes: larger, the preview
// grows; never smaller than it opened.
TEST(WindowLayout, AFittedWindowResizesFromTheSizeItOpenedAt) {
  Window win;
  // Fitting to this room gives 790x545, so a resize to 900x600 adds 110 and 55, measured from the
  // fitted size and not from 860x598.
  const UiWindowRoom room{{0, 0, 574, 800}, {24, 5, 5, 5}, 790, 545};
  FitWindowToRoom(win.w, room);
  InstallWindowLayoutHandler(win.w);
  ASSERT_EQ(win.w->canvas.width, 790);
  ASSERT_EQ(win.w->canvas.height, 545);
  const Rect preview = win.Item(18)->bounds, ok = win.Item(2)->bounds, well = win.Item(98)->bounds;
  ASSERT_TRUE(UiResizeWindow(win.w, 900, 600));
  EXPECT_EQ(win.Item(18)->bounds.right, preview.right + 110);
  EXPECT_EQ(win.Item(18)->bounds.bottom, preview.bottom + 55);
  EXPECT_EQ(win.Item(2)->bounds.left, ok.left + 110);
  EXPECT_EQ(win.Item(98)->bounds.top, well.top + 55);
  // The least size is now the fitted 790x545, so a request for 300x200 stops there.
  ASSERT_TRUE(UiResizeWindow(win.w, 300, 200));
  EXPECT_EQ(win.w->canvas.width, 790) << "no smaller than it opened";
  EXPECT_EQ(win.w->canvas.height, 545);
  EXPECT_EQ(win.Item(2)->bounds.left, ok.left);
}

// The twelve icons: each a full square picture, no two alike, and each on
// its button once the window is set up (the result's icon kept aside).
TEST(ButtonIcons, TwelveDistinctPicturesReachTheirButtons) {
  // There must be twelve icons, each holding kButtonIconSize squared pixels at four bytes a pixel.
  static_assert(kButtonIconCount == 12);
  static_assert(sizeof kButtonIcons[0].rgba == size_t(kButtonIconSize) * kButtonIconSize * 4);
  EXPECT_EQ(kButtonIconSize, 16);
  for (int i = 0; i < kButtonIconCount; ++i) {
    int opaque = 0;
    // Starting at 3 and stepping by 4 visits each pixel's alpha byte; more than 20 fully opaque
    // pixels are required.
    for (int k = 3; k < kButtonIconSize * kButtonIconSize * 4; k += 4) opaque += kButtonIcons[i].rgba[k] == 255;
    EXPECT_GT(opaque, 20) << kButtonIcons[i].file << " draws something";
    // Each pair of icons is compared once (j < i), across the whole pixel buffer.
    for (int j = 0; j < i; ++j)
      EXPECT_NE(std::memcmp(kButtonIcons[i].rgba, kButtonIcons[j].rgba, sizeof kButtonIcons[i].rgba), 0)
          << kButtonIcons[i].file << " and " << kButtonIcons[j].file;
  }
  Window win;
  DoGUIExperiments(win.w, CreateTWBundle());
  // Eleven buttons must show an icon of the button size once DoGUIExperiments has run; item 40,
  // the twelfth, is expected to keep content icon 0.
  for (int id : {96, 75, 65, 83, 64, 46, 9, 72, 74, 35, 26}) {
    const UiIconImage* icon = UiFindIcon(win.Item(id)->contentIcon);
    ASSERT_NE(icon, nullptr) << "button " << id;
    EXPECT_EQ(icon->width, kButtonIconSize);
  }
  EXPECT_EQ(win.Item(40)->contentIcon, 0u) << "the result's icon is kept in a property, not shown";
  // An unknown icon name gives 0, the same value as no icon.
  EXPECT_EQ(CreateIconRef_from_my_bundle("no such icon", MakeFourCC("none")), 0u);
}

// The view angle's range is one: the renderer's refusal names the range
// the window and the settings list offer.
TEST(ViewAngle, TheRefusalStatesTheOneRange) {
  EXPECT_STREQ(ViewBuildStatusMessage(ViewBuild_BadViewAngle),
               "The view angle must be a number of degrees above 0 and up to 180.");
  AssociationRecord a;
  // Item 103's slider must start above kViewAngleAbove and end at kViewAngleMost, so the window
  // offers no angle beyond the range the refusal states.
  NiceGetAssociations(103, &a);
  EXPECT_GT(a.min, kViewAngleAbove);
  EXPECT_EQ(a.max, kViewAngleMost);
}

}  // namespace
