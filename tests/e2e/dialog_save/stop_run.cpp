#include "stop_run.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "save_run.h"
#include "tests/support/default_stops.h"

namespace {

using Clock = std::chrono::steady_clock;

// The large panoramas, made once and removed when the tests end.
struct Panoramas {
  std::map<int, std::string> byWidth;
  std::vector<std::string> dirs;
  ~Panoramas() {
    for (const std::string& dir : dirs) RemoveDir(dir);
  }
};

}  // namespace

namespace {

// Seconds of the calling thread's own processor time.
double ThreadSeconds() {
  struct timespec t {};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The processor time all threads of `pid` have had and have waited for
// while ready to run, in seconds; negative when it cannot be read. A process
// that a busy core keeps waiting uses little time, but waits for it.
double WantedSeconds(int pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* list = ::opendir(tasks.c_str());
  if (!list) return -1.0;
  double sum = 0;
  bool any = false;
  while (const dirent* task = ::readdir(list)) {
    if (task->d_name[0] == '.') continue;
    std::ifstream in(tasks + "/" + task->d_name + "/schedstat");
    unsigned long long ran = 0, waited = 0;
    if (!(in >> ran >> waited)) continue;
    sum += double(ran + waited) / 1e9;
    any = true;
  }
  ::closedir(list);
  return any ? sum : -1.0;
}

}  // namespace

double ShareSlowness() {
  // A fixed piece of work, timed by the clock and by the processor time it
  // had: on a core shared with busy programs the clock runs several times
  // longer. The least of a few tries is the machine's share now.
  double least = 0;
  for (int tries = 0; tries < 3; ++tries) {
    const auto from = Clock::now();
    const double cpuFrom = ThreadSeconds();
    volatile uint64_t x = 1;
    while (ThreadSeconds() - cpuFrom < 0.01)
      for (int i = 0; i < 10000; ++i) x = x * 6364136223846793005ULL + 1442695040888963407ULL;
    const double cpu = ThreadSeconds() - cpuFrom;
    const double wall = std::chrono::duration<double>(Clock::now() - from).count();
    const double ratio = cpu > 0 ? wall / cpu : 1.0;
    least = tries == 0 ? ratio : std::min(least, ratio);
  }
  return std::max(1.0, least);
}

double LoadFactor() {
  double load[1] = {0};
  const long cores = sysconf(_SC_NPROCESSORS_ONLN);
  const double spread = getloadavg(load, 1) == 1 && cores > 0 ? load[0] / double(cores) : 1.0;
  return std::max({1.0, spread, ShareSlowness()});
}

double ProcessorSeconds(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string stat;
  if (!std::getline(in, stat)) return -1.0;
  // The command's name may hold spaces: the fields start after its ')'.
  const std::string::size_type close = stat.rfind(')');
  if (close == std::string::npos) return -1.0;
  std::istringstream fields(stat.substr(close + 2));
  std::string field;
  unsigned long long utime = 0, stime = 0;
  for (int i = 3; i <= 15 && fields >> field; ++i) {
    if (i == 14) utime = std::strtoull(field.c_str(), nullptr, 10);
    if (i == 15) stime = std::strtoull(field.c_str(), nullptr, 10);
  }
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

bool WaitUntilIdle(int pid, double seconds) {
  // Idle is neither running nor waiting to run: on a busy core a process
  // at work gets little time, but keeps asking for it. Where the kernel
  // keeps no such count, the time used is all there is.
  const bool waits = WantedSeconds(pid) >= 0;
  const auto wanted = [pid, waits] { return waits ? WantedSeconds(pid) : ProcessorSeconds(pid); };
  const auto end = Clock::now() + std::chrono::duration<double>(seconds * ShareSlowness());
  double last = wanted();
  while (Clock::now() < end && last >= 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const double now = wanted();
    if (now >= 0 && now - last < 0.025) return true;
    last = now;
  }
  return false;
}

std::string Listing(const std::string& dir) {
  std::string out;
  Shell("cd '" + dir + "' && ls -A | grep -v -e '^home$' -e '^err.txt$' -e '^in.tif$'", &out);
  return out;
}

std::string Panorama(int width) {
  static Panoramas made;
  if (made.byWidth.count(width)) return made.byWidth[width];
  const std::string dir = NewDir();
  made.dirs.push_back(dir);
  const std::string path = dir + "/in.tif";
  std::string out;
  const int status = Shell("convert '" + std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png' -resize " +
                               std::to_string(width) + "x" + std::to_string(width / 2) +
                               "! -depth 8 -compress lzw '" + path + "' 2>&1",
                           &out);
  return made.byWidth[width] = status == 0 ? path : "";
}

int StartGyrelleIn(const std::string& dir, const std::vector<std::string>& args) {
  const std::string errPath = dir + "/err.txt";
  ::mkdir((dir + "/home").c_str(), 0755);
  const pid_t pid = fork();
  if (pid == 0) {
    // The stops this run is sent are handled by default and not blocked.
    DefaultStopsHere();
    if (chdir(dir.c_str()) != 0) _exit(127);
    const int fd = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fd, 2);
    setenv("HOME", (dir + "/home").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_CACHE_HOME");
    std::vector<const char*> argv{GYRELLE_EXE};
    for (const std::string& a : args) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(GYRELLE_EXE, const_cast<char* const*>(argv.data()));
    _exit(127);
  }
  return pid;
}

Stopped RunAndStop(const std::string& dir, const std::vector<std::string>& args, const StopPoint& point, double settle,
                   int signal) {
  Stopped r;
  const std::string errPath = dir + "/err.txt";
  const pid_t pid = StartGyrelleIn(dir, args);
  int raw = 0;
  const auto deadline = Clock::now() + std::chrono::seconds(int(120 * kSlowdown));
  while (Clock::now() < deadline) {
    if (waitpid(pid, &raw, WNOHANG) == pid) {
      r.err = Slurp(errPath);
      r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
      return r;  // ended before the point: r.reached stays false
    }
    if (point(Slurp(errPath), dir)) {
      r.reached = true;
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(settle));
  const auto sent = Clock::now();
  kill(pid, signal);
  waitpid(pid, &raw, 0);
  r.seconds = std::chrono::duration<double>(Clock::now() - sent).count();
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.err = Slurp(errPath);
  return r;
}

Stopped RunAndStop(const std::string& dir, const std::vector<std::string>& args, const std::string& marker,
                   double settle, int signal) {
  return RunAndStop(
      dir, args, [&marker](const std::string& err, const std::string&) { return err.find(marker) != std::string::npos; },
      settle, signal);
}
