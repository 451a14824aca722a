// The servers and window managers a window suite starts end with it however
// it ends: a test process killed outright (as a runner's time limit kills
// it) leaves neither running, even with the server stopped at that moment. Through the desktop helper the
// C++ suites use, and the one the shell scripts source. Skipped where the
// X tools are missing.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

// Gone: no such process, or one only its new parent has yet to reap.
bool Gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return true;
  const size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && (stat[close + 2] == 'Z' || stat[close + 2] == 'X');
}

enum class Helper { Desk, Script };

struct Case {
  const char* what;
  Helper helper;
  const char* manager;  // "openbox", "icewm" or ""
  bool serverStopped;   // the test had stopped its server when it was killed
};

// What the stand-in for a test started, as it tells its parent: the server,
// the window manager (0 for none) and the display.
struct Started {
  pid_t server = 0, manager = 0;
  std::string display;
};

// Reads the stand-in's one line ("SERVER MANAGER DISPLAY") within `seconds`.
bool ReadStarted(int fd, double seconds, Started* out) {
  std::string line;
  for (const double end = NowMs() + seconds * 1000; NowMs() < end && line.find('\n') == std::string::npos;) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    char c[256];
    const ssize_t n = ::read(fd, c, sizeof c);
    if (n <= 0) break;
    line.append(c, size_t(n));
  }
  char display[64] = {0};
  long server = 0, manager = 0;
  if (std::sscanf(line.c_str(), "%ld %ld %63s", &server, &manager, display) != 3 || server <= 0) return false;
  *out = Started{pid_t(server), pid_t(manager), display};
  return true;
}

class Leftovers : public WindowSuite {
 protected:
  // The stand-in: a forked child of this process that starts a desktop as
  // the case's helper does, tells what it started down `fd`, and waits to
  // be killed.
  [[noreturn]] void StandIn(const Case& c, int fd) {
    std::string line;
    if (c.helper == Helper::Desk) {
      Desk desk;
      std::string why;
      const bool openbox = std::string(c.manager) == "openbox";
      Child icewm;
      if (desk.Start(1024, 768, openbox, &why)) {
        pid_t manager = desk.manager();
        if (std::string(c.manager) == "icewm" &&
            icewm.Spawn({"icewm"}, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"}, dir_ + "/icewm.txt"))
          manager = icewm.pid();
        if (c.serverStopped) ::kill(desk.server(), SIGSTOP);
        line = std::to_string(desk.server()) + " " + std::to_string(manager) + " " + desk.display() + "\n";
      }
      (void)!::write(fd, line.data(), line.size());
      for (;;) ::pause();
    }
    // The scripts' helper, in a shell that then stands where the script
    // would go on.
    const std::string script = std::string(". '") + GYRELLE_SOURCE_DIR +
                               "/tests/e2e/own_display.sh'\n"
                               "own_display 400 499 >&2 || exit 77\n"
                               "wm=0\n"
                               "if [ -n \"$WM\" ]; then with_parent_death \"$WM\" >/dev/null 2>&1 & wm=$!; "
                               "ends_with_script \"$wm\"; fi\n"
                               "[ -n \"$STOPPED\" ] && kill -STOP \"$xpid\"\n"
                               "echo \"$xpid $wm $DISPLAY\" >&3\n"
                               "exec 3>&-\n"
                               "exec sleep 100000\n";
    ::dup2(fd, 3);
    ::setenv("work", dir_.c_str(), 1);
    ::setenv("WM", c.manager, 1);
    ::setenv("HOME", (dir_ + "/home").c_str(), 1);
    if (c.serverStopped) ::setenv("STOPPED", "1", 1);
    ::unsetenv("DISPLAY");
    ::execl("/bin/bash", "bash", "-c", script.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
};

TEST_F(Leftovers, ATestKilledOutrightLeavesNoServerNorWindowManagerRunning) {
  for (const char* tool : {"Xvfb", "xdotool", "import", "xprop", "xwininfo", "openbox"})
    if (!ProgramInstalled(tool)) GTEST_SKIP() << tool << " is not installed";
  const bool icewm = ProgramInstalled("icewm");

  // How long a desktop takes here to start and to end in good order: what
  // the reaping of one may take is measured against it.
  double startSeconds = 0, endSeconds = 0;
  {
    const double from = NowMs();
    auto desk = std::make_unique<Desk>();
    std::string why;
    if (!desk->Start(1024, 768, true, &why)) GTEST_SKIP() << why;
    const double started = NowMs();
    desk.reset();
    endSeconds = (NowMs() - started) / 1000;
    startSeconds = (started - from) / 1000;
  }
  std::printf("a desktop with openbox starts in %.3f s and ends in %.3f s here\n", startSeconds, endSeconds);

  const Case cases[] = {
      {"the desk, openbox", Helper::Desk, "openbox", false},
      {"the desk, icewm", Helper::Desk, "icewm", false},
      {"the desk, no window manager", Helper::Desk, "", false},
      {"the desk, openbox, its server stopped", Helper::Desk, "openbox", true},
      {"the desk, no window manager, its server stopped", Helper::Desk, "", true},
      {"the scripts' helper, openbox", Helper::Script, "openbox", false},
      {"the scripts' helper, no window manager, its server stopped", Helper::Script, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string(c.manager) == "icewm" && !icewm) continue;
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const pid_t standIn = ::fork();
    ASSERT_GE(standIn, 0);
    if (standIn == 0) {
      ::close(ends[0]);
      StandIn(c, ends[1]);
    }
    ::close(ends[1]);
    Started started;
    // Its start, or its word that none could be had: the desktop's own
    // waits (for the server, then the window manager) bound it, as they
    // bound any suite's.
    const bool told = ReadStarted(ends[0], (10 * startSeconds + 30) * kSlowdown * LoadFactor(), &started);
    ::close(ends[0]);
    ::kill(standIn, SIGKILL);
    ::waitpid(standIn, nullptr, 0);
    ASSERT_TRUE(told) << "the stand-in started no desktop (measured to take " << startSeconds << " s)";
    EXPECT_NE(started.manager == 0, *c.manager != 0) << "the window manager did not start";
    const double from = NowMs();
    // The server's and window manager's end in good order, a few times over,
    // and the second or so the helpers take to see their test gone.
    const bool gone = Eventually(10 * endSeconds + 3, [&] {
      return Gone(started.server) && (started.manager == 0 || Gone(started.manager));
    });
    std::printf("%s: server %s, window manager %s, %.3f s after the kill\n", c.what,
                Gone(started.server) ? "gone" : "RUNNING",
                started.manager == 0 ? "none" : Gone(started.manager) ? "gone" : "RUNNING", (NowMs() - from) / 1000);
    EXPECT_TRUE(gone);
    // Whatever the test left: not this one's to leave to the next.
    if (!Gone(started.server)) {
      ::kill(started.server, SIGKILL);
      ::kill(started.server, SIGCONT);
    }
    if (started.manager && !Gone(started.manager)) ::kill(started.manager, SIGKILL);
  }
}

}  // namespace
