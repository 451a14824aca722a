// A long run stops at once when asked: a Ctrl-C or SIGTERM in the middle of
// a large export ends the run within a second, with nothing under the
// export's names and no temporary left. Sizes that cannot be honoured stop
// the run before any work. Progress reads in a log (no carriage returns,
// every phase to 100) and on a terminal (a bar that only moves forward).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "save_run.h"
#include "stop_run.h"

namespace {

using Clock = std::chrono::steady_clock;

// For each case and each of SIGINT and SIGTERM, the run gets a fresh folder and is signalled one
// second after the "gyrelle: exporting" marker first shows on its stderr; it must then end with
// status 128 + signal, report the cancel, and leave the folder as it was.
TEST(StopAtOnce, ASignalInALargeExportEndsTheRunWithinASecond) {
  if (!HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick to make the large panoramas";
  struct Case {
    const char* what;
    int inputWidth;
    std::vector<std::string> save;
    std::vector<std::string> names;  // the export's files: none may appear
  };
  const Case cases[] = {
      {"a cube map of 4096-pixel faces", 8192, {"--save", "cubemap=$DIR/sky.png,face=4096"},
       {"sky_d.png", "sky_u.png", "sky_l.png", "sky_b.png", "sky_r.png", "sky_f.png"}},
      {"a 4096 x 2048 faces export", 4096, {"--set", "Foky=Fo07", "--save", "faces=$DIR/faces.psd,size=4096"},
       {"faces.psd"}},
  };
  for (const Case& c : cases) {
    const std::string input = Panorama(c.inputWidth);
    ASSERT_FALSE(input.empty());
    for (const int signal : {SIGINT, SIGTERM}) {
      SCOPED_TRACE(std::string(c.what) + (signal == SIGINT ? ", SIGINT" : ", SIGTERM"));
      const std::string dir = NewDir();
      std::vector<std::string> args;
      for (std::string a : c.save) {
        // Only the first "$DIR" of an argument is replaced, so "cubemap=$DIR/sky.png,face=4096" in
        // folder d becomes "cubemap=d/sky.png,face=4096"; arguments without it pass unchanged.
        if (const size_t at = a.find("$DIR"); at != std::string::npos) a.replace(at, 4, dir);
        args.push_back(a);
      }
      args.push_back(input);
      args.push_back(dir + "/out.png");
      // The export's own work, well under way: its progress has begun.
      const Stopped r = RunAndStop(dir, args, "gyrelle: exporting", 1.0, signal);
      ASSERT_TRUE(r.reached) << "the run ended before its export began: " << r.err;
      EXPECT_EQ(r.status, 128 + signal) << r.err;
      // The limit is kStopSeconds stretched for sanitizer builds and machine load: with kSlowdown
      // 3.0 and a LoadFactor of 2 the run may take up to 6 seconds after the signal.
      EXPECT_LT(r.seconds, kStopSeconds * kSlowdown * LoadFactor()) << r.err;
      EXPECT_NE(r.err.find("cancelled; " + dir + "/out.png was not written"), std::string::npos) << r.err;
      // Listing leaves out home, err.txt and in.tif, so any other entry, a temporary included,
      // makes it non-empty.
      EXPECT_EQ(Listing(dir), "") << "a file or temporary was left";
      for (const std::string& name : c.names) EXPECT_FALSE(Exists(dir + "/" + name)) << name;
      RemoveDir(dir);
    }
  }
}

TEST(StopAtOnce, ASignalWhileTheInputIsReadEndsWithTheCancelledLine) {
  if (!HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick to make the large panorama";
  const std::string input = Panorama(8192);
  ASSERT_FALSE(input.empty());
  const std::string dir = NewDir();
  // A settle of 0 sends SIGTERM as soon as the reading marker appears, while the input is still
  // being read.
  const Stopped r = RunAndStop(dir, {input, dir + "/out.png"}, "gyrelle: reading", 0.0, SIGTERM);
  ASSERT_TRUE(r.reached) << r.err;
  // 143 is 128 + 15, the shell's status for a SIGTERM.
  EXPECT_EQ(r.status, 143) << r.err;
  EXPECT_NE(r.err.find("cancelled; " + dir + "/out.png was not written"), std::string::npos) << r.err;
  EXPECT_EQ(Listing(dir), "");
  RemoveDir(dir);
}

TEST(StopAtOnce, SigtermInABatchIsReportedAsSigterm) {
  if (!HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick to make the large panorama";
  const std::string input = Panorama(4096);
  ASSERT_FALSE(input.empty());
  const std::string dir = NewDir();
  // Two inputs go to the "-o" folder; the signal arrives while the first is still rendering, so
  // none of the two has been finished.
  const Stopped r =
      RunAndStop(dir, {"--set", "Foky=Fo45", "-o", dir + "/maps", input, input}, "gyrelle: rendering", 0.0, SIGTERM);
  ASSERT_TRUE(r.reached) << r.err;
  EXPECT_EQ(r.status, 143) << r.err;
  EXPECT_NE(r.err.find("cancelled after 0 of 2 files"), std::string::npos) << r.err;
  RemoveDir(dir);
}

// A case with a non-zero status must end within 5 seconds (scaled) and write nothing; a case with
// status 0 runs to the end, and only its message is checked.
TEST(SizesBeforeWork, WhatCannotBeHonouredStopsAndWhatIsPutInRangeIsNamed) {
  struct Case {
    const char* args;
    int status;
    const char* says;
  };
  const Case cases[] = {
      {"--save cubemap=$DIR/c.png,face=40000", 2, "face=40000 is more than this 1024-pixel-wide input can fill"},
      {"--save cubemap=$DIR/c.png,face=513", 2, "at most face=512"},
      {"--save cubemap=$DIR/c.png,face=0", 0, "face=0 is below 2; the faces are 2 pixels a side"},
      {"--set Foky=Fo45 --save ldraw=$DIR/b.ldr,layers=2", 0, "layers=2 is outside 3..150; the sphere is built of 3"},
      {"--set Foky=Fo45 --save brickstats=$DIR/s.html,layers=999", 0, "the sphere is built of 150 layers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const auto started = Clock::now();
    const SaveRun r = RunGyrelle(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    if (c.status != 0) {
      EXPECT_LT(std::chrono::duration<double>(Clock::now() - started).count(), 5.0 * kSlowdown) << "work was done";
      EXPECT_EQ(Listing(r.dir), "") << "something was written";
    }
    RemoveDir(r.dir);
  }
}

TEST(Record, TheSettingsGoToTheStandardOutput) {
  const std::string dir = NewDir();
  std::string out;
  // Stdout goes through cat so that it is a pipe; with -q, stderr, kept in err.txt, must stay
  // empty while the settings record appears on stdout.
  const int status = Shell("cd '" + dir + "' && mkdir -p home && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir +
                               "/home' '" + GYRELLE_EXE + "' -q --set Foky=Fo45 --record /dev/stdout '" +
                               GYRELLE_SOURCE_DIR + "/resources/default_panorama.png' out.png 2>err.txt | cat",
                           &out);
  EXPECT_EQ(status, 0);
  EXPECT_NE(out.find("Foky"), std::string::npos) << out << Slurp(dir + "/err.txt");
  EXPECT_EQ(Slurp(dir + "/err.txt"), "");
  EXPECT_TRUE(Exists(dir + "/out.png"));
  RemoveDir(dir);
}

// The figures after "gyrelle: LABEL: " of every phase line of a log.
std::vector<std::pair<std::string, std::vector<int>>> LogPhases(const std::string& err) {
  std::vector<std::pair<std::string, std::vector<int>>> phases;
  size_t at = 0;
  while (at < err.size()) {
    size_t end = err.find('\n', at);
    if (end == std::string::npos) end = err.size();
    const std::string line = err.substr(at, end - at);
    at = end + 1;
    // The search starts at 9, past the "gyrelle: " prefix, so the colon found is the one after the
    // label.
    const size_t colon = line.find(": ", 9);
    if (line.rfind("gyrelle: ", 0) != 0 || colon == std::string::npos) continue;
    const std::string rest = line.substr(colon + 2);
    // Only lines whose text after the label begins with '0' count as progress lines; "wrote" and
    // error lines are skipped.
    if (rest.empty() || rest[0] != '0') continue;
    std::vector<int> figures;
    // Each pass reads one number and continues only if "..." follows, so "0...10...100 - done."
    // gives {0, 10, 100} and stops at " - done.".
    for (size_t i = 0; i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]));) {
      figures.push_back(std::atoi(rest.c_str() + i));
      while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) ++i;
      if (rest.compare(i, 3, "...") != 0) break;
      i += 3;
    }
    // The label is the text between the prefix and the colon, such as "exporting 1 of 2".
    phases.emplace_back(line.substr(9, colon - 9), figures);
  }
  return phases;
}

TEST(Progress, ALogGetsLinesThatEndAtOneHundred) {
  const std::string dir = NewDir();
  std::string out;
  const int status = Shell("cd '" + dir + "' && mkdir -p home && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir +
                               "/home' '" + GYRELLE_EXE + "' --set Foky=Fo07 --save faces=" + dir +
                               "/f.psd,size=64 --save cubemap=" + dir + "/c.png,face=32 '" + GYRELLE_SOURCE_DIR +
                               "/resources/default_panorama.png' out.png 2>&1 | cat",
                           &out);
  ASSERT_EQ(status, 0) << out;
  // Stderr is merged into the pipe to cat, so the program writes to a log, where no carriage
  // return may appear.
  EXPECT_EQ(out.find('\r'), std::string::npos) << out;
  const auto phases = LogPhases(out);
  std::vector<std::string> labels;
  for (const auto& [label, figures] : phases) {
    labels.push_back(label);
    ASSERT_FALSE(figures.empty()) << label;
    EXPECT_EQ(figures.back(), 100) << label;
    // Every phase must list exactly 0, 10, ..., 100: the figure at index i is 10 * i, so none is
    // skipped, repeated or reversed.
    for (size_t i = 0; i < figures.size(); ++i) EXPECT_EQ(figures[i], int(10 * i)) << label;
  }
  const std::vector<std::string> expected = {"reading", "levels", "exporting 1 of 2", "exporting 2 of 2", "rendering",
                                             "writing"};
  EXPECT_EQ(labels, expected) << out;
  EXPECT_NE(out.find("done.\ngyrelle: wrote out.png\n"), std::string::npos) << out;
  RemoveDir(dir);
}

TEST(Progress, ATerminalSeesTheBarOnlyMoveForward) {
  const std::string dir = NewDir();
  ::mkdir((dir + "/home").c_str(), 0755);
  int master = -1;
  // forkpty gives the child a pseudo-terminal as its standard streams, so the program sees a
  // terminal and draws its bar there.
  const pid_t pid = forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    setenv("HOME", (dir + "/home").c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("XDG_CONFIG_HOME");
    const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
    execl(GYRELLE_EXE, GYRELLE_EXE, "--set", "Foky=Fo45", "--canvas", "2048x1024", input.c_str(), "out.png",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string seen;
  char buf[4096];
  // Everything the child writes is collected until read returns zero or fails, which ends the loop
  // once the child's side is closed.
  for (ssize_t n; (n = read(master, buf, sizeof buf)) > 0;) seen.append(buf, size_t(n));
  int raw = 0;
  waitpid(pid, &raw, 0);
  close(master);
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << seen;
  // Frames are separated by carriage returns; each names its phase.
  std::map<std::string, int> last;
  std::string current;
  size_t frames = 0;
  for (size_t at = 0; at < seen.size();) {
    size_t end = seen.find_first_of("\r\n", at);
    if (end == std::string::npos) end = seen.size();
    const std::string frame = seen.substr(at, end - at);
    at = end + 1;
    // A frame reads "gyrelle LABEL [...] N%": "gyrelle rendering [###   ] 45%" gives the label
    // "rendering" and the figure 45, the word before the last '%'.
    const size_t open = frame.find(" ["), percent = frame.rfind('%');
    // Lines without the "gyrelle " prefix, the " [" or a '%' are not bar frames, so the "gyrelle:
    // wrote" line is skipped.
    if (frame.rfind("gyrelle ", 0) != 0 || open == std::string::npos || percent == std::string::npos) continue;
    const std::string label = frame.substr(8, open - 8);
    const int figure = std::atoi(frame.c_str() + frame.rfind(' ', percent) + 1);
    ++frames;
    // Only consecutive frames of one phase are compared; when a new label begins, its first figure
    // is not checked against an earlier run of that label.
    if (label == current) {
      EXPECT_GE(figure, last[label]) << label << " went back in: " << frame;
    }
    current = label;
    last[label] = figure;
  }
  // More than four frames shows that the bar was redrawn in place rather than written once.
  EXPECT_GT(frames, 4u) << seen;
  EXPECT_EQ(last["rendering"], 100) << seen;
  // The bar is cleared before the last line.
  EXPECT_NE(seen.find("\rgyrelle: wrote out.png"), std::string::npos) << seen;
  RemoveDir(dir);
}

}  // namespace
