// The parameter window resized by the window manager (openbox) in the ways
// a person does it: quick sizes one after another, back to an earlier
// size, while previews are made, during a slider's drag, with About open
// over it. Once it rests, the window keeps the size it was given, what is
// drawn fills it as the layout for that size, and a click on Cancel where
// it is drawn cancels the dialog. Sizes given while a slow preview comes
// are laid out at once: the first click on Cancel after them is heard. A
// click acts on what was drawn where it landed: on Cancel still shown while
// the window takes a size whose layout puts OK there (as the size comes,
// with the dialog stopped for a moment, during a preview), it cancels,
// under openbox, icewm and no window manager. Skipped where the X tools are
// missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ui/window.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

// After the test library: its names would meet Xlib's macros.
#include <X11/Xlib.h>
#include <dlfcn.h>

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

// A sequence of steps (WindowResize::Steps) and the size it leaves the
// window at.
struct Resizing {
  const char* what;
  const char* previewHold;  // GYRELLE_TEST_PREVIEW_ROW_MS, or empty
  const char* steps;
  int width, height;
};

// The least size the layer keeps to: a window manager gives no less.
int AtLeast(int v, int least) { return v < least ? least : v; }

bool Rgb(const std::vector<uint8_t>& screen, int width, int x, int y, int r, int g, int b) {
  const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
  return at + 2 < screen.size() && screen[at] == r && screen[at + 1] == g && screen[at + 2] == b;
}

class WindowResize : public WindowSuite {
 protected:
  // One step a person takes, on a line of its own: "size W H", "wait MS"
  // (the person's pace), "idle" (until the dialog waits for input),
  // "drawn" (until what is drawn is the layout for the window's size),
  // "click ID", "clickat ID DX" (DX right of the item's left end), "press
  // ID", "move DX", "release", "key NAME", "about" (About clicked, until it
  // holds the keyboard), "back" (until About is gone and the dialog holds
  // the keyboard again). Places are taken from the window's size as the
  // display has it.
  void Steps(const Desk& desk, Child* gyrelle, const DeskWindow& main, const std::string& steps) {
    const std::string id = std::to_string(main.id);
    std::istringstream lines(steps);
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string verb;
      int a = 0, b = 0;
      words >> verb >> a >> b;
      if (verb == "size") {
        desk.Run("xdotool windowsize " + id + " " + std::to_string(a) + " " + std::to_string(b));
        lastSizeAt_ = NowMs();
      } else if (verb == "idle") {
        ASSERT_TRUE(WaitUntilIdle(gyrelle->pid(), 60)) << gyrelle->Err();
      } else if (verb == "drawn") {
        ASSERT_TRUE(DrawnForItsSize(desk, main.id, "drawn")) << "what is drawn is not the layout for the window's size";
      } else if (verb == "wait") {
        ::usleep(useconds_t(a) * 1000);
      } else if (verb == "click" || verb == "press") {
        desk.Run("xdotool mousemove " + At(desk, main.id, a) + (verb == "click" ? " click 1" : " mousedown 1"));
      } else if (verb == "clickat") {
        desk.Run("xdotool mousemove " + At(desk, main.id, a, b) + " click 1");
      } else if (verb == "move") {
        desk.Run("xdotool mousemove_relative -- " + std::to_string(a) + " 0");
      } else if (verb == "release") {
        desk.Run("xdotool mouseup 1");
      } else if (verb == "key") {
        desk.Run("xdotool key " + line.substr(4));
      } else if (verb == "about") {
        desk.Run("xdotool mousemove " + At(desk, main.id, 25) + " click 1");
        ASSERT_TRUE(WaitForKeyboard(desk, "About Gyrelle 2", 20)) << "About does not hold the keyboard\n"
                                                                 << gyrelle->Err();
      } else if (verb == "back") {
        ASSERT_TRUE(WaitUntilGone(desk, "About Gyrelle 2", main.id, 20))
            << "About is still open, or the dialog does not hold the keyboard\n"
            << gyrelle->Err();
      } else {
        ADD_FAILURE() << "unknown step: " << line;
      }
    }
  }

  // Where on the screen item `item` is in the window as it is now: its
  // middle, or `dx` right of its left end.
  static std::string At(const Desk& desk, int64_t window, int32_t item, int dx = -1) {
    DeskWindow now{window};
    desk.Geometry(&now);
    int x = 0, y = 0;
    ItemMiddle(item, now.width, now.height, &x, &y);
    if (dx >= 0) x += dx - (DefinedItem(item).right - DefinedItem(item).left) / 2;
    return std::to_string(now.x + x) + " " + std::to_string(now.y + y);
  }

  // Until what is drawn is the layout for the window's size (OK's frame
  // where it ends, the window's own grey to its last pixel); the screen
  // kept as `name`.png.
  bool DrawnForItsSize(const Desk& desk, int64_t window, const std::string& name) {
    std::vector<uint8_t> screen;
    const auto drawn = [&] {
      DeskWindow now{window};
      if (!desk.Geometry(&now) || !desk.Screenshot(&screen, dir_ + "/" + name + ".png")) return false;
      int okX = 0, okY = 0;
      ItemMiddle(2, now.width, now.height, &okX, &okY);
      const int frameX = now.x + now.width - (kDefinedWidth - DefinedItem(2).right) - 1;
      return Rgb(screen, kScreenWidth, frameX, now.y + okY, 40, 100, 200) &&
             Rgb(screen, kScreenWidth, frameX + 2, now.y + okY, 232, 232, 232) &&
             Rgb(screen, kScreenWidth, now.x + now.width - 2, now.y + now.height - 2, 232, 232, 232);
    };
    return Eventually(20, drawn);
  }

  // Until the window has the size it was last given, as a window manager
  // keeps it (no smaller than the layer's least).
  static bool SizedAs(const Desk& desk, int64_t window, int width, int height) {
    return Eventually(10, [&] {
      DeskWindow now{window};
      return desk.Geometry(&now) && now.width == AtLeast(width, kDefinedWidth) &&
             now.height == AtLeast(height, kDefinedHeight);
    });
  }

  // Cancel clicked once where it is drawn, once the layout for the
  // window's size is (a click acts on what shows under it, and until then
  // the old layout does): whether the run ended as cancelled within a few
  // seconds of an idle machine, OUTPUT untouched.
  bool FirstCancelHeard(const Desk& desk, Child* gyrelle, const DeskWindow& main, const std::string& out) {
    if (!DrawnForItsSize(desk, main.id, "before-cancel")) {
      ADD_FAILURE() << "the layout for the window's size is never drawn\n" << gyrelle->Err();
      gyrelle->Signal(SIGKILL);
      return false;
    }
    desk.Run("xdotool mousemove " + At(desk, main.id, kCancel) + " click 1");
    const double allowed = 3 * kSlowdown * LoadFactor();
    int status = -1;
    const bool ended = gyrelle->Wait(allowed, &status);
    if (!ended) {
      gyrelle->Signal(SIGKILL);
      ADD_FAILURE() << "Cancel clicked where it is drawn was not heard within " << allowed << " s\n" << gyrelle->Err();
      return false;
    }
    EXPECT_EQ(status, 1) << gyrelle->Err();
    EXPECT_TRUE(Slurp(out) == "an older result") << "OUTPUT was written: the click acted on another button";
    return status == 1;
  }

  double lastSizeAt_ = 0;  // when Steps last gave the window a size
};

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
      {"with About open over it, left at the size given under it", "", "idle\nabout\nsize 940 640\nwait 400\nkey Escape\nback", 940, 640},
      {"with About open over it", "",
       "idle\nabout\nsize 920 660\nwait 400\nkey Escape\nback\nsize 960 680\nwait 30\nsize 920 660",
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
    Steps(desk, &gyrelle, main, c.steps);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    // The window keeps the size it was given, and once the work it set off
    // is done (a held preview looks idle) what is drawn is the layout for
    // that size.
    DeskWindow now{main.id};
    const bool drawn = DrawnForItsSize(desk, main.id, std::to_string(tried));
    desk.Geometry(&now);
    EXPECT_EQ(now.width, c.width);
    EXPECT_EQ(now.height, c.height);
    EXPECT_TRUE(drawn) << "what is drawn is not the layout for the window's size";
    ++tried;
    const bool ended = FirstCancelHeard(desk, &gyrelle, main, out);
    heard += ended;
    std::printf("%s: %s\n", c.what, ended ? "Cancel heard" : "Cancel not heard");
  }
  std::printf("Cancel heard after %d of %d resize sequences\n", heard, tried);
}

// A slow preview (as a large picture on a slow machine gives): the window
// resized, a click on the Tilt slider's left end starting a new preview,
// two sizes during it, and Cancel clicked once where it is drawn at the
// last. The click is heard, however the preview and the sizes fell.
TEST_F(WindowResize, TheFirstClickAfterResizesDuringAPreviewIsHeard) {
  const char* const kSteps =
      "idle\nsize 1081 550\ndrawn\nclickat 37 3\nsize 1196 772\nwait 400\nsize 860 598\nwait 500";
  // Under openbox, icewm and no window manager, in turn.
  const char* const managers[] = {"openbox", "icewm", "none", "openbox", "icewm", "none"};
  int heard = 0, runs = 0;
  for (const char* manager : managers) {
    SCOPED_TRACE(std::string("under ") + manager + ", run " + std::to_string(runs + 1));
    const bool icewm = std::string(manager) == "icewm";
    if (icewm && !ProgramInstalled("icewm")) continue;
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, std::string(manager) == "openbox", &why)) GTEST_SKIP() << why;
    Child icewmRun;
    if (icewm) {
      ASSERT_TRUE(icewmRun.Spawn({"icewm"}, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"},
                                 dir_ + "/icewm.txt"));
      ASSERT_TRUE(Eventually(20, [&] {
        return desk.Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
      })) << "icewm did not start";
    }
    ++runs;
    const std::string out = dir_ + "/out.png";
    std::ofstream(out) << "an older result";
    Child gyrelle;
    DeskWindow main;
    if (!OpenWindow(desk, &gyrelle, &main,
                    {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out},
                    {"GYRELLE_TEST_PREVIEW_ROW_MS=5"})) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    Steps(desk, &gyrelle, main, kSteps);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SizedAs(desk, main.id, 860, 598));
    if (DrawnForItsSize(desk, main.id, "last"))
      std::printf("under %s: the last size drawn %.2f s after it was given (0.5 s of it the steps' own wait)\n",
                  manager, (NowMs() - lastSizeAt_) / 1000);
    heard += FirstCancelHeard(desk, &gyrelle, main, out);
  }
  std::printf("the first click on Cancel after resizes during a preview: heard in %d of %d\n", heard, runs);
  EXPECT_EQ(heard, runs);
}

// A size given while a preview is held (each row 0.4 s longer, well over a
// minute in all): the window is drawn as the layout for its new size long
// before that preview could end, and Cancel is heard there.
TEST_F(WindowResize, ASizeGivenDuringAHeldPreviewIsLaidOutAtOnce) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
  const std::string out = dir_ + "/out.png";
  std::ofstream(out) << "an older result";
  Child gyrelle;
  DeskWindow main;
  if (!OpenWindow(desk, &gyrelle, &main,
                  {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out},
                  {"GYRELLE_TEST_PREVIEW_ROW_MS=400"})) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  // The controls come just before the preview's rows: it is under way.
  ASSERT_TRUE(DrawnForItsSize(desk, main.id, "first")) << gyrelle.Err();
  const double from = NowMs();
  desk.Run("xdotool windowsize " + std::to_string(main.id) + " 1000 700");
  ASSERT_TRUE(SizedAs(desk, main.id, 1000, 700));
  EXPECT_TRUE(DrawnForItsSize(desk, main.id, "resized")) << "the layout waits for the held preview\n" << gyrelle.Err();
  const double took = (NowMs() - from) / 1000;
  std::printf("laid out for the new size %.3f s after it was given\n", took);
  // However a busy machine stretches the waits above, the held rows sleep
  // their time: a layout that waited for the preview (a row of the 2:1
  // panorama for each pixel of the preview's height, 0.4 s each) comes no
  // sooner than most of that.
  const Rect preview = DefinedItem(18);
  const double heldSeconds = 0.4 * std::min(preview.bottom - preview.top - 8, (preview.right - preview.left - 8) / 2);
  EXPECT_LT(took, heldSeconds / 3) << "the layout waited for the held preview";
  int status = -1;
  ASSERT_FALSE(gyrelle.Wait(0, &status)) << gyrelle.Err();
  EXPECT_TRUE(FirstCancelHeard(desk, &gyrelle, main, out));
}

// Seeded sequences of sizes, clicks on the sliders and a slider's drag, at
// a person's pace, while slow previews come and go; then Cancel, clicked
// once where it is drawn, is heard every time.
TEST_F(WindowResize, SeededSequencesNeverLoseTheFirstClickOnCancel) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
  const int32_t sliders[] = {37, 57, 39, 103};
  constexpr int kSeeds = 20;
  int heard = 0;
  for (int seed = 1; seed <= kSeeds; ++seed) {
    std::mt19937 pick(uint32_t(seed) * 7919u);
    const auto in = [&pick](int from, int to) { return std::uniform_int_distribution<int>(from, to)(pick); };
    std::string steps = "idle\n";
    int width = kDefinedWidth, height = kDefinedHeight;
    bool dragged = false;
    for (int step = in(3, 7); step > 0; --step) {
      const int what = in(0, 9);
      if (what < 5) {
        width = in(820, 1220);
        height = in(540, 820);
        steps += "size " + std::to_string(width) + " " + std::to_string(height) + "\n";
      } else if (what < 8 || dragged) {
        const int32_t slider = sliders[in(0, 3)];
        steps += "clickat " + std::to_string(slider) + " " + std::to_string(in(2, 150)) + "\n";
      } else {
        steps += "press " + std::to_string(sliders[in(0, 3)]) + "\nmove " + std::to_string(in(-60, 60)) +
                 "\nrelease\n";
        dragged = true;
      }
      steps += "wait " + std::to_string(in(0, 500)) + "\n";
    }
    SCOPED_TRACE("seed " + std::to_string(seed) + ":\n" + steps);
    const std::string out = dir_ + "/out.png";
    std::ofstream(out) << "an older result";
    Child gyrelle;
    DeskWindow main;
    if (!OpenWindow(desk, &gyrelle, &main,
                    {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out},
                    {"GYRELLE_TEST_PREVIEW_ROW_MS=5"})) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    Steps(desk, &gyrelle, main, steps);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SizedAs(desk, main.id, width, height));
    heard += FirstCancelHeard(desk, &gyrelle, main, out);
  }
  std::printf("the first click on Cancel after seeded sequences: heard in %d of %d\n", heard, kSeeds);
  EXPECT_EQ(heard, kSeeds);
}

// Where the dialog's window on `desk` shows OK's frame on the row through
// its middle: how far right of its defined place the layout drawn puts its
// column of settings (the window's width less the defined one); false when
// no OK is seen there. Read from the screen, never from the window's size:
// between a new size and its drawing they differ.
bool DrawnShift(const Desk& desk, int64_t window, int* shift, const std::string& keepAs) {
  DeskWindow now{window};
  std::vector<uint8_t> screen;
  if (!desk.Geometry(&now) || !desk.Screenshot(&screen, keepAs)) return false;
  const Rect ok = DefinedItem(2);
  const int y = now.y + (ok.top + ok.bottom) / 2;
  // OK's left edge: its frame, with the window's grey just outside it.
  for (int x = now.x + ok.left - 1; x < now.x + now.width && x < kScreenWidth; ++x)
    if (Rgb(screen, kScreenWidth, x, y, 40, 100, 200) && Rgb(screen, kScreenWidth, x - 2, y, 232, 232, 232)) {
      *shift = x - now.x - ok.left;
      return true;
    }
  return false;
}

// The window given a size and a click made at (x, y) on the screen while
// this test holds the X server (grabbed): the server does nothing another
// program asks meanwhile, so the click lands before the dialog could draw
// anything for the size. False when the X server's test extension cannot
// be had here.
bool ResizeAndClickHeld(const Desk& desk, int64_t window, int width, int height, int x, int y) {
  void* xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
  if (!xtst) return false;
  using Motion = int (*)(Display*, int, int, int, unsigned long);
  using Button = int (*)(Display*, unsigned int, int, unsigned long);
  const auto motion = reinterpret_cast<Motion>(dlsym(xtst, "XTestFakeMotionEvent"));
  const auto button = reinterpret_cast<Button>(dlsym(xtst, "XTestFakeButtonEvent"));
  Display* d = motion && button ? XOpenDisplay(desk.display().c_str()) : nullptr;
  if (!d) return false;
  XGrabServer(d);
  XResizeWindow(d, Window(window), unsigned(width), unsigned(height));
  motion(d, -1, x, y, CurrentTime);
  button(d, 1, True, CurrentTime);
  button(d, 1, False, CurrentTime);
  XSync(d, False);
  XUngrabServer(d);
  XCloseDisplay(d);
  return true;
}

// Whether process `pid` is stopped by a signal, as the kernel says.
bool StoppedBySignal(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'T' || text[close + 2] == 't');
}

// A click on Cancel where it is drawn, made while the window goes from
// 1056x700 to a size whose layout puts OK there (as Cancel was drawn at
// 1056, so is OK at 970 and 1000): as the size comes, before the dialog
// could draw it; with the dialog stopped for a moment (a long preview or a
// loaded machine holds it so), the click made on the old layout still
// shown; during a preview; and once the new size is drawn, on its own
// Cancel. Each must end the run as cancelled, OUTPUT untouched.
struct DrawnClick {
  const char* what;
  int width;
  const char* previewHold;  // GYRELLE_TEST_PREVIEW_ROW_MS, or empty
  bool stopped;             // the dialog stopped while the size is given and the click made
  bool afterDrawn;          // the click waits until the new size is drawn
};

constexpr int kFromWidth = 1056, kFromHeight = 700;

class DrawnClicks : public WindowResize {
 protected:
  void Run(const char* manager) {
    const bool icewm = std::string(manager) == "icewm";
    if (icewm && !ProgramInstalled("icewm")) GTEST_SKIP() << "icewm is not installed";
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, std::string(manager) == "openbox", &why)) GTEST_SKIP() << why;
    Child icewmRun;
    if (icewm) {
      ASSERT_EQ(::mkdir((dir_ + "/wmhome").c_str(), 0755), 0);
      ASSERT_TRUE(icewmRun.Spawn({"icewm"}, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/wmhome"},
                                 dir_ + "/icewm.txt"));
      ASSERT_TRUE(Eventually(20, [&] {
        return desk.Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos;
      })) << "icewm did not start";
    }
    const DrawnClick cases[] = {
        {"idle, clicked as the size comes", 970, "", false, false},
        {"idle, stopped for a moment", 970, "", true, false},
        {"idle, stopped for a moment", 1000, "", true, false},
        {"during a preview, clicked as the size comes", 1000, "5", false, false},
        {"during a preview, stopped for a moment", 970, "5", true, false},
        {"idle, once the new size is drawn", 970, "", false, true},
    };
    int cancelled = 0;
    for (const DrawnClick& c : cases) {
      SCOPED_TRACE(std::string(manager) + ": " + c.what + ", to " + std::to_string(c.width));
      const std::string outcome = Click(desk, c);
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      if (HasFatalFailure()) return;
      cancelled += outcome == "cancelled";
      std::printf("%s, %s, 1056x700 to %dx700: %s\n", manager, c.what, c.width, outcome.c_str());
    }
    EXPECT_EQ(cancelled, int(std::size(cases)));
  }

  // One case, on a dialog of its own: how it ended ("cancelled", "OUTPUT
  // written", or what else).
  std::string Click(const Desk& desk, const DrawnClick& c) {
    const std::string out = dir_ + "/out.png";
    std::ofstream(out) << "an older result";
    std::vector<std::string> env;
    if (*c.previewHold) env.push_back(std::string("GYRELLE_TEST_PREVIEW_ROW_MS=") + c.previewHold);
    Child gyrelle;
    DeskWindow main;
    if (!OpenWindow(desk, &gyrelle, &main,
                    {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out}, env))
      return "no window";
    Steps(desk, &gyrelle, main, "idle\nsize " + std::to_string(kFromWidth) + " " + std::to_string(kFromHeight) +
                                    "\ndrawn\nidle");
    if (HasFatalFailure()) return "";
    int shift = 0;
    EXPECT_TRUE(DrawnShift(desk, main.id, &shift, dir_ + "/before.png") && shift == kFromWidth - kDefinedWidth)
        << "the layout for " << kFromWidth << " is not drawn";
    if (*c.previewHold) Steps(desk, &gyrelle, main, "clickat 37 3");
    const std::string id = std::to_string(main.id), width = std::to_string(c.width);
    const Rect cancel = DefinedItem(kCancel);
    const auto cancelAt = [&](int drawnShift) {
      DeskWindow now{main.id};
      desk.Geometry(&now);
      return std::to_string(now.x + (cancel.left + cancel.right) / 2 + drawnShift) + " " +
             std::to_string(now.y + (cancel.top + cancel.bottom) / 2);
    };
    if (c.stopped) {
      gyrelle.Signal(SIGSTOP);
      EXPECT_TRUE(Eventually(10, [&] { return StoppedBySignal(gyrelle.pid()); })) << "gyrelle did not stop";
      desk.Run("xdotool windowsize " + id + " " + width + " " + std::to_string(kFromHeight));
      EXPECT_TRUE(SizedAs(desk, main.id, c.width, kFromHeight));
      // Stopped, the dialog has drawn nothing since: the old layout shows.
      EXPECT_TRUE(DrawnShift(desk, main.id, &shift, dir_ + "/stopped.png")) << "no OK drawn";
      EXPECT_EQ(shift, kFromWidth - kDefinedWidth) << "the old layout is not what shows";
      desk.Run("xdotool mousemove " + cancelAt(shift) + " click 1");
      gyrelle.Signal(SIGCONT);
    } else if (c.afterDrawn) {
      Steps(desk, &gyrelle, main, "size " + width + " " + std::to_string(kFromHeight) + "\ndrawn");
      EXPECT_TRUE(DrawnShift(desk, main.id, &shift, dir_ + "/drawn.png")) << "no OK drawn";
      EXPECT_EQ(shift, c.width - kDefinedWidth);
      desk.Run("xdotool mousemove " + cancelAt(shift) + " click 1");
    } else {
      // The size and the click in one breath, the server held: the dialog
      // cannot have drawn the new size when the click lands, and the window
      // has it already where no window manager comes between (one resizes
      // it in its own time, once the server is let go).
      DeskWindow now{main.id};
      desk.Geometry(&now);
      const Rect cancelDefined = DefinedItem(kCancel);
      if (!ResizeAndClickHeld(desk, main.id, c.width, kFromHeight,
                              now.x + (cancelDefined.left + cancelDefined.right) / 2 + shift,
                              now.y + (cancelDefined.top + cancelDefined.bottom) / 2)) {
        gyrelle.Signal(SIGKILL);
        skipped_ = "the X server's test extension is not here";
        return "";
      }
    }
    int status = -1;
    const double allowed = 10 * kSlowdown * LoadFactor();
    if (!gyrelle.Wait(allowed, &status)) {
      gyrelle.Signal(SIGCONT);
      gyrelle.Signal(SIGKILL);
      gyrelle.Wait(30, &status);
      const bool written = Slurp(out) != "an older result";
      ADD_FAILURE() << "the run did not end within " << allowed << " s\n" << gyrelle.Err();
      return written ? "OUTPUT written, still open" : "nothing heard";
    }
    const std::string err = gyrelle.Err();
    const bool written = Slurp(out) != "an older result";
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out + " was not written"), std::string::npos) << err;
    EXPECT_FALSE(written) << "OUTPUT was written: the click acted on another button than the one drawn";
    if (written) return "OUTPUT written, exit " + std::to_string(status);
    return status == 1 ? "cancelled" : "exit " + std::to_string(status);
  }
};

TEST_F(DrawnClicks, AClickActsOnTheLayoutDrawnUnderOpenbox) { Run("openbox"); }
TEST_F(DrawnClicks, AClickActsOnTheLayoutDrawnUnderIcewm) { Run("icewm"); }
TEST_F(DrawnClicks, AClickActsOnTheLayoutDrawnWithoutAWindowManager) { Run("none"); }

}  // namespace
