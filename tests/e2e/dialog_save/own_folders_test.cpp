// The save runs, plain and stopped ones, keep their settings and thumbnails
// in their own home: the user's home and XDG folders stay as they were,
// whatever they are set to.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <fstream>

#include "save_run.h"
#include "stop_run.h"
#include "tests/support/user_folders.h"

namespace {

TEST(SaveOwnFolders, RunsLeaveTheUsersFoldersAsTheyWere) {
  StandInUserFolders user;
  ASSERT_TRUE(user.Made());
  const std::string script = NewDir();
  std::ofstream(script + "/ok.txt") << "window xparams\nclick 2\n";
  // The OK caches the settings; the saved settings file gets a thumbnail.
  const SaveRun saved = RunGyrelle("--dialog-script '" + script + "/ok.txt' --save settings=$DIR/s.q2q");
  EXPECT_EQ(saved.status, 0) << saved.err;
  // The runner of the stopped runs, here left to end by itself.
  const std::string dir = NewDir();
  const int pid = StartGyrelleIn(dir, {"-q", "--dialog-script", script + "/ok.txt", "--save", "settings=" + dir + "/s.q2q",
                                       GYRELLE_SOURCE_DIR "/resources/default_panorama.png", dir + "/out.png"});
  int raw = 0;
  ASSERT_EQ(waitpid(pid, &raw, 0), pid);
  EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << Slurp(dir + "/err.txt");
  EXPECT_EQ(user.Changes(), "");
  for (const std::string& d : {script, saved.dir, dir}) RemoveDir(d);
}

}  // namespace
