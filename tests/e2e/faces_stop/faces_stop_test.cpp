// The face-group exports of the geodesic spheres of 960 and 1,500 groups
// (modes 193 and 194) hear a stop in every phase: a SIGTERM or SIGINT
// a few seconds into the run, whether the export came from --save or from
// a dialog script's own clicks, ends it within a second with the signal's
// exit status, and leaves neither the document nor a temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <string>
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

}  // namespace
