// The dialog's export sheets as a person uses them: a size typed into a
// sheet that the input cannot fill or the run's memory cannot hold beside
// what the run holds is refused in an alert, in the command line's words
// and by its figures, before anything is chosen, allocated or written; a size it puts into range is shown so and named
// as the command line names it; and an export the dialog runs speaks on
// stderr as the command line's exports do, its line ending done and its
// files named at once, not at the next thing the person does.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/dialog/script_run.h"

namespace {

struct MeasuredRun {
  int status = -1;
  std::string err;
  long peakKB = 0;  // the run's largest resident size
};

// gyrelle on `input` with the script, headless, in `dir` (its home too),
// waited for alone so that its own peak memory is read.
MeasuredRun RunMeasured(const std::string& dir, const std::string& script, const std::vector<std::string>& options,
                        const std::string& input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png") {
  std::ofstream(dir + "/steps.txt") << script;
  std::vector<std::string> args = {GYRELLE_EXE};
  args.insert(args.end(), options.begin(), options.end());
  for (const std::string& a : {std::string("--dialog-script"), dir + "/steps.txt", input, dir + "/out.png"})
    args.push_back(a);
  const std::string errPath = dir + "/err.txt";
  MeasuredRun run;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err < 0 || dup2(err, 2) < 0) _exit(126);
    unsetenv("DISPLAY");
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", dir.c_str(), 1);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  int raw = 0;
  struct rusage usage {};
  if (pid > 0 && wait4(pid, &raw, 0, &usage) == pid) {
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.peakKB = usage.ru_maxrss;
  }
  std::stringstream text;
  text << std::ifstream(errPath).rdbuf();
  run.err = text.str();
  return run;
}

bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// What a run of gyrelle with `options` (its saves alone) says on stderr.
std::string SaveRunErr(const std::string& dir, const std::string& options) {
  const std::string cmd = "cd '" + dir + "' && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir + "' '" + GYRELLE_EXE +
                          "' " + options + " '" + GYRELLE_SOURCE_DIR + "/resources/default_panorama.png' 2>'" + dir +
                          "/save-err.txt'";
  std::system(cmd.c_str());
  std::stringstream text;
  text << std::ifstream(dir + "/save-err.txt").rdbuf();
  return text.str();
}

// What the command line says of --save `save` with `options`: its refusal
// for want of memory from "needs " to "; to go on", or empty.
std::string CommandLineMemoryWords(const std::string& dir, const std::string& options, const std::string& save) {
  const std::string err = SaveRunErr(dir, options + " --save '" + save + "'");
  const size_t needs = err.find(" needs "), goOn = err.find("; to go on");
  if (needs == std::string::npos || goOn == std::string::npos || goOn < needs) return "";
  return err.substr(needs + 1, goOn - needs - 1);
}

// What the command line says of --save cubemap=...,face=30000 after its
// "--save cubemap=PATH: ".
std::string CommandLineCubeWords(const std::string& dir) {
  const std::string cmd = "cd '" + dir + "' && env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" + dir +
                          "' '" + GYRELLE_EXE +
                          "' --save 'cubemap=" + dir + "/cli.png,face=30000' '" + GYRELLE_SOURCE_DIR +
                          "/resources/default_panorama.png' '" + dir + "/cli-out.png' 2>'" + dir + "/cli-err.txt'";
  std::system(cmd.c_str());
  std::stringstream text;
  text << std::ifstream(dir + "/cli-err.txt").rdbuf();
  const std::string err = text.str();
  const std::string lead = "--save cubemap=" + dir + "/cli.png: ";
  const size_t at = err.find(lead);
  if (at == std::string::npos) return "";
  const size_t end = err.find('\n', at);
  return err.substr(at + lead.size(), end - at - lead.size());
}

using ExportSheets = ScriptDirTest;

// The size is typed as a person types it, over the size the sheet shows;
// OK, then the alert's OK. The chooser has an answer waiting that must not
// be taken: nothing may be asked for, let alone written.
TEST_F(ExportSheets, ASizeTheRunCannotMakeIsRefusedInAnAlertAndNothingStarts) {
  // A float picture: the layers of the other sheets at their largest side
  // then need 19.2 GB, more than the run is told to plan for, whatever the
  // machine has.
  const std::string floatInput = dir_ + "/float.tif";
  const std::string convert = "convert '" + std::string(GYRELLE_SOURCE_DIR) +
                              "/resources/default_panorama.png' -depth 32 -define quantum:format=floating-point '" +
                              floatInput + "' 2>/dev/null";
  const bool haveFloat = std::system(convert.c_str()) == 0 && Exists(floatInput);
  const std::string cubeWords = CommandLineCubeWords(dir_);
  ASSERT_NE(cubeWords, "") << "the command line no longer refuses face=30000 of a 1024-pixel-wide input";
  struct Case {
    const char* what;
    std::string steps;  // from the main window to the sheet's OK
    std::string says;
    bool floatPicture;
  };
  const std::string polyhedron = "click 83\nwindow Export polyhedron\n";
  const Case cases[] = {
      {"the cube map", "click 65\nwindow cubemap\nfill 3 30000\n", "cannot export the cube map: " + cubeWords, false},
      {"the polyhedron map", polyhedron + "popup 7 3\nfill 3 30000\n",
       "cannot export the polyhedron map: a layer of 60000 x 30000 pixels is larger than the 32767 pixels a side may "
       "have; choose a smaller size; nothing was written",
       false},
      {"the faces", polyhedron + "popup 7 1\nfill 3 30000\n",
       "cannot export the faces: making it (a layer of 30000 x 30000 pixels) beside the picture and its levels "
       "needs ",
       true},
      {"the 3D model", polyhedron + "popup 7 2\nfill 3 30000\n",
       "cannot export the 3D model: making it (a layer of 30000 x 30000 pixels) beside the picture and its levels "
       "needs ",
       true},
      {"the sized result", "click 40\nwindow Export PSD with size\npopup 7 3\nfill 3 30000\nfill 4 30000\n",
       "cannot export the sized result: making it (a layer of 30000 x 30000 pixels) beside the picture and its "
       "levels needs ",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.floatPicture && !haveFloat) {
      std::printf("%s: skipped (no float picture from ImageMagick)\n", c.what);
      continue;
    }
    const std::string script = "window xparams\nchooser " + dir_ + "/export.psd\n" + c.steps +
                               "click 1\n"
                               "expect window caution alert\nwindow caution alert\nexpect text 2 The export was not "
                               "started\nclick 1\nwindow xparams\nexpect window xparams\nclick 2\n";
    const MeasuredRun run = RunMeasured(dir_, script, {"-q", "--set", "Foky=Fo07", "--memory-limit", "8G"},
                                        c.floatPicture ? floatInput : std::string(GYRELLE_SOURCE_DIR) +
                                                                          "/resources/default_panorama.png");
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    if (c.floatPicture) {
      EXPECT_NE(run.err.find(" GiB of memory while it runs, more than the 8 GiB --memory-limit gives; to go on, "
                             "choose a smaller size, or for the next run, give a larger --memory-limit"),
                std::string::npos)
          << run.err;
    }
    // The steps after the alert ran: the dialog ended with OK and its result.
    EXPECT_EQ(run.err.find("steps.txt:"), std::string::npos) << run.err;
    EXPECT_TRUE(Exists(dir_ + "/out.png")) << run.err;
    for (const char* name : {"export.psd", "export_d.psd", "export.obj", "export.jpg"})
      EXPECT_FALSE(Exists(dir_ + "/" + name)) << name;
    // Reading the picture and its levels is all the run did.
    EXPECT_LT(run.peakKB, 300 * 1024) << "peak resident size " << run.peakKB << " kB";
    std::printf("%s refused; peak resident size %ld kB\n", c.what, run.peakKB);
    std::remove((dir_ + "/out.png").c_str());
  }
}

// Under --memory-limit a sheet weighs what the run holds beside the export
// (the picture, its levels, the rows of the export's pass, its coder) as
// the command line's plan weighs the same --save: it refuses what the
// --save refuses, by the same figures, before anything is chosen. Each
// export's own layer fits in the limit many times over; the run with it
// does not, while the run without it does.
TEST_F(ExportSheets, ASheetRefusesWhatTheSameSaveRefusesByTheSameFigures) {
  const struct {
    const char* what;
    std::string steps;  // from the main window to the sheet's OK
    std::string save;   // the same export as --save
    const char* limit;
  } cases[] = {
      {"the sized result", "click 40\nwindow Export PSD with size\npopup 7 3\nfill 3 3000\nfill 4 1500\n",
       "psd=" + dir_ + "/p.psd,size=custom,width=3000,height=1500", "40M"},
      {"the cube map", "click 65\nwindow cubemap\nfill 3 512\n", "cubemap=" + dir_ + "/c.png,face=512", "24M"},
      {"the brick sphere", "click 64\nwindow brick sphere\nfill 3 150\n", "ldraw=" + dir_ + "/b.ldr,layers=150",
       "40M"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string options = std::string("--threads 2 --memory-limit ") + c.limit;
    const std::string figures = CommandLineMemoryWords(dir_, options, c.save);
    ASSERT_NE(figures, "") << "the command line no longer refuses --save " << c.save << " under " << c.limit;
    const std::string typed = c.limit;
    EXPECT_NE(figures.find(" more than the " + typed.substr(0, typed.size() - 1) + " MiB --memory-limit gives"),
              std::string::npos)
        << figures;
    const std::string script = "window xparams\nchooser " + dir_ + "/export.psd\n" + c.steps +
                               "click 1\nexpect window caution alert\nwindow caution alert\nexpect text 2 The export "
                               "was not started\nclick 1\nwindow xparams\nexpect window xparams\nclick 2\n";
    const MeasuredRun run =
        RunMeasured(dir_, script, {"-q", "--threads", "2", "--memory-limit", c.limit, "--set", "Foky=Fo07"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find(std::string("cannot export ") + c.what + ": making it ("), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(") beside the picture and its levels " + figures + "; to go on, "), std::string::npos)
        << "the command line says: " << figures << "\n" << run.err;
    EXPECT_EQ(run.err.find("steps.txt:"), std::string::npos) << run.err;
    for (const char* entry : {"export.psd", "export_d.psd", "p.psd", "c_d.png", "b.ldr"})
      EXPECT_FALSE(Exists(dir_ + "/" + entry)) << entry;
    std::remove((dir_ + "/out.png").c_str());
  }
}

// Within what the input fills, the sheet's face is taken as before.
TEST_F(ExportSheets, AFaceTheInputFillsIsExported) {
  const MeasuredRun run = RunMeasured(dir_,
                                      "window xparams\nchooser " + dir_ +
                                          "/c.png\nclick 65\nwindow cubemap\nfill 3 512\nclick 1\nsettle\n"
                                          "expect command-ok\nwindow xparams\nclick 2\n",
                                      {"-q"});
  EXPECT_EQ(run.status, 0) << run.err;
  for (const char* tag : {"_d", "_u", "_l", "_b", "_r", "_f"})
    EXPECT_TRUE(Exists(dir_ + "/c" + tag + ".png")) << tag << "\n" << run.err;
}

// The lines of a log, in order.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// What follows `lead` on each line that starts with it.
std::vector<std::string> Tails(const std::string& text, const std::string& lead) {
  std::vector<std::string> tails;
  for (const std::string& line : Lines(text))
    if (line.rfind(lead, 0) == 0) tails.push_back(line.substr(lead.size()));
  return tails;
}

// A size typed outside its sheet's range: the field left shows the size the
// export makes, and before the export starts (here its chooser is
// cancelled, so nothing is written) a note says what became of what was
// typed, in the words --save prints for the same size.
TEST_F(ExportSheets, ASizePutIntoRangeIsShownAndNamedAsTheCommandLineNamesIt) {
  struct Case {
    const char* what;  // the export, as the note names it
    std::string steps;  // from the main window to the sheet's OK
    std::string save;   // the same export and size as --save KIND=PATH,...
    std::vector<std::string> words;
  };
  const std::string polyhedron = "click 83\nwindow Export polyhedron\n";
  const Case cases[] = {
      {"the sized result",
       "click 40\nwindow Export PSD with size\npopup 7 3\nfill 3 40000\nkey tab\nexpect text 3 30000\ntype 1\n"
       "key tab\nexpect text 4 2\n",
       "psd=" + dir_ + "/p.psd,size=custom,width=40000,height=1",
       {"width=40000 is above 30000; the document is 30000 pixels wide",
        "height=1 is below 2; the document is 2 pixels high"}},
      {"the brick sphere", "click 64\nwindow brick sphere\nfill 3 999\n", "ldraw=" + dir_ + "/b.ldr,layers=999",
       {"layers=999 is outside 3..150; the sphere is built of 150 layers"}},
      {"the cube map", "click 65\nwindow cubemap\nfill 3 1\n", "cubemap=" + dir_ + "/c.png,face=1",
       {"face=1 is below 2; the faces are 2 pixels a side"}},
      {"the faces", polyhedron + "popup 7 1\nfill 3 1\n", "faces=" + dir_ + "/f.psd,size=1",
       {"size=1 is below 2; the document's longer side is 2 pixels"}},
      {"the 3D model", polyhedron + "popup 7 2\nfill 3 1\n", "obj=" + dir_ + "/m.obj,size=1",
       {"size=1 is below 2; the texture is 2 pixels a side"}},
      {"the polyhedron map", polyhedron + "popup 7 3\nfill 3 1\n", "polymap=" + dir_ + "/m.png,size=1",
       {"size=1 is below 2; the map is 2 pixels high"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const MeasuredRun run = RunMeasured(dir_,
                                        "window xparams\nchooser cancel\nchooser cancel\n" + c.steps +
                                            "click 1\nsettle\nwindow xparams\nexpect window xparams\nclick 2\n",
                                        {"--set", "Foky=Fo07"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Tails(run.err, std::string("gyrelle: note: ") + c.what + ": "), c.words) << run.err;
    const std::string cli = SaveRunErr(dir_, "--set Foky=Fo07 --save '" + c.save + "'");
    const std::string save = c.save.substr(0, c.save.find(','));
    EXPECT_EQ(Tails(cli, "gyrelle: --save " + save + ": "), c.words) << cli;
  }
}

bool EndsDone(const std::string& line) {
  const std::string done = "...90...100 - done.";
  return line.size() >= done.size() && line.compare(line.size() - done.size(), done.size(), done) == 0;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& start, size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return lines.size();
}

// A cube map exported from the dialog; then an action that speaks at once
// (settings that cannot be loaded); then a second export and the dialog's
// OK. Each export's line ends done and its files are named right below it,
// before the next action's line: the line is not left open at 90 % for the
// next action to break, nor ended by the next export's start.
TEST_F(ExportSheets, AnExportsLineEndsDoneWithItsFilesNamedBeforeTheNextAction) {
  const std::string missing = dir_ + "/missing.q2q";
  const std::string script = "window xparams\nchooser " + dir_ + "/c.png\nclick 65\nwindow cubemap\nfill 3 128\n"
                             "click 1\nsettle\nexpect command-ok\nwindow xparams\nchooser " + missing +
                             "\nclick 35\nwindow caution alert\nclick 1\nwindow xparams\nchooser " + dir_ +
                             "/sized.psd\nclick 40\nwindow Export PSD with size\npopup 7 3\nfill 3 300\nfill 4 150\n"
                             "click 1\nsettle\nwindow xparams\nclick 2\n";
  const MeasuredRun run = RunMeasured(dir_, script, {});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  // The export's line, whatever it is labelled, is the one after the levels.
  const size_t cube = IndexOf(lines, "gyrelle: levels: ") + 1;
  ASSERT_LT(cube, lines.size()) << run.err;
  EXPECT_EQ(lines[cube].rfind("gyrelle: exporting: 0...", 0), 0u) << "labelled as the command line labels it\n"
                                                                   << run.err;
  EXPECT_TRUE(EndsDone(lines[cube])) << run.err;
  const char* tags[] = {"_d", "_u", "_l", "_b", "_r", "_f"};
  for (size_t i = 0; i < 6; ++i)
    EXPECT_EQ(cube + 1 + i < lines.size() ? lines[cube + 1 + i] : "", "gyrelle: wrote " + dir_ + "/c" + tags[i] + ".png")
        << run.err;
  EXPECT_EQ(cube + 7 < lines.size() ? lines[cube + 7] : "", "gyrelle: cannot open \"" + missing + "\": no such file")
      << run.err;
  const size_t sized = cube + 8;
  ASSERT_LT(sized, lines.size()) << run.err;
  EXPECT_TRUE(EndsDone(lines[sized])) << run.err;
  EXPECT_EQ(sized + 1 < lines.size() ? lines[sized + 1] : "", "gyrelle: wrote " + dir_ + "/sized.psd") << run.err;
  // The result of the dialog's OK: rendered, then written.
  const size_t render = IndexOf(lines, "gyrelle: rendering: ", sized + 1);
  ASSERT_EQ(render, sized + 2) << run.err;
  EXPECT_EQ(IndexOf(lines, "gyrelle: wrote " + dir_ + "/out.png", render), lines.size() - 1) << run.err;
  // Every line is whole: no progress figures run into another line.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line;
}

// Cancel pressed in the export's window: its line ends where it stood, not
// filled to 100 and called done by what comes next, and says it was
// cancelled; nothing is named. A brick sphere's plan ends so too.
TEST_F(ExportSheets, AnExportCancelledInItsWindowDoesNotReadDone) {
  const struct {
    const char* what;
    std::string steps;
    const char* file;
  } cases[] = {
      {"a cube map", "chooser " + dir_ + "/c.png\nclick 65\nwindow cubemap\nfill 3 512\n", "c_d.png"},
      {"a brick sphere's plan",
       "chooser " + dir_ + "/p.psd\nclick 64\nwindow brick sphere\ncheck 8 1\ncheck 9 0\ncheck 10 0\nfill 3 40\n", "p.psd"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string script =
        "window xparams\n" + c.steps + "click 1\nwindow progress\nclick 9\nsettle\nwindow xparams\nclick 2\n";
    const MeasuredRun run = RunMeasured(dir_, script, {});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.err);
    const size_t line = IndexOf(lines, "gyrelle: levels: ") + 1;
    ASSERT_LT(line + 1, lines.size()) << run.err;
    EXPECT_EQ(lines[line].find("done"), std::string::npos) << run.err;
    EXPECT_EQ(lines[line].find("100"), std::string::npos) << run.err;
    const std::string cancelled = " - cancelled.";
    EXPECT_TRUE(lines[line].size() > cancelled.size() &&
                lines[line].compare(lines[line].size() - cancelled.size(), cancelled.size(), cancelled) == 0)
        << run.err;
    EXPECT_EQ(lines[line + 1].rfind("gyrelle: rendering: 0...", 0), 0u) << run.err;
    EXPECT_EQ(run.err.find("wrote " + dir_ + "/" + c.file), std::string::npos) << run.err;
    EXPECT_FALSE(Exists(dir_ + "/" + c.file));
  }
}

}  // namespace
