// gyrelle's dialog in a real window on a virtual screen of its own. Under a
// window manager (openbox), the windows opened over the dialog (About, an
// export sheet) stay above it: a click or a close on the dialog brings the
// open one forward, and Escape closes it. And a first stop ends the run
// within half a second whatever the window library waits for: a window
// manager that never shows the window, a server that stopped answering
// after the display probe (or before it); such a server is given up on
// its own after the probe's time, as one that never answered is. Skipped
// where the X tools are missing.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ui/window.h"
#include "relay_server.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

// Whether process `pid`'s main thread sleeps (waits on something) rather
// than runs or waits to run.
bool Asleep(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return false;
  const std::string::size_type close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] == 'S';
}

constexpr int kScreenWidth = 1280, kScreenHeight = 900;
const std::string kOpened = "gyrelle: opened \"Gyrelle 2\" on the display";
// What the display probe gives a server that does not answer.
constexpr double kProbeSeconds = 2.0;

std::string Input() { return std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png"; }

std::string Slurped(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A window manager that takes over the screen's windows and shows none of
// them (what a tiling desktop does with a window on a workspace no one
// looks at): every window asked to be shown stays unmapped.
class NeverShows {
 public:
  ~NeverShows() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  bool Start(const std::string& display) {
    Display* d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XSelectInput(d, DefaultRootWindow(d), SubstructureRedirectMask | SubstructureNotifyMask);
    XSync(d, False);
    thread_ = std::thread([this, d] {
      while (!stop_) {
        while (XPending(d) > 0) {
          XEvent e;
          XNextEvent(d, &e);
          if (e.type == MapRequest) ++requests_;
        }
        pollfd p{ConnectionNumber(d), POLLIN, 0};
        ::poll(&p, 1, 50);
      }
      XCloseDisplay(d);
    });
    return true;
  }
  int requests() const { return requests_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> requests_{0};
};

// An X server on a TCP port of its own that answers the display probe's
// connection (the first) and nothing after it, or nothing at all: one
// stopped or hung just after it was asked, or before.
class SilentServer {
 public:
  ~SilentServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (listener_ >= 0) ::close(listener_);
    for (int fd : taken_) ::close(fd);
  }
  bool Start(bool answersTheProbe) {
    listener_ = ListenAsDisplay(&number_);
    if (listener_ < 0) return false;
    thread_ = std::thread([this, answersTheProbe] {
      while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0) continue;
        const int fd = ::accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        taken_.push_back(fd);
        if (answersTheProbe && taken_.size() == 1) {
          // The opening request, then "taken" (the probe reads one byte).
          char opening[12];
          for (size_t got = 0; got < sizeof opening;) {
            pollfd q{fd, POLLIN, 0};
            if (::poll(&q, 1, 1000) <= 0) break;
            const ssize_t n = ::recv(fd, opening + got, sizeof opening - got, 0);
            if (n <= 0) break;
            got += size_t(n);
          }
          const char taken = 1;
          (void)!::send(fd, &taken, 1, MSG_NOSIGNAL);
        }
        accepted_ = int(taken_.size());
      }
    });
    return true;
  }
  std::string display() const { return "127.0.0.1:" + std::to_string(number_); }
  int accepted() const { return accepted_; }

 private:
  int listener_ = -1, number_ = 0;
  std::vector<int> taken_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
};

class DialogWindows : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    out_ = dir_ + "/out.png";
    std::ofstream(out_) << "an older result";
  }
  bool Spawn(Child* gyrelle, const std::string& display, const std::vector<std::string>& env = {}) {
    std::ofstream(out_) << "an older result";
    std::vector<std::string> all{"DISPLAY=" + display, "HOME=" + dir_ + "/home"};
    all.insert(all.end(), env.begin(), env.end());
    return gyrelle->Spawn({GYRELLE_EXE, "--dialog", Input(), out_}, all, dir_ + "/err.txt");
  }
  std::string out_;
};

// The window ids of a property that lists them (the root's stacking order,
// bottom first; a window's WM_TRANSIENT_FOR).
std::vector<int64_t> WindowIds(const std::string& xprop) {
  std::vector<int64_t> ids;
  const size_t hash = xprop.find('#');
  std::istringstream in(hash == std::string::npos ? "" : xprop.substr(hash + 1));
  for (std::string word; std::getline(in, word, ',');) ids.push_back(std::strtoll(word.c_str(), nullptr, 16));
  return ids;
}

// About and an export sheet, each opened over the dialog under openbox: a
// transient dialog of the dialog's window, titled in the person's words;
// a click on the dialog, and the window manager's close of it, leave the
// open window on top with the keyboard (the dialog not cancelled), and
// Escape closes it. Then the dialog itself is cancelled by Escape.
TEST_F(DialogWindows, WindowsOpenedOverTheDialogStayAboveIt) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
  Child gyrelle;
  DeskWindow main;
  if (!OpenWindow(desk, &gyrelle, &main, {"--dialog", Input(), out_})) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
  const auto click = [&](int x, int y) {
    desk.Run("xdotool mousemove " + std::to_string(main.x + x) + " " + std::to_string(main.y + y) + " click 1");
  };
  const auto stacking = [&] { return WindowIds(desk.Run("xprop -root _NET_CLIENT_LIST_STACKING")); };
  const auto above = [&](int64_t over) {
    const std::vector<int64_t> s = stacking();
    const auto o = std::find(s.begin(), s.end(), over), m = std::find(s.begin(), s.end(), main.id);
    return o != s.end() && m != s.end() && o > m;
  };
  const auto active = [&] {
    const std::vector<int64_t> ids = WindowIds(desk.Run("xprop -root _NET_ACTIVE_WINDOW"));
    return ids.empty() ? 0 : ids[0];
  };
  const struct {
    int32_t item;
    const char* title;
  } cases[] = {{25, "About Gyrelle 2"}, {65, "Export cube map"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const Rect button = DefinedItem(c.item);
    ASSERT_GT(button.right, button.left);
    click((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    DeskWindow over;
    ASSERT_TRUE(desk.FindWindow(c.title, &over, 10)) << "no window titled so\n"
                                                 << desk.Run("xdotool search --onlyvisible --name .") << gyrelle.Err();
    EXPECT_EQ(WindowIds(desk.Run("xprop -id " + std::to_string(over.id) + " WM_TRANSIENT_FOR")),
              std::vector<int64_t>{main.id});
    EXPECT_NE(desk.Run("xprop -id " + std::to_string(over.id) + " _NET_WM_WINDOW_TYPE").find("_NET_WM_WINDOW_TYPE_DIALOG"),
              std::string::npos);
    // A click on the dialog's preview, then the window manager's close of
    // the dialog: the open window stays on top, and takes the keys.
    click(200, 200);
    EXPECT_TRUE(Eventually(5, [&] { return above(over.id) && active() == over.id; }))
        << "after a click on the dialog\n"
        << desk.Run("xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW");
    AskToClose(desk, main.id);
    // The close taken and answered (the dialog waits again) before what
    // the screen shows is looked at.
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 20)) << gyrelle.Err();
    EXPECT_TRUE(Eventually(5, [&] { return above(over.id) && active() == over.id; }))
        << "after the dialog's close\n"
        << desk.Run("xprop -root _NET_CLIENT_LIST_STACKING _NET_ACTIVE_WINDOW");
    int status = -1;
    ASSERT_FALSE(gyrelle.Wait(0, &status)) << "the close of the dialog under " << c.title << " ended it\n"
                                           << gyrelle.Err();
    desk.Run("xdotool key Escape");
    EXPECT_TRUE(Eventually(5, [&] {
      const std::vector<int64_t> s = stacking();
      return std::find(s.begin(), s.end(), over.id) == s.end();
    })) << "Escape did not close it";
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    if (HasFailure()) break;
  }
  // The dialog takes its own keys again: Escape is its Cancel.
  desk.Run("xdotool windowactivate --sync " + std::to_string(main.id) + " key Escape");
  int status = -1;
  ASSERT_TRUE(gyrelle.Wait(30 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  EXPECT_EQ(status, 1) << gyrelle.Err();
  EXPECT_EQ(Slurped(out_), "an older result");
}

enum class Wait { NeverShown, SilentAfterTheProbe, SilentFromTheStart };

// A first stop while gyrelle waits on the display: in the window library,
// for a window its window manager never shows or for a server that took
// its connection and never answers; or in the probe before it. The run
// ends within half a second (a loaded machine and a sanitized build
// allowed for) with the stop's status, the one line, OUTPUT untouched.
TEST_F(DialogWindows, AFirstStopEndsTheRunWhateverTheDisplayIsWaitedFor) {
  const struct {
    const char* what;
    Wait wait;
    int signal;
  } cases[] = {
      {"a window manager that never shows the window, SIGTERM", Wait::NeverShown, SIGTERM},
      {"a window manager that never shows the window, SIGINT", Wait::NeverShown, SIGINT},
      {"a server silent after the probe, SIGHUP", Wait::SilentAfterTheProbe, SIGHUP},
      {"a server silent after the probe, SIGTERM", Wait::SilentAfterTheProbe, SIGTERM},
      {"a server silent from the start, SIGINT", Wait::SilentFromTheStart, SIGINT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Desk desk;
    NeverShows manager;
    SilentServer server;
    std::string display;
    if (c.wait == Wait::NeverShown) {
      std::string why;
      if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
      ASSERT_TRUE(manager.Start(desk.display()));
      display = desk.display();
    } else {
      ASSERT_TRUE(server.Start(c.wait == Wait::SilentAfterTheProbe)) << "no free port for the server";
      display = server.display();
    }
    Child gyrelle;
    ASSERT_TRUE(Spawn(&gyrelle, display));
    // Waiting: the window asked to be shown, the library's own connection
    // taken, or the probe's.
    const bool waiting = Eventually(60, [&] {
      return c.wait == Wait::NeverShown ? manager.requests() > 0
                                        : server.accepted() >= (c.wait == Wait::SilentAfterTheProbe ? 2 : 1);
    });
    if (!waiting && gyrelle.Err().find("built without SDL2") != std::string::npos)
      GTEST_SKIP() << "gyrelle was built without SDL2";
    ASSERT_TRUE(waiting) << gyrelle.Err();
    // Settled in the wait (asleep on the display), and stopped there, well
    // before the probe gives a silent server up.
    ASSERT_TRUE(Eventually(10, [&] { return Asleep(gyrelle.pid()); })) << gyrelle.Err();
    const double from = NowMs();
    gyrelle.Signal(c.signal);
    const double allowed = 0.5 * kSlowdown * LoadFactor();
    int status = -1;
    const bool ended = gyrelle.Wait(allowed + 5, &status);
    const double took = (NowMs() - from) / 1000;
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << "still running " << allowed + 5 << " s after the stop\n" << err;
    std::printf("%s: ended %.3f s after the stop\n", c.what, took);
    EXPECT_LT(took, allowed) << err;
    EXPECT_EQ(status, 128 + c.signal) << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    EXPECT_EQ(err.find("cannot open the display"), std::string::npos) << err;
    EXPECT_EQ(Slurped(out_), "an older result");
    if (HasFailure()) return;
  }
}

// A server that answered the probe and then says nothing to the window
// library's own connection, nor to a question of its own asked after the
// probe's time, is given up as the probe gives up a silent one: the dialog
// accepts its settings at once and the run renders, rather than waiting for
// ever.
TEST_F(DialogWindows, TheWindowLibrarysConnectionHasTheProbesTime) {
  SilentServer server;
  ASSERT_TRUE(server.Start(true)) << "no free port for the server";
  Child gyrelle;
  ASSERT_TRUE(Spawn(&gyrelle, server.display()));
  ASSERT_TRUE(Eventually(60, [&] { return server.accepted() >= 2; })) << gyrelle.Err();
  const double from = NowMs();
  const std::string given = "gyrelle: cannot open the display \"" + server.display() +
                            "\" (the X server there does not answer): the dialog accepts its settings at once";
  // The probe's time, then the probe's time again for a question of its
  // own that the server leaves unanswered too.
  const double allowed = 2 * kProbeSeconds + 1.5 * kSlowdown * LoadFactor();
  const bool said = gyrelle.WaitForErr(given, allowed + 10);
  const double took = (NowMs() - from) / 1000;
  if (!said) gyrelle.Signal(SIGKILL);
  ASSERT_TRUE(said) << gyrelle.Err();
  std::printf("given up %.3f s after its connection was taken\n", took);
  EXPECT_GE(took, 1.75 * kProbeSeconds) << "given up before the server was silent to a question of its own";
  EXPECT_LT(took, allowed);
  int status = -1;
  ASSERT_TRUE(gyrelle.Wait(120 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  EXPECT_EQ(status, 0) << gyrelle.Err();
  EXPECT_NE(Slurped(out_), "an older result") << "the accepted settings were not rendered";
  // The X start given up goes on to no other video driver, whose library
  // would print a complaint of its own about the session.
  std::istringstream lines(gyrelle.Err());
  for (std::string line; std::getline(lines, line);)
    EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << "a line not of gyrelle's: " << line;
}

// A server slower than the probe's time to answer the window library's own
// connection, that answers a new question at once, is only slow: the
// window opens once it has answered.
TEST_F(DialogWindows, AServerSlowToAnswerTheWindowLibraryIsWaitedFor) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  RelayServer server;
  ASSERT_TRUE(server.Start(desk.display(), int(1.5 * kProbeSeconds * 1000), -1)) << "no free port for the server";
  Child gyrelle;
  ASSERT_TRUE(Spawn(&gyrelle, server.display()));
  const bool opened = gyrelle.WaitForErr(kOpened, 60 * kSlowdown * LoadFactor());
  if (!opened && gyrelle.Err().find("built without SDL2") != std::string::npos)
    GTEST_SKIP() << "gyrelle was built without SDL2";
  EXPECT_TRUE(opened) << gyrelle.Err();
  gyrelle.Signal(SIGTERM);
  int status = -1;
  ASSERT_TRUE(gyrelle.Wait(30 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  EXPECT_EQ(status, opened ? 143 : 0) << gyrelle.Err();
}

// The X server dies as the window opens, at points through the window
// library's start: the run says the display went away, accepts the
// settings at once and renders them, and ends with its own status. In the
// sanitized tree, what the window library's start took and could not give
// back on the dead connection is no leak of the run's.
TEST_F(DialogWindows, AServerThatDiesAsTheWindowOpensLeavesTheRunItsOwnStatus) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  // What the window library's start kept of the dead connection is let off
  // by the program itself, and nothing else: no suppressions of the test's.
  // The connection's opening takes about 10 kB; the library's start, about
  // 40 kB more.
  for (const long cutAfter : {32L, 12000L, 20000L, 30000L, 40000L}) {
    SCOPED_TRACE("cut after " + std::to_string(cutAfter) + " bytes");
    RelayServer server;
    ASSERT_TRUE(server.Start(desk.display(), 0, cutAfter)) << "no free port for the server";
    Child gyrelle;
    ASSERT_TRUE(Spawn(&gyrelle, server.display()));
    // A start that got through before the cut opens the window, which the
    // lost display then cancels; a stop ends it otherwise.
    if (gyrelle.WaitForErr(kOpened, 60 * kSlowdown * LoadFactor())) gyrelle.Signal(SIGTERM);
    int status = -1;
    const bool ended = gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status);
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    if (err.find("built without SDL2") != std::string::npos) GTEST_SKIP() << "gyrelle was built without SDL2";
    ASSERT_TRUE(ended) << err;
    std::printf("cut after %ld bytes: exit %d\n", cutAfter, status);
    EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
    if (err.find(kOpened) != std::string::npos) {
      EXPECT_TRUE(status == 1 || status == 143) << err;
      EXPECT_EQ(Slurped(out_), "an older result");
    } else {
      EXPECT_EQ(status, 0) << err;
      EXPECT_NE(Slurped(out_), "an older result") << "the accepted settings were not rendered\n" << err;
    }
  }
}

}  // namespace
