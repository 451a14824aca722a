// The brick sphere's export as a person meets it: its plan, statistics page
// and model appear together or not at all, whichever of its three choosers
// is cancelled; its plan's long export shows its line as every export does;
// a stop or a full disk in the middle of the plan leaves no host buffer
// behind; and a stop during an export the dialog started names that export
// beside OUTPUT, as the command line's stop line names a --save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "save_run.h"
#include "stop_run.h"

namespace {

// The dialog script's steps from the brick sheet to the dialog's end, the
// choosers answered with `answers` in turn ("cancel" cancels
// one); all three of the sphere's files asked for.
std::string BrickSteps(const std::vector<std::string>& answers, int layers) {
  std::string s = "window xparams\n";
  for (const std::string& a : answers) s += "chooser " + a + "\n";
  s += "click 64\nwindow brick sphere\ncheck 8 1\ncheck 9 1\ncheck 10 1\nfill 3 " + std::to_string(layers) +
       "\nclick 1\nsettle\nwindow xparams\nclick 2\n";
  return s;
}

// What the folder holds besides the run's own files and OUTPUT.
std::string Left(const std::string& dir) {
  std::string out;
  Shell("cd '" + dir + "' && ls -A | grep -v -e '^home$' -e '^err.txt$' -e '^steps.txt$' -e '^out.png$'", &out);
  return out;
}

TEST(BrickSet, ACancelInAnyOfItsChoosersLeavesNothingOfIt) {
  // 0: every chooser answered, the files the others must not leave.
  for (int cancelled = 0; cancelled <= 3; ++cancelled) {
    SCOPED_TRACE(cancelled == 0 ? std::string("all answered") : "Cancel at chooser " + std::to_string(cancelled));
    const std::string dir = NewDir();
    std::vector<std::string> answers = {dir + "/plan.psd", dir + "/stats.html", dir + "/model.ldr"};
    if (cancelled > 0) answers[size_t(cancelled - 1)] = "cancel";
    std::ofstream(dir + "/steps.txt") << BrickSteps(answers, 12);
    const SaveRun r = RunGyrelle("--dialog-script $DIR/steps.txt", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Left(dir), cancelled == 0 ? "model.ldr\nplan.psd\nstats.html\n" : "") << r.err;
    RemoveDir(dir);
  }
}

// A size typed outside its range into a sheet whose one field Tab comes
// back to shows the size the export will use once Tab is pressed, as the
// sized sheet's two fields do.
TEST(BrickSet, ASizeOfAOneFieldSheetIsShownInRangeAfterTab) {
  const std::string polyhedron = "click 83\nwindow Export polyhedron\npopup 7 1\n";
  const struct {
    const char* what;
    std::string steps;  // from the main window to the sheet's field
    const char* typed;
    const char* shown;
  } cases[] = {
      {"the brick sphere's layers, above", "click 64\nwindow brick sphere\n", "999", "150"},
      {"the brick sphere's layers, below", "click 64\nwindow brick sphere\n", "1", "3"},
      {"the cube map's face", "click 65\nwindow cubemap\n", "1", "2"},
      {"the faces' size", polyhedron, "40000", "30000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = NewDir();
    std::ofstream(dir + "/steps.txt") << "window xparams\n" + c.steps + "fill 3 " + c.typed +
                                             "\nkey tab\nexpect text 3 " + c.shown +
                                             "\nclick 2\nwindow xparams\nclick 2\n";
    const SaveRun r = RunGyrelle("--set Foky=Fo07 --dialog-script $DIR/steps.txt", dir);
    EXPECT_EQ(r.status, 0) << r.err;
    RemoveDir(dir);
  }
}

// The lines of a log, in order.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(BrickSet, ThePlanShowsItsExportLine) {
  const std::string dir = NewDir();
  // Not quiet: the line is what is looked at.
  const int pid = StartGyrelleIn(dir, {"--set", "Foky=Fo45", "--save",
                                       "brickstats=" + dir + "/s.html,layers=40,plan=" + dir + "/p.psd",
                                       std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png",
                                       dir + "/out.png"});
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  const std::string err = Slurp(dir + "/err.txt");
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << err;
  const std::vector<std::string> lines = Lines(err);
  size_t plan = lines.size();
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i] == "gyrelle: wrote " + dir + "/p.psd") plan = i;
  ASSERT_LT(plan, lines.size()) << err;
  ASSERT_GT(plan, 0u) << err;
  // Right above the files it wrote: its figures, from 0 to done.
  const std::string& line = lines[plan - 1];
  EXPECT_EQ(line.rfind("gyrelle: exporting: 0...10...", 0), 0u) << err;
  EXPECT_NE(line.find("...90...100 - done."), std::string::npos) << err;
  RemoveDir(dir);
}

// A stop (the host's abort answered after so many polls, well inside the
// plan's layers) or a disk that fills in the middle of the plan: the run
// ends with nothing written and every host buffer given back.
TEST(BrickSet, APlanEndedEarlyLeavesNoHostBuffer) {
  for (const char* polls : {"600", "1500"}) {
    SCOPED_TRACE(std::string("a stop after ") + polls + " polls");
    const SaveRun r = RunGyrelle(std::string("--abort-after ") + polls +
                                 " --set Foky=Fo45 --save brickstats=$DIR/s.html,layers=60,plan=$DIR/p.psd");
    EXPECT_NE(r.err.find("cancelled"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("host buffers"), std::string::npos) << r.err;
    EXPECT_EQ(Left(r.dir), "") << r.err;
    RemoveDir(r.dir);
  }
  const std::string dir = NewDir();
  const std::string disk = dir + "/disk";
  ::mkdir(disk.c_str(), 0755);
  if (std::system(("mount -t tmpfs -o size=4m tmpfs '" + disk + "' 2>/dev/null").c_str()) != 0) {
    RemoveDir(dir);
    GTEST_SKIP() << "no small disk can be mounted here";
  }
  // A plan of 30 layers is about 12 MB: the disk fills within it.
  const SaveRun r = RunGyrelle("--set Foky=Fo45 --save ldraw=$DIR/disk/m.ldr,layers=30,plan=$DIR/disk/p.psd", dir);
  EXPECT_EQ(r.status, 4) << r.err;
  EXPECT_NE(r.err.find("the disk is full"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("host buffers"), std::string::npos) << r.err;
  EXPECT_EQ(Left(disk), "") << r.err;
  std::system(("umount '" + disk + "'").c_str());
  RemoveDir(dir);
}

// A SIGTERM while an export runs: the stop line names OUTPUT and the export
// it ended, the dialog's by its kind and file, a --save as the command line
// writes it (and only so).
TEST(BrickSet, AStopNamesTheExportItEnded) {
  if (!HaveTool("convert")) GTEST_SKIP() << "needs ImageMagick to make the large panorama";
  const std::string input = Panorama(8192);
  ASSERT_FALSE(input.empty());
  struct Case {
    const char* what;
    bool dialog;  // started in the dialog (a script), else by --save
    std::string steps;
    std::string names;
  };
  const Case cases[] = {
      {"a cube map started in the dialog", true,
       "window xparams\nchooser $DIR/sky.png\nclick 65\nwindow cubemap\nfill 3 4096\nclick 1\nsettle\n"
       "window xparams\nclick 2\n",
       "the dialog's export cubemap=$DIR/sky.png was not written either, nothing of it stays"},
      {"a brick plan started in the dialog", true, BrickSteps({"$DIR/p.psd", "$DIR/s.html", "$DIR/m.ldr"}, 150),
       "the dialog's export plan=$DIR/p.psd was not written either, nothing of it stays"},
      {"a cube map of a --save", false, "cubemap=$DIR/sky.png,face=4096",
       "--save cubemap=$DIR/sky.png was not written either, nothing of it stays"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = NewDir();
    auto expand = [&dir](std::string text) {
      for (size_t at; (at = text.find("$DIR")) != std::string::npos;) text.replace(at, 4, dir);
      return text;
    };
    std::vector<std::string> args;
    if (c.dialog) {
      std::ofstream(dir + "/steps.txt") << expand(c.steps);
      args = {"--dialog-script", dir + "/steps.txt"};
    } else {
      args = {"--save", expand(c.steps)};
    }
    args.push_back(input);
    args.push_back(dir + "/out.png");
    const Stopped r = RunAndStop(dir, args, "gyrelle: exporting", 1.0, SIGTERM);
    ASSERT_TRUE(r.reached) << "the run ended before its export began: " << r.err;
    EXPECT_EQ(r.status, 128 + SIGTERM) << r.err;
    EXPECT_NE(r.err.find("gyrelle: cancelled; " + dir + "/out.png was not written; " + expand(c.names) + "\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Left(dir), "") << "a file or temporary was left";
    RemoveDir(dir);
  }
}

}  // namespace
