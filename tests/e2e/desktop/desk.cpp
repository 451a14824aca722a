#include "tests/e2e/desktop/desk.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <sstream>
#include <thread>

#include "tests/e2e/dialog_save/stop_run.h"
#include "tests/support/default_stops.h"

extern char** environ;

namespace {

// What the processes a test starts (servers, window managers, the runs it
// drives) are handed to: a child of the test's own, in a process group of
// its own, that learns their ids down a pipe and, once the test has ended
// however it ended (its end of the pipe closed by the kernel, a SIGKILL
// included), ends those still there. A stopped one is let go first: a
// SIGTERM alone would wait for ever behind the stop. A process the test
// forks is given a reaper of its own, since the kernel closes its end of the
// pipe only with the last process that holds it.
struct Reaper {
  pid_t owner = 0;  // the process whose ends this reaper watches
  int pipe = -1;    // its writing end, closed on exec
};
Reaper g_reaper;
std::mutex g_reaperLock;

// Whether `pid` is gone: no such process, or one only its new parent has
// yet to reap.
bool Gone(pid_t pid) {
  if (::kill(pid, 0) != 0) return errno == ESRCH;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/stat", int(pid));
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  char stat[256];
  const ssize_t n = ::read(fd, stat, sizeof stat - 1);
  ::close(fd);
  if (n <= 0) return true;
  stat[n] = 0;
  const char* close = std::strrchr(stat, ')');
  return close && close[1] == ' ' && (close[2] == 'Z' || close[2] == 'X');
}

[[noreturn]] void Reap(int from, double grace) {
  // Nothing of the test's may be held open by the reaper (a pipe its
  // runner reads to the end would wait for it).
  const int null = ::open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) ::dup2(null, fd);
  for (int fd = 3; fd < 65536; ++fd)
    if (fd != from) ::close(fd);
  // A Ctrl-C or a runner's stop meant for the test is not the reaper's.
  for (int sig : kStopSignals) ::signal(sig, SIG_IGN);
  pid_t held[512];
  size_t count = 0;
  for (int32_t word = 0; ::read(from, &word, sizeof word) == ssize_t(sizeof word);) {
    if (word > 0 && count < std::size(held)) held[count++] = pid_t(word);
    if (word < 0)
      for (size_t i = 0; i < count; ++i)
        if (held[i] == -word) held[i] = held[--count];
  }
  for (size_t i = 0; i < count; ++i) {
    ::kill(held[i], SIGTERM);
    ::kill(held[i], SIGCONT);
  }
  const auto left = [&] {
    bool any = false;
    for (size_t i = 0; i < count; ++i) any = any || !Gone(held[i]);
    return any;
  };
  for (const double until = NowMs() + grace * 1000; left() && NowMs() < until;) ::usleep(20000);
  for (size_t i = 0; i < count; ++i)
    if (!Gone(held[i])) ::kill(held[i], SIGKILL);
  ::_exit(0);
}

// Tells the reaper of this process about `word` (a process started, or the
// end of one, negated), starting the reaper first when this process has none.
void TellReaper(int32_t word) {
  std::lock_guard<std::mutex> hold(g_reaperLock);
  if (g_reaper.owner != ::getpid()) {
    // Forked from a test process: its reaper answers for that one alone.
    if (g_reaper.pipe >= 0) ::close(g_reaper.pipe);
    g_reaper = Reaper{};
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return;
    // How long the reaper lets what it ends go by itself: a loaded
    // machine's share of a core stretches it.
    const double grace = 2 * kSlowdown * LoadFactor();
    const pid_t reaper = ::fork();
    if (reaper == 0) {
      ::setpgid(0, 0);
      ::close(ends[1]);
      Reap(ends[0], grace);
    }
    ::close(ends[0]);
    if (reaper < 0) {
      ::close(ends[1]);
      return;
    }
    g_reaper = Reaper{::getpid(), ends[1]};
  }
  (void)!::write(g_reaper.pipe, &word, sizeof word);
}

// The path `name` runs from, searched along PATH as a shell does.
std::string Resolved(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string full = (folder.empty() ? "." : folder) + "/" + name;
    if (::access(full.c_str(), X_OK) == 0) return full;
  }
  return name;
}

// The test's environment with `adds` put over it. A child given a home of
// its own keeps its configuration and cache there too: the test's XDG
// folders are not passed on.
std::vector<std::string> Environment(const std::vector<std::string>& adds) {
  std::vector<std::string> env;
  bool ownHome = false;
  for (const std::string& a : adds) ownHome = ownHome || a.rfind("HOME=", 0) == 0;
  for (char** e = environ; *e; ++e) {
    const std::string line = *e;
    const std::string name = line.substr(0, line.find('=') + 1);
    bool replaced = false;
    for (const char* folder : {"XDG_CONFIG_HOME=", "XDG_CACHE_HOME=", "XDG_DATA_HOME=", "XDG_STATE_HOME="})
      replaced = replaced || (ownHome && name == folder);
    for (const std::string& a : adds) replaced = replaced || name == a.substr(0, a.find('=') + 1);
    if (!replaced) env.push_back(line);
  }
  env.insert(env.end(), adds.begin(), adds.end());
  return env;
}

pid_t SpawnWith(const std::vector<std::string>& argv, const std::vector<std::string>& adds, const std::string& errPath) {
  // Everything the child needs is made before the fork: between it and the
  // exec a child of a threaded process may only make system calls.
  const std::string program = Resolved(argv[0]);
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> env = Environment(adds);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const char* err = errPath.empty() ? "/dev/null" : errPath.c_str();
  // Told, as a spawn is, only once the child runs the program (its stderr
  // file made afresh by then) or has failed to: a test that reads that file
  // at once must not find the last run's words there.
  int started[2];
  if (::pipe2(started, O_CLOEXEC) != 0) return 0;
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(started[0]);
    // Its own process group: a Ctrl-C at the terminal is the test's alone.
    ::setpgid(0, 0);
    // It ends with the test (with the thread that started it, which is the
    // test's own), even one killed outright; a test that ended before the
    // request took is seen in the parent it left behind.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(127);
    const int in = ::open("/dev/null", O_RDONLY), out = ::open("/dev/null", O_WRONLY);
    const int errFd = ::open(err, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const char failed = 1;
    if (in < 0 || out < 0 || errFd < 0) {
      (void)!::write(started[1], &failed, 1);
      ::_exit(127);
    }
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(errFd, 2);
    // The stops a test sends are handled by default and not blocked.
    DefaultStopsHere();
    ::execve(program.c_str(), args.data(), envp.data());
    (void)!::write(started[1], &failed, 1);
    ::_exit(127);
  }
  ::close(started[1]);
  char failed = 0;
  ssize_t n = 0;
  if (pid > 0)
    do n = ::read(started[0], &failed, 1);
    while (n < 0 && errno == EINTR);
  ::close(started[0]);
  if (pid < 0) return 0;
  if (n == 1) {
    ::waitpid(pid, nullptr, 0);
    return 0;
  }
  TellReaper(int32_t(pid));
  return pid;
}

// `seconds` of an idle machine as they last here now: stretched by a
// sanitized build's pace and by the load or this process's share of a core.
// Measured afresh at most every second, since the X tools are run often.
double Patience(double seconds) {
  static std::mutex lock;
  static double factor = 0, measuredAt = 0;
  std::lock_guard<std::mutex> hold(lock);
  if (factor == 0 || NowMs() - measuredAt > 1000) {
    factor = kSlowdown * LoadFactor();
    measuredAt = NowMs();
  }
  return seconds * factor;
}

void End(pid_t* pid) {
  if (*pid <= 0) return;
  ::kill(*pid, SIGTERM);
  // A server a test stopped hears the SIGTERM once let go.
  ::kill(*pid, SIGCONT);
  for (const double until = NowMs() + Patience(1) * 1000; NowMs() < until;) {
    if (::waitpid(*pid, nullptr, WNOHANG) == *pid) {
      TellReaper(-*pid);
      *pid = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(*pid, SIGKILL);
  ::waitpid(*pid, nullptr, 0);
  TellReaper(-*pid);
  *pid = 0;
}

std::string Seconds(double s) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", s);
  return text;
}

}  // namespace

double NowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

bool ProgramInstalled(const char* name) {
  return std::system(("command -v '" + std::string(name) + "' >/dev/null 2>&1").c_str()) == 0;
}

Desk::~Desk() {
  End(&manager_);
  End(&server_);
}

bool Desk::Start(int width, int height, bool windowManager, std::string* why) {
  width_ = width;
  height_ = height;
  for (const char* tool : {"Xvfb", "xdotool", "import", "xprop", "xwininfo"})
    if (!ProgramInstalled(tool)) {
      *why = std::string(tool) + " is not installed";
      return false;
    }
  if (windowManager && !ProgramInstalled("openbox")) {
    *why = "openbox is not installed";
    return false;
  }
  // The server picks a free display number and writes it down the pipe.
  int fds[2];
  if (::pipe(fds) != 0) {
    *why = "no pipe";
    return false;
  }
  server_ = SpawnWith({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                       std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
                      {}, "");
  ::close(fds[1]);
  std::string number;
  const double end = NowMs() + Patience(10) * 1000;
  for (char c = 0; server_ > 0 && NowMs() < end && c != '\n';) {
    pollfd p{fds[0], POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    if (::read(fds[0], &c, 1) != 1) break;
    if (c >= '0' && c <= '9') number += c;
  }
  ::close(fds[0]);
  if (number.empty()) {
    *why = "Xvfb did not start";
    return false;
  }
  display_ = ":" + number;
  if (!windowManager) return true;
  manager_ = SpawnWith({"openbox", "--sm-disable"}, {"DISPLAY=" + display_}, "");
  // Managing once it has put up its check window.
  for (const double until = NowMs() + Patience(10) * 1000; NowMs() < until;) {
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK", 2).find("window id") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "openbox did not start";
  return false;
}

std::string Desk::Run(const std::string& command, double seconds, int* status) const {
  const std::string line = "DISPLAY=" + display_ + " timeout -k 1 " + Seconds(Patience(seconds)) + " " + command + " 2>/dev/null";
  FILE* p = ::popen(line.c_str(), "r");
  if (!p) return "";
  std::string out;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(p);
  if (status) *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

bool Desk::FindWindow(const std::string& name, DeskWindow* out, double seconds) const {
  const std::string ids = Run("xdotool search --sync --onlyvisible --name '^" + name + "$'", seconds);
  if (ids.empty()) return false;
  *out = DeskWindow{};
  out->id = std::atoll(ids.c_str());
  return out->id != 0 && Geometry(out);
}

bool Desk::Geometry(DeskWindow* w) const {
  // xwininfo's absolute place is the content's inside any frame (xdotool's
  // own adds the frame's offset once more).
  std::istringstream in(Run("xwininfo -id " + std::to_string(w->id), 5));
  int found = 0;
  const struct {
    const char* label;
    int* value;
  } fields[] = {{"Absolute upper-left X:", &w->x}, {"Absolute upper-left Y:", &w->y}, {"Width:", &w->width},
                {"Height:", &w->height}};
  for (std::string line; std::getline(in, line);)
    for (const auto& f : fields)
      if (const size_t at = line.find(f.label); at != std::string::npos) {
        *f.value = std::atoi(line.c_str() + at + std::strlen(f.label));
        ++found;
      }
  return found == 4;
}

bool Desk::Screenshot(std::vector<uint8_t>* rgb, const std::string& keepAsPng) const {
  char name[] = "/tmp/gyrelle-screen-XXXXXX";
  const int fd = ::mkstemp(name);
  if (fd < 0) return false;
  ::close(fd);
  const std::string raw = name;
  Run("import -silent -window root -depth 8 rgb:" + raw, 10);
  std::ifstream in(raw, std::ios::binary);
  rgb->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  const bool whole = rgb->size() == size_t(width_) * size_t(height_) * 3;
  if (whole && !keepAsPng.empty())
    Run("convert -size " + std::to_string(width_) + "x" + std::to_string(height_) + " -depth 8 rgb:" + raw + " '" +
            keepAsPng + "'",
        10);
  std::remove(raw.c_str());
  return whole;
}

Child::~Child() {
  if (pid_ > 0) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    TellReaper(-pid_);
  }
}

bool Child::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errPath) {
  errPath_ = errPath;
  pid_ = SpawnWith(argv, env, errPath);
  return pid_ > 0;
}

std::string Child::Err() const {
  std::ifstream in(errPath_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool Child::WaitForErr(const std::string& text, double seconds) const {
  for (const double end = NowMs() + seconds * 1000; NowMs() < end;) {
    if (Err().find(text) != std::string::npos) return true;
    // Ended (looked at without reaping it: Wait() reads its status).
    siginfo_t info{};
    if (::waitid(P_PID, id_t(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid_)
      return Err().find(text) != std::string::npos;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool Child::Wait(double seconds, int* status) {
  for (const double end = NowMs() + seconds * 1000; NowMs() < end;) {
    int raw = 0;
    if (::waitpid(pid_, &raw, WNOHANG) == pid_) {
      TellReaper(-pid_);
      pid_ = 0;
      *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : WIFSIGNALED(raw) ? 128 + WTERMSIG(raw) : -1;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

void Child::Signal(int sig) const {
  if (pid_ > 0) ::kill(pid_, sig);
}
