// gyrelle's dialog on a desktop as a person meets it: a virtual screen of
// 1280×720 with a window manager, the keys and the pointer of the X tools,
// and what the screen then shows. The output menu fits the screen and shows
// its last mode on End; a moved window opens its menus at their popup; a
// display where no one answers is given up at once; Ctrl-C and SIGTERM end
// a run whose dialog is up. Skipped where the X tools are missing.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/nib_gyre.h"
#include "platform/ui/window.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
constexpr uint8_t kMenuHot[3] = {40, 100, 200};  // the highlighted row of a menu
constexpr int32_t kOutputPopup = 51;
constexpr int32_t kMenuRow = 18;
// The run ends this soon after a signal or a display taken away, on an idle
// machine; on one loaded beyond its cores (other suites beside this one)
// everything, the teardown included, takes longer.
double EndSeconds() { return 2.0 * kSlowdown * LoadFactor(); }

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

Rect ItemBounds(int32_t id) {
  const UiWindowDefinition* def = FindGyreWindow("xparams");
  for (int32_t i = 0; def && i < def->itemCount; ++i)
    if (def->items[i].id == id) return def->items[i].bounds;
  return Rect{};
}

// The rows of the highlight colour inside a box of the screen: first and
// last, or -1 when none holds a run of it as wide as `run`.
void HotRows(const std::vector<uint8_t>& rgb, int left, int top, int right, int bottom, int run, int* first,
             int* last) {
  *first = *last = -1;
  for (int y = std::max(0, top); y < std::min(kScreenHeight, bottom); ++y) {
    int length = 0, longest = 0;
    for (int x = std::max(0, left); x < std::min(kScreenWidth, right); ++x) {
      const uint8_t* p = &rgb[(size_t(y) * kScreenWidth + size_t(x)) * 3];
      length = p[0] == kMenuHot[0] && p[1] == kMenuHot[1] && p[2] == kMenuHot[2] ? length + 1 : 0;
      longest = std::max(longest, length);
    }
    if (longest < run) continue;
    if (*first < 0) *first = y;
    *last = y;
  }
}

// White pixels of the tick in the mark column of a highlighted row.
int TickPixels(const std::vector<uint8_t>& rgb, int menuLeft, int first, int last) {
  int white = 0;
  for (int y = std::max(0, first); y <= last && y < kScreenHeight; ++y)
    for (int x = menuLeft + 3; x < menuLeft + 17 && x < kScreenWidth; ++x) {
      const uint8_t* p = &rgb[(size_t(y) * kScreenWidth + size_t(x)) * 3];
      white += p[0] > 200 && p[1] > 200 && p[2] > 200;
    }
  return white;
}

class Desktop : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gyrelle-desktop-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    dir_ = dir;
    out_ = dir_ + "/out.png";
  }
  // A failed test's screenshots and messages stay to be looked at (every
  // test's, with GYRELLE_KEEP_SCREENS set).
  void TearDown() override {
    if (HasFailure() || std::getenv("GYRELLE_KEEP_SCREENS"))
      std::printf("kept %s\n", dir_.c_str());
    else
      std::system(("rm -rf '" + dir_ + "'").c_str());
  }

  // A screen of its own (with a window manager when asked); skips the test
  // where that cannot be had.
  bool StartDesk(bool windowManager) {
    std::string why;
    if (desk_.Start(kScreenWidth, kScreenHeight, windowManager, &why)) return true;
    skipped_ = why;
    return false;
  }

  void StartGyrelle(const std::string& display) {
    // Leaks are checked here too, under a sanitizer: what the display's own
    // libraries keep until exit is suppressed (tests/lsan.supp), and a
    // leak report would turn the run's status into another.
    ASSERT_TRUE(gyrelle_.Spawn({GYRELLE_EXE, "--dialog", std::string(GYRELLE_SOURCE_DIR) +
                                    "/resources/default_panorama.png", out_},
                               {"DISPLAY=" + display, "HOME=" + dir_}, dir_ + "/err.txt"));
  }

  // The dialog's window on the screen; false (the test skipped) when this
  // gyrelle opens no window.
  bool OpenDialog(DeskWindow* main) {
    StartGyrelle(desk_.display());
    if (!gyrelle_.WaitForErr("gyrelle: opened \"Gyrelle 2\" on the display", 60 * kSlowdown * LoadFactor())) {
      if (gyrelle_.Err().find("built without SDL2") != std::string::npos) {
        skipped_ = "gyrelle was built without SDL2";
        return false;
      }
      ADD_FAILURE() << "no dialog window:\n" << gyrelle_.Err();
      return false;
    }
    if (!desk_.FindWindow(FindGyreWindow("xparams")->title, main)) {
      ADD_FAILURE() << "the dialog's window is not on the screen";
      return false;
    }
    return true;
  }

  // Where the window manager has put the window once it stays there (it
  // may place it again just after it shows).
  void Settle(DeskWindow* w) {
    DeskWindow last = *w;
    for (int same = 0; same < 3 && desk_.Geometry(w);) {
      same = w->x == last.x && w->y == last.y ? same + 1 : 0;
      last = *w;
      ::usleep(100000);
    }
  }

  // Presses the output popup of the window, which opens its menu. A press
  // may come before the window is where it will stay: then it is pressed
  // again where the window now is. A busy machine (the suites run side by
  // side, some under a sanitizer) may take seconds to answer the first
  // press, and a second press would close the menu it opens: the first
  // wait is the long one.
  DeskWindow OpenOutputMenu(DeskWindow* main) {
    const Rect popup = ItemBounds(kOutputPopup);
    DeskWindow menu;
    for (int attempt = 0; attempt < 3; ++attempt) {
      Settle(main);
      // Each press lands a few pixels on from the last: xdotool's synced move
      // to where the pointer already is waits for a motion that never comes,
      // and the click after it is never sent (a first press that the window
      // lost, just mapped, was then never made again).
      const int x = main->x + (popup.left + popup.right) / 2 + 4 * attempt,
                y = main->y + (popup.top + popup.bottom) / 2;
      desk_.Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
      if (desk_.FindWindow("menu", &menu, attempt == 0 ? 15 : 5)) return menu;
    }
    std::vector<uint8_t> rgb;
    desk_.Screenshot(&rgb, dir_ + "/no-menu.png");
    ADD_FAILURE() << "no menu opened (see " << dir_ << "/no-menu.png)\n" << gyrelle_.Err();
    return menu;
  }

  // Polls the screen until the menu's highlight shows (the front end draws
  // a little after the key); the rows it spans on the screen. The menu
  // opens with a row already lit, so a caller that waits for a key's effect
  // names the first screen row the highlight must reach (`atLeast`), and
  // `key`, sent again halfway should a loaded machine have lost it.
  bool WaitForHighlight(const DeskWindow& menu, int* first, int* last, const std::string& png,
                        std::vector<uint8_t>* rgb, int atLeast = -1, const std::string& key = "") {
    bool resent = false;
    const double start = NowMs();
    for (const double end = start + 8000; NowMs() < end;) {
      if (!key.empty() && !resent && NowMs() > start + 4000) {
        desk_.Run("xdotool key " + key);
        resent = true;
      }
      if (desk_.Screenshot(rgb)) {
        HotRows(*rgb, menu.x, menu.y, menu.x + menu.width, menu.y + menu.height, menu.width / 2, first, last);
        if (*first >= 0 && *first >= atLeast && *last - *first >= kMenuRow - 4) {
          desk_.Screenshot(rgb, png);
          return true;
        }
      }
    }
    desk_.Screenshot(rgb, png);
    return false;
  }

  std::string dir_, out_, skipped_;
  Desk desk_;
  Child gyrelle_;
};

// On a 1280×720 screen the output menu (about 300 modes) fits the screen,
// scrolling, and End shows the last mode, highlighted, on the screen. After
// the window manager moves the window, the menu opens at the popup where
// the window now is, the current mode's row under the pointer.
TEST_F(Desktop, TheOutputMenuFitsTheScreenAndOpensAtItsPopupAfterAMove) {
  if (!StartDesk(true)) GTEST_SKIP() << skipped_;
  DeskWindow main;
  if (!OpenDialog(&main)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  DeskWindow menu = OpenOutputMenu(&main);
  ASSERT_NE(menu.id, 0);
  EXPECT_GE(menu.y, 0) << "the menu starts on the screen";
  EXPECT_LE(menu.y + menu.height, kScreenHeight) << "the menu ends on the screen";
  desk_.Run("xdotool key End");
  int first = -1, last = -1;
  std::vector<uint8_t> rgb;
  EXPECT_TRUE(WaitForHighlight(menu, &first, &last, dir_ + "/end.png", &rgb,
                               menu.y + menu.height - 3 * kMenuRow, "End"))
      << "the last mode is not highlighted on the screen (see " << dir_ << "/end.png)";
  EXPECT_LE(last, kScreenHeight - 1);
  EXPECT_GE(first, menu.y + menu.height - 3 * kMenuRow) << "the last mode is at the menu's foot";
  desk_.Run("xdotool key Escape");

  // Moved by the window manager, as a person drags its title bar.
  const int movedX = 330, movedY = 90;
  desk_.Run("xdotool windowmove --sync " + std::to_string(main.id) + " " + std::to_string(movedX) + " " +
            std::to_string(movedY));
  DeskWindow moved = main;
  for (const double end = NowMs() + 5000; NowMs() < end && moved.x == main.x;) desk_.Geometry(&moved);
  ASSERT_NE(moved.x, main.x) << "the window did not move";
  menu = OpenOutputMenu(&moved);
  ASSERT_NE(menu.id, 0);
  const Rect popup = ItemBounds(kOutputPopup);
  EXPECT_EQ(menu.x, moved.x + popup.left) << "the menu opens at its popup's left edge";
  ASSERT_TRUE(WaitForHighlight(menu, &first, &last, dir_ + "/moved.png", &rgb)) << "see " << dir_ << "/moved.png";
  // The highlighted row is the one under the pointer; it is the current
  // mode's when it carries the tick.
  const int pointerY = moved.y + (popup.top + popup.bottom) / 2;
  EXPECT_LE(first, pointerY) << "see " << dir_ << "/moved.png";
  EXPECT_GE(last, pointerY) << "see " << dir_ << "/moved.png";
  EXPECT_GT(TickPixels(rgb, menu.x, first, last), 4)
      << "the current mode's row (ticked) lies under the pointer (see " << dir_ << "/moved.png)";
  desk_.Run("xdotool key Escape");
  desk_.Run("xdotool key Escape");  // the dialog's Cancel
  int status = -1;
  ASSERT_TRUE(gyrelle_.Wait(20 * kSlowdown * LoadFactor(), &status)) << gyrelle_.Err();
  EXPECT_EQ(status, 1) << "cancelled\n" << gyrelle_.Err();
}

// Another program's window has had the focus: one click on the dialog's
// Cancel brings the dialog forward and cancels it, as one click on any
// other program's button does under the same window manager.
TEST_F(Desktop, TheClickThatBringsTheDialogForwardActs) {
  if (!ProgramInstalled("xmessage")) GTEST_SKIP() << "xmessage is not installed";
  if (!StartDesk(true)) GTEST_SKIP() << skipped_;
  DeskWindow main;
  if (!OpenDialog(&main)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  Settle(&main);
  // The other program, in the screen's bottom right corner, away from the
  // dialog; a click on its text (not on its button) gives it the focus.
  Child other;
  ASSERT_TRUE(other.Spawn({"xmessage", "-geometry", "-0-0", "another program"}, {"DISPLAY=" + desk_.display()}, ""));
  DeskWindow away;
  ASSERT_TRUE(desk_.FindWindow("xmessage", &away)) << "no xmessage window";
  Settle(&away);
  ASSERT_TRUE(away.x >= main.x + main.width || away.y >= main.y + main.height) << "xmessage lies over the dialog";
  desk_.Run("xdotool mousemove --sync " + std::to_string(away.x + 6) + " " + std::to_string(away.y + 6) + " click 1");
  std::string active;
  for (const double end = NowMs() + 5000; NowMs() < end;) {
    active = desk_.Run("xdotool getactivewindow");
    if (std::atoll(active.c_str()) == away.id) break;
    desk_.Run("xdotool windowactivate --sync " + std::to_string(away.id), 3);
  }
  ASSERT_EQ(std::atoll(active.c_str()), away.id) << "the other window never had the focus";
  ASSERT_EQ(gyrelle_.pid() > 0, true);

  const Rect cancel = ItemBounds(3);
  const int x = main.x + (cancel.left + cancel.right) / 2, y = main.y + (cancel.top + cancel.bottom) / 2;
  desk_.Run("xdotool mousemove --sync " + std::to_string(x) + " " + std::to_string(y) + " click 1");
  // One click and no other: the dialog ends, cancelled.
  int status = -1;
  const bool ended = gyrelle_.Wait(15 * kSlowdown * LoadFactor(), &status);
  if (!ended) {
    std::vector<uint8_t> rgb;
    desk_.Screenshot(&rgb, dir_ + "/after-click.png");
  }
  ASSERT_TRUE(ended) << "one click on Cancel did not end the dialog (see " << dir_ << "/after-click.png)\n"
                     << gyrelle_.Err();
  EXPECT_EQ(status, 1) << "cancelled\n" << gyrelle_.Err();
  EXPECT_NE(gyrelle_.Err().find("was not written"), std::string::npos) << gyrelle_.Err();
}

// Ctrl-C, SIGTERM or SIGHUP (the terminal closed) while the dialog is up:
// the dialog goes as Cancel does and the run ends at once, as the shell
// reports a signal's end (under a sanitizer too), the output that was there
// untouched.
TEST_F(Desktop, ASignalWhileTheDialogIsUpEndsTheRunAtOnce) {
  struct Case {
    int sig;
    double afterMs;  // after the window opened
    int status;
  } cases[] = {{SIGTERM, 6000, 143}, {SIGINT, 300, 130}, {SIGHUP, 1500, 129}};
  if (!StartDesk(false)) GTEST_SKIP() << skipped_;
  for (const Case& c : cases) {
    std::ofstream(out_) << "an older result";
    DeskWindow main;
    if (!OpenDialog(&main)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    for (const double end = NowMs() + c.afterMs; NowMs() < end;) ::usleep(20000);
    gyrelle_.Signal(c.sig);
    const double sent = NowMs(), allowed = EndSeconds();
    int status = -1;
    ASSERT_TRUE(gyrelle_.Wait(allowed, &status))
        << "still running " << allowed << " s after signal " << c.sig << "\n" << gyrelle_.Err();
    EXPECT_LT(NowMs() - sent, allowed * 1000);
    EXPECT_EQ(status, c.status) << gyrelle_.Err();
    EXPECT_EQ(ReadAll(out_), "an older result") << "signal " << c.sig;
    EXPECT_NE(gyrelle_.Err().find("was not written"), std::string::npos) << gyrelle_.Err();
    EXPECT_EQ(gyrelle_.Err().find("input ended"), std::string::npos) << gyrelle_.Err();
    EXPECT_EQ(gyrelle_.Err().find("LeakSanitizer"), std::string::npos) << gyrelle_.Err();
  }
}

// A display that no one answers: gyrelle says the display cannot be opened
// and accepts the settings at once, as with no display at all, and soon.
TEST_F(Desktop, ADisplayWhereNoOneAnswersIsGivenUpAtOnce) {
  // A port that takes connections and never answers: an X server that hangs.
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(silent, 0);
  int number = -1;
  for (int n = 40; n < 100 && number < 0; ++n) {
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(uint16_t(6000 + n));
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(silent, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 && ::listen(silent, 4) == 0) number = n;
  }
  ASSERT_GE(number, 0) << "no free port for a silent server";
  // A local display number with no server: neither its socket nor its lock.
  int absent = 93;
  for (struct stat st; ::stat(("/tmp/.X11-unix/X" + std::to_string(absent)).c_str(), &st) == 0 ||
                       ::stat(("/tmp/.X" + std::to_string(absent) + "-lock").c_str(), &st) == 0;)
    ++absent;
  for (const std::string& display : {":" + std::to_string(absent), "127.0.0.1:" + std::to_string(number)}) {
    std::remove(out_.c_str());
    const double start = NowMs();
    StartGyrelle(display);
    // The display is given up within seconds; the render that follows takes
    // what the machine gives it (the suites run side by side).
    EXPECT_TRUE(gyrelle_.WaitForErr("cannot open the display", 5.0)) << display << "\n" << gyrelle_.Err();
    EXPECT_LT(NowMs() - start, 5000.0);
    int status = -1;
    ASSERT_TRUE(gyrelle_.Wait(60 * kSlowdown * LoadFactor(), &status)) << display << ": still running after a minute\n" << gyrelle_.Err();
    EXPECT_EQ(status, 0) << display << "\n" << gyrelle_.Err();
    EXPECT_NE(gyrelle_.Err().find("cannot open the display \"" + display + "\""), std::string::npos) << gyrelle_.Err();
    EXPECT_NE(gyrelle_.Err().find("the dialog accepts its settings at once"), std::string::npos) << gyrelle_.Err();
    EXPECT_EQ(gyrelle_.Err().find("opened"), std::string::npos) << gyrelle_.Err();
    EXPECT_NE(gyrelle_.Err().find("the next runs keep their defaults"), std::string::npos) << gyrelle_.Err();
    struct stat st;
    EXPECT_TRUE(::stat(out_.c_str(), &st) == 0 && st.st_size > 0) << display << ": the result was written";
  }
  ::close(silent);
}

// The dialog's window or its display taken away from outside while the
// dialog is up: a window another program destroys, an X server that ends,
// one that stops answering (and then a stop is asked for). Each ends the
// run within 2 s (scaled by the load) as the dialog's Cancel would (exit 1;
// 143 for the stop), with one line that says why and no word of Xlib's, the
// output not written.
TEST_F(Desktop, TheDialogGoesAsCancelWhenItsWindowOrDisplayIsTakenAway) {
  struct Case {
    const char* what;
    int status;
    const char* says;  // empty: nothing besides the cancel
  } cases[] = {
      {"window closed", 1, "\"Gyrelle 2\" was closed by another program: the dialog is cancelled"},
      {"display killed", 1, "went away: the dialog is cancelled"},
      {"display frozen, then SIGTERM", 143, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case takes its display away: a server of its own each time.
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
    std::ofstream(out_) << "an older result";
    Child gyrelle;
    ASSERT_TRUE(gyrelle.Spawn({GYRELLE_EXE, "--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png",
                               out_},
                              {"DISPLAY=" + desk.display(), "HOME=" + dir_},
                              dir_ + "/err.txt"));
    if (!gyrelle.WaitForErr("gyrelle: opened \"Gyrelle 2\" on the display", 60 * kSlowdown * LoadFactor())) {
      if (gyrelle.Err().find("built without SDL2") != std::string::npos) GTEST_SKIP() << "built without SDL2";
      FAIL() << "no dialog window:\n" << gyrelle.Err();
    }
    DeskWindow main;
    ASSERT_TRUE(desk.FindWindow("Gyrelle 2", &main)) << gyrelle.Err();
    // The preview is drawn and shown before the display is taken away.
    ::usleep(1500000);
    double from = NowMs();
    if (c.status == 1 && std::string(c.what) == "window closed") {
      desk.Run("xdotool windowclose " + std::to_string(main.id));
      from = NowMs();
    } else if (c.status == 1) {
      ::kill(desk.server(), SIGKILL);
      from = NowMs();
      // A killed server leaves its lock and socket behind.
      const std::string number = desk.display().substr(1);
      std::remove(("/tmp/.X" + number + "-lock").c_str());
      std::remove(("/tmp/.X11-unix/X" + number).c_str());
    } else {
      ::kill(desk.server(), SIGSTOP);
      ::usleep(500000);
      gyrelle.Signal(SIGTERM);
      from = NowMs();
    }
    int status = -1;
    const double allowed = EndSeconds();
    const bool ended = gyrelle.Wait(allowed, &status);
    if (c.status == 143) ::kill(desk.server(), SIGCONT);
    ASSERT_TRUE(ended) << "still running " << allowed << " s on\n" << gyrelle.Err();
    EXPECT_LT(NowMs() - from, allowed * 1000);
    EXPECT_EQ(status, c.status) << gyrelle.Err();
    EXPECT_EQ(ReadAll(out_), "an older result");
    const std::string err = gyrelle.Err();
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    if (*c.says) {
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    // One line of why, and only ours: every line is gyrelle's.
    std::istringstream lines(err);
    int whys = 0;
    for (std::string line; std::getline(lines, line);) {
      EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line;
      whys += line.find("the dialog is cancelled") != std::string::npos;
    }
    EXPECT_EQ(whys, *c.says ? 1 : 0) << err;
  }
}

}  // namespace
