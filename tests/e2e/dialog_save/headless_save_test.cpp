// A --save from the command line runs headless whether or not a display is
// there: on a live X server of the test's own it opens no window (none is
// made on the screen while it runs, and no "opened" line is said) and
// writes the same bytes as a run without DISPLAY.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "save_run.h"
#include "tests/e2e/desktop/desk.h"

namespace {

// The windows on the screen: the root's children, one line each.
int WindowsShown(const Desk& desk) {
  std::istringstream in(desk.Run("xwininfo -root -children", 5));
  int n = 0;
  for (std::string line; std::getline(in, line);)
    if (line.find_first_not_of(' ') != std::string::npos && line.compare(line.find_first_not_of(' '), 2, "0x") == 0) ++n;
  return n;
}

TEST(HeadlessSave, ACommandLineSaveOpensNoWindowOnADisplayAndWritesTheSameBytes) {
  Desk desk;
  std::string why;
  if (!desk.Start(800, 600, false, &why)) GTEST_SKIP() << why;
  ASSERT_EQ(WindowsShown(desk), 0) << "a bare screen to start from";
  const std::string args = "--set Foky=Fo07 --save psd=$DIR/r.psd,width=300,height=150 --save cubemap=$DIR/c.png,face=64 "
                           "--save settings=$DIR/s.q2q";
  const std::vector<std::string> files = {"r.psd", "c_d.png", "c_u.png", "c_l.png", "c_b.png",
                                          "c_r.png", "c_f.png", "s.q2q", "out.png"};
  const SaveRun plain = RunGyrelle(args);
  ASSERT_EQ(plain.status, 0) << plain.err;
  std::map<std::string, std::string> written;
  for (const std::string& f : files) {
    written[f] = Slurp(plain.dir + "/" + f);
    ASSERT_FALSE(written[f].empty()) << f;
    std::remove((plain.dir + "/" + f).c_str());
  }

  // The same run on the display, watched while it works.
  std::vector<std::string> argv = {GYRELLE_EXE};
  std::istringstream words(args);
  for (std::string w; words >> w;) {
    for (size_t at; (at = w.find("$DIR")) != std::string::npos;) w.replace(at, 4, plain.dir);
    argv.push_back(w);
  }
  argv.push_back(GYRELLE_SOURCE_DIR "/resources/default_panorama.png");
  argv.push_back(plain.dir + "/out.png");
  const std::string home = plain.dir + "/home";
  Child run;
  ASSERT_TRUE(run.Spawn(argv,
                        {"DISPLAY=" + desk.display(), "HOME=" + home, "XDG_CONFIG_HOME=" + home + "/.config",
                         "XDG_CACHE_HOME=" + home + "/.cache"},
                        plain.dir + "/shown.txt"));
  int status = -1, most = 0;
  bool ended = false;
  // Bounded only so that a run that hangs fails rather than waits for ever.
  for (int turn = 0; turn < 6000 && !ended; ++turn) {
    most = std::max(most, WindowsShown(desk));
    ended = run.Wait(0.05, &status);
  }
  ASSERT_TRUE(ended) << run.Err();
  EXPECT_EQ(status, 0) << run.Err();
  EXPECT_EQ(most, 0) << "windows appeared on the screen while the saves ran";
  EXPECT_EQ(run.Err().find("opened"), std::string::npos) << run.Err();
  for (const std::string& f : files) EXPECT_TRUE(Slurp(plain.dir + "/" + f) == written[f]) << f;
  RemoveDir(plain.dir);
}

}  // namespace
