// gyrelle started beside the desktop with a home of its own keeps its
// settings and thumbnails there: the user's home and XDG folders stay as
// they were, whatever they are set to.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <fstream>
#include <string>

#include "tests/e2e/desktop/desk.h"
#include "tests/support/user_folders.h"

namespace {

TEST(DeskOwnFolders, AChildGivenAHomeKeepsToIt) {
  StandInUserFolders user;
  ASSERT_TRUE(user.Made());
  char pattern[] = "/tmp/gyrelle-desk-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string dir = pattern;
  std::ofstream(dir + "/ok.txt") << "window xparams\nclick 2\n";
  // The OK caches the settings; the saved settings file gets a thumbnail.
  // No display: the script runs the dialog headless.
  Child gyrelle;
  ASSERT_TRUE(gyrelle.Spawn({GYRELLE_EXE, "-q", "--dialog-script", dir + "/ok.txt", "--save",
                             "settings=" + dir + "/s.q2q", GYRELLE_SOURCE_DIR "/resources/default_panorama.png",
                             dir + "/out.png"},
                            {"HOME=" + dir, "DISPLAY="}, dir + "/err.txt"));
  int status = -1;
  // Only so that a hung run cannot hold the suite.
  ASSERT_TRUE(gyrelle.Wait(600, &status)) << gyrelle.Err();
  EXPECT_EQ(status, 0) << gyrelle.Err();
  EXPECT_EQ(user.Changes(), "");
  std::system(("rm -rf '" + dir + "'").c_str());
}

}  // namespace
