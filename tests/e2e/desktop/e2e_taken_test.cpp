// gyrelle's dialog whose window or display another program takes away, on a
// virtual screen of its own: a window destroyed in its first moments, while
// the first preview is made on a busy core, ends the dialog as its Cancel
// would; an export the dialog runs stops with the dialog; a run whose
// window went at the moment it was accepted writes its result and says so
// with exit 0. Skipped where the X tools are missing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <sched.h>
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
#include "platform/ui/window.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr int32_t kGalleryButton = 63;
const std::string kOpened = "gyrelle: opened \"Gyrelle 2\" on the display";

Rect ItemBounds(int32_t id) {
  const UiWindowDefinition* def = FindGyreWindow("xparams");
  for (int32_t i = 0; def && i < def->itemCount; ++i)
    if (def->items[i].id == id) return def->items[i].bounds;
  return Rect{};
}

// Every line is gyrelle's own: none of Xlib's, none of a crash.
void ExpectOnlyOwnLines(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line << "\n" << err;
}

class DialogTaken : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = NewDir();
    ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
    // The page an export finished would be opened in a browser: a stand-in
    // opener that opens nothing.
    ASSERT_EQ(::mkdir((dir_ + "/bin").c_str(), 0755), 0);
    std::ofstream(dir_ + "/bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    ::chmod((dir_ + "/bin/xdg-open").c_str(), 0755);
    out_ = dir_ + "/out.png";
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("kept %s\n", dir_.c_str());
    else
      RemoveDir(dir_);
  }

  // gyrelle with its dialog on `desk`, on `core` alone when one is named;
  // false (the test skipped or failed) when its window does not open.
  bool OpenDialog(const Desk& desk, Child* gyrelle, const std::string& input, int core = -1) {
    std::vector<std::string> argv{GYRELLE_EXE, "--dialog", input, out_};
    if (core >= 0) argv.insert(argv.begin(), {"taskset", "-c", std::to_string(core)});
    const char* path = std::getenv("PATH");
    // A display that a machine loaded beyond its cores kept from answering
    // in the seconds gyrelle waits for it is asked again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!gyrelle->Spawn(argv, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home",
                                "PATH=" + dir_ + "/bin:" + (path ? path : "/usr/bin:/bin")},
                          dir_ + "/err.txt")) {
        ADD_FAILURE() << "gyrelle did not start";
        return false;
      }
      if (gyrelle->WaitForErr(kOpened, 60 * kSlowdown * LoadFactor())) return true;
      if (gyrelle->Err().find("cannot open the display") == std::string::npos) break;
      int status = -1;
      if (!gyrelle->Wait(60, &status)) break;
      std::remove(out_.c_str());
    }
    if (gyrelle->Err().find("built without SDL2") != std::string::npos)
      skipped_ = "gyrelle was built without SDL2";
    else
      ADD_FAILURE() << "no dialog window:\n" << gyrelle->Err();
    return false;
  }

  std::string dir_, out_, skipped_;
};


// The last core this test may run on: gyrelle shares it with a busy loop,
// as on a loaded desktop.
int SharedCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int core = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) core = c;
  return core;
}

// Another program destroys the dialog's window while the first preview's
// levels are still being made, at moments spread from the first instant
// over the first 0.3 s, gyrelle on one core beside a busy loop: every run
// ends as the dialog's Cancel would (exit 1, the reason, the cancel line),
// never by a crash. Nothing is drawn into the window that is gone.
TEST_F(DialogTaken, AWindowDestroyedInItsFirstMomentsEndsTheDialogAsCancel) {
  if (!ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  const int core = SharedCore();
  Child busy;
  ASSERT_TRUE(busy.Spawn({"taskset", "-c", std::to_string(core), "sh", "-c", "while :; do :; done"}, {}, ""));
  const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  constexpr int kRuns = 30;
  for (int run = 0; run < kRuns; ++run) {
    const double moment = 0.01 * run;
    SCOPED_TRACE(testing::Message() << "destroyed " << moment << " s after the window opened");
    Child gyrelle;
    if (!OpenDialog(desk, &gyrelle, input, core)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    const double opened = NowMs();
    const std::string id = desk.Run("xdotool search --sync --name '^Gyrelle 2$'", 10);
    ASSERT_FALSE(id.empty()) << gyrelle.Err();
    while (NowMs() < opened + moment * 1000) ::usleep(2000);
    desk.Run("xdotool windowclose " + std::to_string(std::atoll(id.c_str())));
    int status = -1;
    ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << "still running a minute on\n" << gyrelle.Err();
    const std::string err = gyrelle.Err();
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("\"Gyrelle 2\" was closed by another program: the dialog is cancelled"), std::string::npos)
        << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    ExpectOnlyOwnLines(err);
    if (HasFailure()) return;
  }
}

// An export started in the dialog (the gallery of output modes: Gallery,
// then Return on its chooser) and the dialog taken away 0.4 s into it: its
// client killed, its window closed by another program, its X server killed
// or stopped. The dialog is cancelled with its reason, the export stops
// with it, leaving nothing (no page, no pictures, no temporaries), and the
// run ends within half a second of that line with exit 1 and the cancel line.
TEST_F(DialogTaken, AnExportStopsWithTheDialogThatRunsIt) {
  enum class Taken { ClientKilled, WindowClosed, ServerKilled, ServerStopped };
  const struct {
    Taken how;
    const char* what;
    const char* says;
  } cases[] = {
      {Taken::ClientKilled, "client killed", "went away: the dialog is cancelled"},
      {Taken::WindowClosed, "window closed", "\"Gyrelle 2\" was closed by another program: the dialog is cancelled"},
      {Taken::ServerKilled, "X server killed", "went away: the dialog is cancelled"},
      {Taken::ServerStopped, "X server stopped", "stopped answering: the dialog is cancelled"},
  };
  const std::string input = dir_ + "/in.png";
  ASSERT_EQ(Shell("cp '" + std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png' '" + input + "'",
                  nullptr),
            0);
  const Rect gallery = ItemBounds(kGalleryButton);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case takes its display away: a server of its own each time.
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    if (!OpenDialog(desk, &gyrelle, input)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    DeskWindow main, chooser;
    ASSERT_TRUE(desk.FindWindow("Gyrelle 2", &main)) << gyrelle.Err();
    // A press a loaded machine lost is made again.
    const int x = main.x + (gallery.left + gallery.right) / 2, y = main.y + (gallery.top + gallery.bottom) / 2;
    bool chosen = false;
    for (int attempt = 0; attempt < 3 && !chosen; ++attempt) {
      desk.Run("xdotool mousemove --sync " + std::to_string(x + 3 * attempt) + " " + std::to_string(y) + " click 1");
      chosen = desk.FindWindow("Save the gallery of output modes", &chooser, attempt == 0 ? 15 : 5);
    }
    ASSERT_TRUE(chosen) << "no chooser for the gallery\n" << gyrelle.Err();
    desk.Run("xdotool key Return");
    ASSERT_TRUE(gyrelle.WaitForErr("gyrelle: exporting", 30 * kSlowdown * LoadFactor())) << gyrelle.Err();
    ::usleep(400000);
    switch (c.how) {
      case Taken::ClientKilled:
        desk.Run("xdotool windowkill " + std::to_string(main.id));
        break;
      case Taken::WindowClosed:
        desk.Run("xdotool windowclose " + std::to_string(main.id));
        break;
      case Taken::ServerKilled: {
        ::kill(desk.server(), SIGKILL);
        // A killed server leaves its lock and socket behind.
        const std::string number = desk.display().substr(1);
        std::remove(("/tmp/.X" + number + "-lock").c_str());
        std::remove(("/tmp/.X11-unix/X" + number).c_str());
        break;
      }
      case Taken::ServerStopped:
        ::kill(desk.server(), SIGSTOP);
        break;
    }
    // A stopped server is given up after a few seconds of silence.
    const bool said = gyrelle.WaitForErr(c.says, 15 * LoadFactor());
    const double saidAt = NowMs();
    int status = -1;
    // The old way finished the whole gallery first: waited for, to be told.
    const bool ended = gyrelle.Wait(300 * kSlowdown * LoadFactor(), &status);
    const double took = (NowMs() - saidAt) / 1000;
    if (c.how == Taken::ServerStopped) ::kill(desk.server(), SIGCONT);
    ASSERT_TRUE(ended) << gyrelle.Err();
    const std::string err = gyrelle.Err();
    EXPECT_TRUE(said) << err;
    EXPECT_LT(took, 0.5 * kSlowdown * LoadFactor()) << "seconds from the cancelled dialog to the end\n" << err;
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    EXPECT_EQ(err.find("wrote"), std::string::npos) << err;
    ExpectOnlyOwnLines(err);
    std::string left;
    Shell("cd '" + dir_ + "' && ls -A | grep -v -e '^home$' -e '^bin$' -e '^err.txt$' -e '^in.png$'", &left);
    EXPECT_EQ(left, "") << "the export left files behind";
    if (HasFailure()) return;
  }
}

// The dialog's OK (Return) and another program destroying its window at the
// same moment: the server held by the other program (as a busy server
// would) until the window is gone, so that gyrelle, which took the Return
// first, closes a window that is no longer there. The run that wrote its
// result ends with exit 0, none of Xlib's words: an error about a window
// that is gone never ends or changes a run, not even while the window
// library shuts down.
TEST_F(DialogTaken, ARunThatWroteItsResultExitsZeroThoughItsWindowWentAsItWasAccepted) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  Child gyrelle;
  if (!OpenDialog(desk, &gyrelle, std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png")) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  DeskWindow main;
  ASSERT_TRUE(desk.FindWindow("Gyrelle 2", &main)) << gyrelle.Err();
  ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
  Display* other = XOpenDisplay(desk.display().c_str());
  ASSERT_NE(other, nullptr);
  // This side's own errors (the window already gone) are no test's end.
  XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  const Window window = Window(main.id);
  XKeyEvent key{};
  key.display = other;
  key.window = window;
  key.root = DefaultRootWindow(other);
  key.same_screen = True;
  key.keycode = XKeysymToKeycode(other, XK_Return);
  for (const int type : {KeyPress, KeyRelease}) {
    key.type = type;
    XSendEvent(other, window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
               reinterpret_cast<XEvent*>(&key));
  }
  // In one go with the keys: whatever gyrelle asks of the server after it
  // took the Return waits until the window is gone. (Should it take the
  // Return only after that, it meets the same window gone.)
  XGrabServer(other);
  XSync(other, False);
  ::usleep(300000);
  XDestroyWindow(other, window);
  XUngrabServer(other);
  XSync(other, False);
  XCloseDisplay(other);
  int status = -1;
  ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  const std::string err = gyrelle.Err();
  EXPECT_EQ(status, 0) << err;
  EXPECT_NE(err.find("gyrelle: wrote " + out_), std::string::npos) << err;
  ExpectOnlyOwnLines(err);
}

}  // namespace
