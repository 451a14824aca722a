// The parameter window on an 800x600 screen, under openbox (a title bar),
// icewm (a title bar and a panel) and no window manager: it opens wholly
// inside the screen's work area, frame and all, as the layer fits it there;
// OK and Cancel are drawn on the screen and a click on each acts: Cancel
// leaves OUTPUT as it was, OK writes the same bytes as a plain render.
// Skipped where the X tools or a window manager are missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/nib_gyre.h"
#include "dialog/window_fit.h"
#include "platform/ui/window.h"
#include "platform/ui/window_room.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

constexpr int kScreenWidth = 800, kScreenHeight = 600;

// The first `n` numbers of an xprop line ("NAME(CARDINAL) = a, b, c, d").
bool Numbers(const std::string& line, int n, long* out) {
  const size_t eq = line.find(" = ");
  if (eq == std::string::npos) return false;
  std::istringstream in(line.substr(eq + 3));
  for (int i = 0; i < n; ++i) {
    char comma = 0;
    if (!(in >> out[i])) return false;
    if (i + 1 < n) in >> comma;
  }
  return true;
}

// Where the layer puts an item of the window fitted to `room`.
Rect FittedItem(const UiWindowRoom& room, int32_t command, int* width, int* height) {
  UiWindow* w = UiCreateWindow(FindGyreWindow("xparams"));
  FitWindowToRoom(w, room);
  *width = w->canvas.width;
  *height = w->canvas.height;
  Rect found{};
  for (int32_t i = 1; i < w->controlCount; ++i)
    if (w->controls[i].kind == kUiKindPushButton && w->controls[i].command == uint32_t(command))
      found = w->controls[i].bounds;
  UiDisposeWindow(w);
  return found;
}

bool Rgb(const std::vector<uint8_t>& screen, int x, int y, int r, int g, int b) {
  const size_t at = (size_t(y) * kScreenWidth + size_t(x)) * 3;
  return x >= 0 && y >= 0 && at + 2 < screen.size() && screen[at] == r && screen[at + 1] == g && screen[at + 2] == b;
}

class WindowFit : public WindowSuite {};

TEST_F(WindowFit, OnAn800x600ScreenOkAndCancelShowAndAct) {
  const struct {
    const char* manager;  // "" for none
    uint32_t answer;
  } cases[] = {{"openbox", kUiCommandOK}, {"icewm", kUiCommandOK}, {"icewm", kUiCommandCancel},
               {"", kUiCommandOK}, {"", kUiCommandCancel}};
  const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  std::string rendered;
  for (const auto& c : cases) {
    const std::string manager = *c.manager ? c.manager : "no window manager";
    const bool ok = c.answer == kUiCommandOK;
    SCOPED_TRACE(manager + (ok ? ", OK" : ", Cancel"));
    if (*c.manager && !ProgramInstalled(c.manager)) {
      std::printf("%s is not installed: skipped\n", c.manager);
      continue;
    }
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, std::string(c.manager) == "openbox", &why)) GTEST_SKIP() << why;
    Child icewm;
    if (std::string(c.manager) == "icewm") {
      ASSERT_TRUE(icewm.Spawn({"icewm"}, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"}, dir_ + "/icewm.txt"));
      // Its panel is up once the work area leaves it out.
      long area[4] = {};
      ASSERT_TRUE(Eventually(20, [&] {
        return Numbers(desk.Run("xprop -root _NET_WORKAREA"), 4, area) && area[3] < kScreenHeight;
      })) << "icewm did not start with its panel";
    }
    const std::string out = dir_ + "/out.png";
    std::ofstream(out) << "an older result";
    Child gyrelle;
    DeskWindow main;
    if (!OpenWindow(desk, &gyrelle, &main, {"--dialog", input, out})) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();

    // The work area and the frame as the window manager tells them.
    long area[4] = {0, 0, kScreenWidth, kScreenHeight}, frame[4] = {0, 0, 0, 0};  // left, right, top, bottom
    Numbers(desk.Run("xprop -root _NET_WORKAREA"), 4, area);
    const std::string frameAsked = "xprop -id " + std::to_string(main.id) + " _NET_FRAME_EXTENTS";
    if (*c.manager) {
      ASSERT_TRUE(Eventually(5, [&] { return Numbers(desk.Run(frameAsked), 4, frame); })) << "no frame told";
    }
    ASSERT_TRUE(desk.Geometry(&main));
    std::printf("%s: work area %ldx%ld, frame %ld %ld %ld %ld, window %dx%d at %d,%d\n", manager.c_str(), area[2],
                area[3], frame[0], frame[1], frame[2], frame[3], main.width, main.height, main.x, main.y);
    EXPECT_GE(main.x - frame[0], area[0]);
    EXPECT_GE(main.y - frame[2], area[1]) << "the title bar above the screen";
    EXPECT_LE(main.x + main.width + frame[1], area[0] + area[2]) << "the window's right off the screen";
    EXPECT_LE(main.y + main.height + frame[3], area[1] + area[3]) << "the window's bottom off the work area";

    // The window is the size the layer fits it to, and the answer is drawn
    // where the layer puts it (OK's right edge in the default button's
    // colour), on the screen.
    const Rect screen{int16_t(area[1]), int16_t(area[0]), int16_t(area[1] + area[3]), int16_t(area[0] + area[2])};
    const Rect frameRect{int16_t(frame[2]), int16_t(frame[0]), int16_t(frame[3]), int16_t(frame[1])};
    const UiWindowRoom room{screen, frameRect, int32_t(area[2] - frame[0] - frame[1]),
                            int32_t(area[3] - frame[2] - frame[3])};
    int width = 0, height = 0;
    const Rect button = FittedItem(room, int32_t(c.answer), &width, &height);
    EXPECT_EQ(main.width, width);
    EXPECT_EQ(main.height, height);
    const int x = main.x + (button.left + button.right) / 2, y = main.y + (button.top + button.bottom) / 2;
    if (ok) {
      std::vector<uint8_t> shot;
      EXPECT_TRUE(Eventually(5, [&] {
        return desk.Screenshot(&shot, dir_ + "/screen.png") && Rgb(shot, main.x + button.right - 1, y, 40, 100, 200);
      })) << "OK is not drawn where it is clicked";
    }
    EXPECT_LT(y, int(area[1] + area[3])) << "the button is off the screen";
    desk.Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y) + " click 1");
    int status = -1;
    const bool ended = gyrelle.Wait(30 * kSlowdown * LoadFactor(), &status);
    if (!ended) gyrelle.Signal(SIGKILL);
    ASSERT_TRUE(ended) << "the click on " << (ok ? "OK" : "Cancel") << " was not heard\n" << gyrelle.Err();
    if (!ok) {
      EXPECT_EQ(status, 1) << gyrelle.Err();
      EXPECT_EQ(Slurp(out), "an older result");
      continue;
    }
    EXPECT_EQ(status, 0) << gyrelle.Err();
    if (rendered.empty()) rendered = PlainRender(dir_, input);
    EXPECT_TRUE(Slurp(out) == rendered) << "OK's result differs from a plain render";
  }
}

}  // namespace
