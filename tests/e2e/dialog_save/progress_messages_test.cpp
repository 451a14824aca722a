// Messages and progress share stderr: read through a pipe, as a log reads
// it, no message starts inside a progress line, whoever writes it (gyrelle,
// its dialog front end or the plug-in's dialog layer) and whatever phase is
// open; a broken phase's line goes on below the message. Every line starts
// with the program's name.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>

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
      {"a save the dialog cannot do", "--set Foky=Fo45 --save faces=$DIR/f.psd", "needs a polyhedral output mode"},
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

}  // namespace
