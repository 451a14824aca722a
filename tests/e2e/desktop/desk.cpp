#include "tests/e2e/desktop/desk.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/default_stops.h"

extern char** environ;

namespace {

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
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  const std::vector<std::string> env = Environment(adds);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.empty() ? "/dev/null" : errPath.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // Its own process group: a Ctrl-C at the terminal is the test's alone.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setpgroup(&attr, 0);
  // The stops a test sends are handled by default and not blocked.
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | DefaultStopsFor(&attr));
  pid_t pid = 0;
  const int err = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  return err == 0 ? pid : 0;
}

void End(pid_t* pid) {
  if (*pid <= 0) return;
  ::kill(*pid, SIGTERM);
  for (int i = 0; i < 100; ++i) {
    if (::waitpid(*pid, nullptr, WNOHANG) == *pid) {
      *pid = 0;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(*pid, SIGKILL);
  ::waitpid(*pid, nullptr, 0);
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
  const double end = NowMs() + 10000;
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
  for (const double until = NowMs() + 10000; NowMs() < until;) {
    if (Run("xprop -root _NET_SUPPORTING_WM_CHECK", 2).find("window id") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  *why = "openbox did not start";
  return false;
}

std::string Desk::Run(const std::string& command, double seconds, int* status) const {
  const std::string line = "DISPLAY=" + display_ + " timeout -k 1 " + Seconds(seconds) + " " + command + " 2>/dev/null";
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
