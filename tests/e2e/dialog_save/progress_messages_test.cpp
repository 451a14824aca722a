// Messages and progress share stderr: read through a pipe, as a log reads
// it, no message starts inside a progress line, whoever writes it (gyrelle,
// its dialog front end or the plug-in's dialog layer) and whatever phase is
// open; a broken phase's line goes on below the message. Every line starts
// with the program's name. Each file the dialog writes is named once, as it
// is put in place, its export's line ended before.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "save_run.h"

namespace {

TEST(ProgressAndMessages, NoMessageStartsInsideAProgressLine) {
  struct Case {
    const char* what;
    std::string args;
    const char* says;  // a message the run writes
  };
  const Case cases[] = {
      // The script's refusal comes from the plug-in's dialog layer while the
      // picture's levels line is open.
      {"a dialog script's failed step", "--dialog-script $DIR/steps.txt", "the dialog's input ended"},
      // The mode of an older settings file is known only once the dialog has
      // read it: the dialog refuses the save while the levels line is open.
      {"a save the dialog cannot do",
       "--load '" + std::string(GYRELLE_SOURCE_DIR) + "/tests/frame/settings/data/v44.q2q' --save faces=$DIR/f.psd",
       "needs a polyhedral output mode"},
      {"a size put into range", "--set Foky=Fo07 --save cubemap=$DIR/c.png,face=0", "face=0 is below 2"},
  };
  // A progress line: a label, then figures by tens, perhaps done.
  const std::regex progress(R"(gyrelle: [a-z0-9 ]+: [0-9]+(\.\.\.[0-9]+)*( - done\.)?)");
  const std::regex startsAsProgress(R"(gyrelle: [a-z0-9 ]+: [0-9].*)");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = NewDir();
    std::ofstream(dir + "/steps.txt") << "click 99\n";
    std::string args = c.args;
    for (size_t at; (at = args.find("$DIR")) != std::string::npos;) args.replace(at, 4, dir);
    std::string err;
    Shell("cd '" + dir + "' && mkdir -p home && env -u DISPLAY -u XDG_CONFIG_HOME HOME='" + dir + "/home' '" +
              GYRELLE_EXE + "' " + args + " '" + GYRELLE_SOURCE_DIR + "/resources/default_panorama.png' out.png 2>&1 | cat",
          &err);
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    EXPECT_EQ(err.find('\r'), std::string::npos) << err;
    size_t lines = 0;
    for (size_t at = 0; at < err.size();) {
      size_t end = err.find('\n', at);
      if (end == std::string::npos) end = err.size();
      const std::string line = err.substr(at, end - at);
      at = end + 1;
      ++lines;
      // Whoever writes it, a line is gyrelle's.
      EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line;
      if (std::regex_match(line, startsAsProgress)) {
        EXPECT_TRUE(std::regex_match(line, progress)) << "a message inside a progress line: " << line;
      }
    }
    EXPECT_GT(lines, 1u) << err;
    EXPECT_EQ(err.back(), '\n') << "the last line is left open: " << err;
    RemoveDir(dir);
  }
}

// Each of the dialog's actions that write a file, followed at once by one
// that speaks at once (a settings file that cannot be opened): the file is
// named once, before that message, right below its export's line ended
// done when it has one; the picture's levels line ended done as the dialog
// opened, and nothing held back resumes it later.
TEST(ProgressAndMessages, EachDialogFileIsNamedOnceAsItIsPutInPlace) {
  struct Case {
    const char* what;
    const char* steps;  // from the main window, $DIR the run's folder
    const char* file;   // what is written, $DIR as above; empty: the one file in $DIR/home/Pictures
    bool exportLine;
  };
  const Case cases[] = {
      {"a settings save", "chooser $DIR/s.q2q\nclick 26\n", "$DIR/s.q2q", false},
      {"the photo command", "click 96\nsettle\nwindow xparams\n", "", true},
      {"the result dragged out", "drop-folder $DIR\ndrag 198 470 206 470 -50 470\nsettle\n",
       "$DIR/Gyrelle 2 image.psd", true},
      {"the settings dragged out", "drop-folder $DIR\ndrag 300 387 310 387 -50 387\n", "$DIR/Gyrelle 2 settings.q2q",
       false},
      {"a screenshot", "screenshot $DIR/shot.png\n", "$DIR/shot.png", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = NewDir();
    const auto expand = [&dir](std::string text) {
      for (size_t at; (at = text.find("$DIR")) != std::string::npos;) text.replace(at, 4, dir);
      return text;
    };
    // A stand-in for the desktop's opener, which the photo command hands its picture to.
    Shell("mkdir -p '" + dir + "/home' '" + dir + "/bin' && printf '#!/bin/sh\\n' > '" + dir +
              "/bin/xdg-open' && chmod +x '" + dir + "/bin/xdg-open'",
          nullptr);
    std::ofstream(dir + "/steps.txt") << "window xparams\n" << expand(c.steps) << "chooser " << dir
                                      << "/missing.q2q\nclick 35\nwindow caution alert\nclick 1\nwindow xparams\n"
                                         "click 2\n";
    std::string err;
    Shell("cd '" + dir + "' && env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" + dir +
              "/home' WAYLAND_DISPLAY=gyrelle-test PATH=\"" + dir + "/bin:$PATH\" '" + GYRELLE_EXE +
              "' --dialog-script steps.txt '" + GYRELLE_SOURCE_DIR + "/resources/default_panorama.png' out.png 2>&1 | cat",
          &err);
    std::string file = expand(c.file);
    if (file.empty()) {
      Shell("ls '" + dir + "/home/Pictures' 2>/dev/null", &file);
      file = dir + "/home/Pictures/" + file.substr(0, file.find('\n'));
    }
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < err.size(); at = end + 1) {
      end = err.find('\n', at);
      if (end == std::string::npos) end = err.size();
      lines.push_back(err.substr(at, end - at));
    }
    size_t named = lines.size(), refused = lines.size(), levels = 0, mentions = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (lines[i] == "gyrelle: wrote " + file) named = i;
      if (lines[i].rfind("gyrelle: cannot open", 0) == 0) refused = i;
      if (lines[i].rfind("gyrelle: levels: ", 0) == 0) ++levels;
      if (lines[i].find(file) != std::string::npos) ++mentions;
    }
    EXPECT_TRUE(Exists(file)) << file;
    EXPECT_EQ(mentions, 1u) << "named once\n" << err;
    EXPECT_LT(named, refused) << "named as it is put in place\n" << err;
    EXPECT_EQ(levels, 1u) << "the levels line ended once\n" << err;
    if (c.exportLine && named < lines.size()) {
      const std::string line = named > 0 ? lines[named - 1] : std::string();
      EXPECT_EQ(line.rfind("gyrelle: exporting: 0...", 0), 0u) << err;
      EXPECT_NE(line.find("...100 - done."), std::string::npos) << err;
    }
    RemoveDir(dir);
  }
}

}  // namespace
