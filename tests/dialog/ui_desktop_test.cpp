// The layer as a real display drives it: the display tells it the screen's
// usable part and where a window went (a drag, a window manager's frame),
// and menus open at their control inside that screen; a request to stop
// cancels every open window; the chooser's list takes the wheel.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/event_loop.h"
#include "platform/ui/file_chooser.h"
#include "platform/ui/popup_menu.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "tests/dialog/ui_fixture.h"
#include "tests/support/scratch_folder.h"

namespace {

constexpr FourCC kSig = MakeFourCC("TWPP");
constexpr Rect kPopupRect{40, 20, 62, 220};
constexpr int32_t kItems = 300;
constexpr int32_t kRowHeight = 18;  // a menu row, as the layer draws it

const UiItemDefinition kDefinitions[] = {
    {kSig, 51, kUiKindPopup, MakeFourCC("  51"), kPopupRect, 1, 1, kItems, "", nullptr, 0},
    {kSig, 1, kUiKindPushButton, kUiCommandCancel, {120, 40, 142, 120}, 0, 0, 1, "Cancel", nullptr, 0},
    {kSig, 2, kUiKindPushButton, kUiCommandOK, {120, 140, 142, 220}, 0, 0, 1, "OK", nullptr, 0},
};
const UiWindowDefinition kWindow{"desk", "", 240, 160, kUiWindowClassDocument, 0, kDefinitions, 3};

UiStatus Record(UiHandlerCall*, UiEvent* e, void* data) {
  UiCommand cmd{};
  UiGetEventParameter(e, kUiParamDirectObject, kUiTypeCommand, sizeof cmd, &cmd);
  static_cast<std::vector<FourCC>*>(data)->push_back(cmd.commandID);
  if (cmd.commandID == kUiCommandOK || cmd.commandID == kUiCommandCancel) UiQuitAppModalLoopForWindow(UiFrontWindow());
  return kUiNoErr;
}

// A display: the screen it reports, and input made step by step, each step
// free to look at the layer first (a menu opens only once the click came).
struct Desk {
  Rect screen{0, 0, 720, 1280};
  std::vector<std::function<UiInput()>> steps;
  size_t at = 0;
  UiFrontEnd frontEnd() {
    UiFrontEnd fe{this, Next, nullptr, nullptr, nullptr, true};
    fe.screenBounds = [](void* self, const UiWindow*, Rect* out) {
      *out = static_cast<Desk*>(self)->screen;
      return true;
    };
    return fe;
  }
  static bool Next(void* self, UiInput* out, double) {
    auto* d = static_cast<Desk*>(self);
    *out = UiInput{};
    out->type = kUiInputEnd;
    if (d->at < d->steps.size()) *out = d->steps[d->at++]();
    return true;
  }
};

UiInput Input(UiInputType type, UiWindow* w, float x, float y) { return UiInput{type, w, {x, y}, 0, 0, 0, {}, nullptr}; }
UiInput Key(int32_t key) { return UiInput{kUiInputKey, nullptr, {0, 0}, 0, key, 0, {}, nullptr}; }

struct Window {
  UiWindow* w = UiCreateWindow(&kWindow);
  UiControl* popup = nullptr;
  std::vector<FourCC> commands;
  explicit Window(int16_t left = 40, int16_t top = 40) {
    UiGetControlByID(w, UiControlID{kSig, 51}, &popup);
    for (int i = 1; i <= kItems; ++i) UiAppendPopupItem(popup, ("Mode " + std::to_string(i)).c_str());
    const UiEventTypeSpec spec{kUiClassCommand, kUiCommandProcess};
    UiInstallEventHandler(&w->target, Record, 1, &spec, &commands, nullptr);
    UiSetWindowBounds(w, Rect{top, left, int16_t(top + 160), int16_t(left + 240)});
    UiShowWindow(w);
  }
  ~Window() { UiDisposeWindow(w); }
  float popupX() const { return float(kPopupRect.left + kPopupRect.right) / 2; }
  float popupY() const { return float(kPopupRect.top + kPopupRect.bottom) / 2; }
  // Presses the popup, which opens its menu.
  void openMenu(Desk* d) {
    d->steps.push_back([this] { return Input(kUiInputMouseDown, w, popupX(), popupY()); });
    d->steps.push_back([this] { return Input(kUiInputMouseUp, w, popupX(), popupY()); });
  }
};

// What the open menu looked like when a step looked.
struct MenuSeen {
  bool open = false;
  Rect bounds{};
  int32_t hot = 0, first = 0;
  // The highlighted row's top on the screen.
  int32_t hotTop() const { return bounds.top + 4 + (hot - first) * kRowHeight; }
};

std::function<UiInput()> Look(MenuSeen* seen, UiInput then) {
  return [seen, then] {
    UiWindow* menu = UiOpenMenuWindow();
    seen->open = menu != nullptr;
    if (menu) *seen = MenuSeen{true, menu->bounds, UiMenuHighlightedItem(), UiMenuFirstVisibleItem()};
    return then;
  };
}

// The menu fits the screen the display reports, not the layer's own idea
// of it; it opens with the current item over the popup (only the rows that
// fit round it showing) unless the popup is too near the screen's edge; and
// the last item, reached by End, is on that screen.
TEST(UiDesktop, MenusFitTheScreenTheDisplayReports) {
  struct Case {
    const char* what;
    Rect screen;
    int16_t windowTop;
    int32_t start;
    bool overPopup;  // the current item's row lies over the popup
  } cases[] = {
      {"720 rows, from the first item", {0, 0, 720, 1280}, 40, 1, true},
      {"720 rows, from the middle", {0, 0, 720, 1280}, 300, 150, true},
      {"720 rows, from the last item", {0, 0, 720, 1280}, 300, kItems, true},
      {"a panel above the usable part", {28, 0, 600, 1000}, 40, 1, true},
      {"the popup at the screen's foot", {0, 0, 720, 1280}, 620, 1, false},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    UiSetScreenBounds(Rect{0, 0, 1024, 1280});
    Desk desk;
    desk.screen = c.screen;
    const UiFrontEnd fe = desk.frontEnd();
    UiSetFrontEnd(&fe);
    Window win(40, c.windowTop);
    UiSetControlValue(win.popup, c.start);
    MenuSeen opened, atEnd;
    win.openMenu(&desk);
    desk.steps.push_back(Look(&opened, Key(kUiKeyEnd)));
    desk.steps.push_back(Look(&atEnd, Key(kUiKeyEscape)));
    desk.steps.push_back([] { return Key(kUiKeyReturn); });
    UiRunAppModalLoopForWindow(win.w);
    ASSERT_TRUE(opened.open) << c.what;
    EXPECT_GE(opened.bounds.top, c.screen.top) << c.what;
    EXPECT_LE(opened.bounds.bottom, c.screen.bottom) << c.what;
    EXPECT_EQ(opened.hot, c.start) << c.what;
    const int32_t popupMiddle = c.windowTop + (kPopupRect.top + kPopupRect.bottom) / 2;
    if (c.overPopup) {
      EXPECT_LE(opened.hotTop(), popupMiddle) << c.what << ": the current item lies over the popup";
      EXPECT_GT(opened.hotTop() + kRowHeight, popupMiddle) << c.what << ": the current item lies over the popup";
    } else {
      EXPECT_GT(opened.bounds.bottom - opened.bounds.top, c.screen.bottom - c.screen.top - 4 * kRowHeight)
          << c.what << ": the menu takes the screen's height";
    }
    EXPECT_EQ(atEnd.hot, kItems) << c.what;
    EXPECT_GE(atEnd.hotTop(), c.screen.top) << c.what;
    EXPECT_LE(atEnd.hotTop() + kRowHeight, c.screen.bottom) << c.what << ": the last item is on the screen";
    EXPECT_EQ(win.popup->value, c.start) << c.what << ": Escape chose nothing";
  }
}

// A window that moved (dragged, or put inside a window manager's frame)
// opens its menus at its popup where it is now: the current item's row over
// the popup, the menu's left edge at the popup's.
TEST(UiDesktop, AMovedWindowOpensItsMenusAtTheControl) {
  struct Case {
    const char* what;
    float x, y;
    bool whileMenuOpen;  // the move comes while a menu is open
  } cases[] = {
      {"dragged right and down", 300, 260, false},
      {"a frame round it: one title bar lower", 41, 62, false},
      {"dragged while its menu was open", 500, 120, true},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    Desk desk;
    const UiFrontEnd fe = desk.frontEnd();
    UiSetFrontEnd(&fe);
    Window win;
    UiSetControlValue(win.popup, 120);
    MenuSeen seen;
    if (c.whileMenuOpen) {
      win.openMenu(&desk);
      desk.steps.push_back([&] { return Input(kUiInputMoved, win.w, c.x, c.y); });
      desk.steps.push_back([] { return Key(kUiKeyEscape); });
    } else {
      desk.steps.push_back([&] { return Input(kUiInputMoved, win.w, c.x, c.y); });
    }
    win.openMenu(&desk);
    desk.steps.push_back(Look(&seen, Key(kUiKeyEscape)));
    desk.steps.push_back([] { return Key(kUiKeyReturn); });
    UiRunAppModalLoopForWindow(win.w);
    EXPECT_EQ(win.w->bounds.left, int16_t(c.x)) << c.what;
    EXPECT_EQ(win.w->bounds.top, int16_t(c.y)) << c.what;
    EXPECT_EQ(win.w->canvas.width, 240) << c.what << ": a move keeps the size";
    ASSERT_TRUE(seen.open) << c.what;
    EXPECT_EQ(seen.bounds.left, int32_t(c.x) + kPopupRect.left) << c.what;
    const int32_t popupMiddle = int32_t(c.y) + (kPopupRect.top + kPopupRect.bottom) / 2;
    EXPECT_EQ(seen.hot, 120) << c.what;
    EXPECT_LE(seen.hotTop(), popupMiddle) << c.what << ": the current item lies over the popup";
    EXPECT_GT(seen.hotTop() + kRowHeight, popupMiddle) << c.what;
  }
}

// A stop (the process was sent SIGTERM) closes every open window as Cancel
// does, a menu included, and the layer says nothing of input that ran out.
TEST(UiDesktop, AStopCancelsEveryOpenWindowQuietly) {
  static std::vector<std::string> said;
  struct Case {
    const char* what;
    UiInputType end;
    bool menuOpen;
    bool told;
  } cases[] = {
      {"a stop", kUiInputQuit, false, false},
      {"a stop while a menu is open", kUiInputQuit, true, false},
      {"input that ran out is told", kUiInputEnd, false, true},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    said.clear();
    UiSetMessageHook([](const char* message) { said.emplace_back(message); });
    Desk desk;
    const UiFrontEnd fe = desk.frontEnd();
    UiSetFrontEnd(&fe);
    Window win;
    if (c.menuOpen) win.openMenu(&desk);
    const UiInputType end = c.end;
    desk.steps.push_back([end] { return Input(end, nullptr, 0, 0); });
    UiRunAppModalLoopForWindow(win.w);
    UiSetMessageHook(nullptr);
    ASSERT_FALSE(win.commands.empty()) << c.what;
    EXPECT_EQ(win.commands.back(), kUiCommandCancel) << c.what;
    EXPECT_EQ(win.popup->value, 1) << c.what;
    EXPECT_EQ(UiOpenMenuWindow(), nullptr) << c.what;
    EXPECT_EQ(UiLiveWindowCount(), 1) << c.what;
    EXPECT_EQ(!said.empty(), c.told) << c.what;
  }
}

// The wheel over the chooser's list scrolls it three rows a notch, within
// the list; the first row shown is then the one a press takes.
TEST(UiDesktop, TheChoosersListScrollsByTheWheel) {
  ScratchFolder folder;
  for (int i = 0; i < 40; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%02d.txt", i);
    std::ofstream(folder.path + "/" + name) << i;
  }
  struct Case {
    const char* what;
    std::vector<int32_t> notches;
    const char* first;
  } cases[] = {
      {"no wheel", {}, "f00.txt"},
      {"one notch down", {1}, "f03.txt"},
      {"two down, one up", {1, 1, -1}, "f03.txt"},
      {"up at the top stays", {-1}, "f00.txt"},
      {"far down stops at the last page", {20}, "f26.txt"},
  };
  for (const Case& c : cases) {
    UiFixture fixture;
    Desk desk;
    const UiFrontEnd fe = desk.frontEnd();
    UiSetFrontEnd(&fe);
    const float x = 100, y = float(kUiChooserListTop + kUiChooserRowHeight / 2);
    for (int32_t n : c.notches)
      desk.steps.push_back([=] {
        UiInput in = Input(kUiInputWheel, nullptr, x, y);
        in.wheel = n;
        return in;
      });
    for (int press = 0; press < 2; ++press) {  // the second press on a file takes it
      desk.steps.push_back([=] { return Input(kUiInputMouseDown, nullptr, x, y); });
      desk.steps.push_back([=] { return Input(kUiInputMouseUp, nullptr, x, y); });
    }
    const UiChooserRequest request{kUiChooseFile, "Open", nullptr, nullptr, nullptr, folder.path.c_str()};
    char path[1024] = {};
    ASSERT_TRUE(UiRunFileChooser(request, path, int32_t(sizeof path))) << c.what;
    EXPECT_EQ(std::string(path), folder.path + "/" + c.first) << c.what;
  }
}

}  // namespace
