// The parameter window resized by the window manager (openbox) in the ways
// a person does it: quick sizes one after another, back to an earlier
// size, while previews are made, during a slider's drag, with About open
// over it. Once it rests, the window keeps the size it was given, what is
// drawn fills it as the layout for that size, and a click on Cancel where
// it is drawn cancels the dialog. Skipped where the X tools are missing.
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

#include "platform/ui/window.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 900;
constexpr int kDefinedWidth = 860, kDefinedHeight = 598;
constexpr int32_t kCancel = 3;

// Where an item's middle is in a window of `width` x `height`: the settings
// column keeps to the right edge, what lies below the preview to the bottom.
void ItemMiddle(int32_t id, int width, int height, int* x, int* y) {
  const Rect b = DefinedItem(id), preview = DefinedItem(18);
  *x = (b.left + b.right) / 2;
  *y = (b.top + b.bottom) / 2;
  if (b.left >= preview.right)
    *x += width - kDefinedWidth;
  else if (b.top >= preview.bottom)
    *y += height - kDefinedHeight;
}

// One step a person takes: "size W H", "wait MS", "idle" (until the dialog
// waits for input), "click ID", "press ID", "move DX", "release", "key
// NAME", each on a line of its own.
struct Resizing {
  const char* what;
  const char* previewHold;  // GYRELLE_TEST_PREVIEW_ROW_MS, or empty
  const char* steps;
  int width, height;  // the size it is left at
};

class WindowResize : public WindowSuite {};

bool Rgb(const std::vector<uint8_t>& screen, int width, int x, int y, int r, int g, int b) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return at + 2 < screen.size() && screen[at] == r && screen[at + 1] == g && screen[at + 2] == b;
}

TEST_F(WindowResize, AClickOnCancelActsWhereItIsDrawnAfterAnySequenceOfResizes) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
  const Resizing cases[] = {
      {"quick, back to an earlier size", "", "idle\nsize 1000 700\nwait 30\nsize 860 598", 860, 598},
      {"quick, ending larger", "",
       "idle\nsize 900 640\nwait 20\nsize 1100 760\nwait 20\nsize 950 650\nwait 20\nsize 1040 720", 1040, 720},
      {"while the first previews are made", "4", "size 1000 700\nwait 300\nsize 900 650\nwait 30\nsize 1000 700", 1000,
       700},
      {"during a slider's drag", "2",
       "idle\nsize 1000 700\nwait 600\npress 37\nmove 30\nsize 900 640\nwait 300\nmove 20\nrelease\nwait 300\n"
       "size 860 598",
       860, 598},
      {"during a slider's drag, left at the size given in it", "", "idle\npress 37\nmove 30\nsize 1000 700\nwait 400\nmove 20\nrelease", 1000, 700},
      {"with About open over it, left at the size given under it", "", "idle\nclick 25\nwait 600\nsize 940 640\nwait 400\nkey Escape", 940, 640},
      {"with About open over it", "",
       "idle\nclick 25\nwait 600\nsize 920 660\nwait 400\nkey Escape\nwait 300\nsize 960 680\nwait 30\nsize 920 660",
       920, 660},
      {"a field, a drag and two clicks between sizes", "2",
       "size 1000 700\nwait 50\nsize 1100 750\nwait 500\nclick 86\npress 37\nmove 40\nrelease\nclick 32\nclick 33\n"
       "idle\nsize 1000 700\nwait 30\nsize 860 598",
       860, 598},
  };
  int heard = 0, tried = 0;
  for (const Resizing& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = dir_ + "/out.png";
    std::ofstream(out) << "an older result";
    std::vector<std::string> env;
    if (*c.previewHold) env.push_back(std::string("GYRELLE_TEST_PREVIEW_ROW_MS=") + c.previewHold);
    Child gyrelle;
    DeskWindow main;
    if (!OpenWindow(desk, &gyrelle, &main,
                    {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out}, env)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    const std::string id = std::to_string(main.id);
    int width = kDefinedWidth, height = kDefinedHeight;
    const auto at = [&](int32_t item) {
      int x = 0, y = 0;
      ItemMiddle(item, width, height, &x, &y);
      DeskWindow now{main.id};
      desk.Geometry(&now);
      return std::to_string(now.x + x) + " " + std::to_string(now.y + y);
    };
    std::istringstream steps(c.steps);
    for (std::string line; std::getline(steps, line);) {
      std::istringstream words(line);
      std::string verb;
      int a = 0, b = 0;
      words >> verb >> a >> b;
      if (verb == "size") {
        desk.Run("xdotool windowsize " + id + " " + std::to_string(a) + " " + std::to_string(b));
        width = a, height = b;
      } else if (verb == "idle") {
        ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
      } else if (verb == "wait") {
        ::usleep(useconds_t(a) * 1000);
      } else if (verb == "click" || verb == "press") {
        desk.Run("xdotool mousemove " + at(a) + (verb == "click" ? " click 1" : " mousedown 1"));
      } else if (verb == "move") {
        desk.Run("xdotool mousemove_relative -- " + std::to_string(a) + " 0");
      } else if (verb == "release") {
        desk.Run("xdotool mouseup 1");
      } else if (verb == "key") {
        desk.Run("xdotool key " + line.substr(4));
      } else {
        ADD_FAILURE() << "unknown step: " << line;
      }
    }
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    // The window keeps the size it was given, and once the work it set off
    // is done (a held preview looks idle) what is drawn is the layout for
    // that size: OK's frame where it ends, the window's own grey to its
    // last pixel.
    DeskWindow now{main.id};
    std::vector<uint8_t> screen;
    const auto drawnForItsSize = [&] {
      if (!desk.Geometry(&now) || !desk.Screenshot(&screen, dir_ + "/" + std::to_string(tried) + ".png")) return false;
      int okX = 0, okY = 0;
      ItemMiddle(2, now.width, now.height, &okX, &okY);
      const int frameX = now.x + now.width - (kDefinedWidth - DefinedItem(2).right) - 1;
      return Rgb(screen, kScreenWidth, frameX, now.y + okY, 40, 100, 200) &&
             Rgb(screen, kScreenWidth, frameX + 2, now.y + okY, 232, 232, 232) &&
             Rgb(screen, kScreenWidth, now.x + now.width - 2, now.y + now.height - 2, 232, 232, 232);
    };
    bool drawn = false;
    for (const double end = NowMs() + 20000 * kSlowdown; !(drawn = drawnForItsSize()) && NowMs() < end;)
      ::usleep(200000);
    EXPECT_EQ(now.width, c.width);
    EXPECT_EQ(now.height, c.height);
    EXPECT_TRUE(drawn) << "what is drawn is not the layout for the window's size";
    // Cancel, clicked where it is drawn, is heard at once.
    width = now.width, height = now.height;
    ++tried;
    desk.Run("xdotool mousemove " + at(kCancel) + " click 1");
    const double allowed = 3 * kSlowdown * LoadFactor();
    int status = -1;
    const bool ended = gyrelle.Wait(allowed, &status);
    heard += ended && status == 1;
    std::printf("%s: %s\n", c.what, ended ? "Cancel heard" : "Cancel not heard");
    if (!ended) {
      gyrelle.Signal(SIGKILL);
      ADD_FAILURE() << "Cancel clicked where it is drawn was not heard within " << allowed << " s\n" << gyrelle.Err();
      continue;
    }
    EXPECT_EQ(status, 1) << gyrelle.Err();
    EXPECT_TRUE(Slurp(out) == "an older result") << "OUTPUT was written: the click acted on another button";
  }
  std::printf("Cancel heard after %d of %d resize sequences\n", heard, tried);
}

}  // namespace
