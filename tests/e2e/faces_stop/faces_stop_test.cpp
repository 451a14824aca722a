// The face-group exports of the geodesic spheres of 960 and 1,500 groups
// (modes 193 and 194) hear a stop in every phase: a SIGTERM or SIGINT
// a few seconds into the run, whether the export came from --save or from
// a dialog script's own clicks, ends it within a second with the signal's
// exit status, and leaves neither the document nor a temporary behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "save_run.h"
#include "stop_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// Holds once `seconds` have passed since the run began (the first look).
StopPoint After(double seconds) {
  auto start = std::make_shared<Clock::time_point>();
  auto started = std::make_shared<bool>(false);
  return [=](const std::string&, const std::string&) {
    if (!*started) {
      *started = true;
      *start = Clock::now();
    }
    return std::chrono::duration<double>(Clock::now() - *start).count() >= seconds;
  };
}

// Holds once `marker` has appeared on stderr.
StopPoint OnStderr(const std::string& marker) {
  return [marker](const std::string& err, const std::string&) { return err.find(marker) != std::string::npos; };
}

// The dialog's own steps of a faces export at size 256 into `path`; the
// script lives in the run's home, which the listing leaves out.
std::string DialogScript(const std::string& dir, const std::string& path) {
  const std::string script = dir + "/home/steps.txt";
  std::ofstream(script) << "window xparams\nclick 83\nwindow Export polyhedron\npopup 7 1\nfill 3 256\nchooser "
                        << path << "\nclick 1\nwindow xparams\nsettle\nclick 2\n";
  return script;
}

TEST(FacesStop, ASignalInAFaceGroupExportEndsTheRunWithinASecond) {
  const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  enum class From { Save, DialogScript };
  struct Case {
    const char* mode;
    From from;
    StopPoint point;
    int signal;
  };
  const std::string levels = "gyrelle: levels: 0...10...20...30...40...50...60...70...80";
  const Case cases[] = {
      {"Fq16", From::Save, After(3.0), SIGTERM},
      {"Fq17", From::Save, After(3.0), SIGTERM},
      // As soon as the picture is read: its levels are built and the 1,500
      // groups planned next, before any layer.
      {"Fq17", From::Save, OnStderr(levels), SIGINT},
      {"Fq16", From::DialogScript, After(3.0), SIGTERM},
      {"Fq17", From::DialogScript, After(3.0), SIGTERM},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << (c.from == From::Save ? " --save" : " dialog script")
                                    << (c.signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
    const std::string dir = NewDir();
    ::mkdir((dir + "/home").c_str(), 0755);
    const std::string psd = dir + "/faces.psd";
    std::vector<std::string> args{"--set", std::string("Foky=") + c.mode};
    if (c.from == From::Save) {
      args.insert(args.end(), {"--save", "faces=" + psd + ",size=256"});
    } else {
      args.insert(args.end(), {"--dialog-script", DialogScript(dir, psd)});
    }
    args.insert(args.end(), {"--canvas", "512x256", input, dir + "/out.png"});
    const Stopped r = RunAndStop(dir, args, c.point, 0.0, c.signal);
    ASSERT_TRUE(r.reached) << "the run ended before the point: " << r.err;
    EXPECT_EQ(r.status, 128 + c.signal) << r.err;
    EXPECT_LT(r.seconds, kStopSeconds * kSlowdown * LoadFactor()) << r.err;
    EXPECT_NE(r.err.find("cancelled; " + dir + "/out.png was not written"), std::string::npos) << r.err;
    EXPECT_FALSE(Exists(psd));
    EXPECT_EQ(Listing(dir), "") << "a file or temporary was left";
    RemoveDir(dir);
  }
}

struct StoppedCost {
  bool running = false;  // the run was still at work when the signal went
  int status = -1;
  double after = -1;  // processor seconds from the signal to the end
  std::string err;
};

// Runs gyrelle in `dir`, sends SIGTERM `seconds` after it started and
// measures the processor time the rest of the run takes: what it had used
// at the signal, from /proc, against all it used, from its rusage.
StoppedCost StopAfter(const std::string& dir, const std::vector<std::string>& args, double seconds) {
  StoppedCost c;
  const std::string errPath = dir + "/err.txt";
  const pid_t pid = StartGyrelleIn(dir, args);
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  int raw = 0;
  rusage usage{};
  // Not yet reaped: /proc still answers for a process that has ended, so
  // whether it is at work is asked of waitid without reaping it.
  siginfo_t info{};
  c.running = waitid(P_PID, pid, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  const double atSignal = ProcessorSeconds(pid);
  kill(pid, SIGTERM);
  wait4(pid, &raw, 0, &usage);
  const double total = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  c.running = c.running && atSignal >= 0;
  c.after = total - atSignal;
  c.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  c.err = Slurp(errPath);
  return c;
}

// Whatever the export is doing when the stop comes (the dialog's preview,
// the solid's set-up before the plan, the plan, the first layers), the
// rest of the run costs little processor time: every long build asks. The
// solid of 1,500 groups takes about a second of one core to set up whole.
TEST(FacesStop, AStopAtAnyMomentCostsLittleProcessorTime) {
  const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  constexpr double kMostSecondsAfter = 0.5;
  for (const double moment : {0.2, 0.5, 1.0, 2.0}) {
    SCOPED_TRACE(testing::Message() << "SIGTERM " << moment << " s into the run");
    const std::string dir = NewDir();
    const std::string psd = dir + "/faces.psd";
    const StoppedCost c = StopAfter(
        dir, {"--set", "Foky=Fq17", "--save", "faces=" + psd + ",size=256", input, dir + "/out.png"}, moment);
    ASSERT_TRUE(c.running) << "the run ended before the signal: " << c.err;
    EXPECT_EQ(c.status, 128 + SIGTERM) << c.err;
    EXPECT_LT(c.after, kMostSecondsAfter * kSlowdown * LoadFactor()) << c.err;
    EXPECT_FALSE(Exists(psd));
    EXPECT_EQ(Listing(dir), "") << "a file or temporary was left";
    RemoveDir(dir);
  }
}

}  // namespace
