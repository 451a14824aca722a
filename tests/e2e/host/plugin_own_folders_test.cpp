// A run the suites start keeps what it keeps (the dialog's last settings, a
// saved file's thumbnail) in folders of its own: the user's home and XDG
// folders stay as they were, whatever they are set to.
#include <gtest/gtest.h>

#include "plugin_fixture.h"
#include "tests/support/user_folders.h"

namespace gyhost_e2e {
namespace {

class UserFolders : public PluginOnPlasma {};

TEST_F(UserFolders, RunsLeaveTheUsersFoldersAsTheyWere) {
  StandInUserFolders user;
  ASSERT_TRUE(user.Made());
  const std::string ok = dir_ / "ok.txt";
  WriteFile(ok, "window xparams\nclick 2\n");
  // The dialog's OK caches the settings; a saved settings file gets a
  // thumbnail. Quietly and aloud, the two ways the suites start gyrelle.
  RunResult r = Run({"--dialog-script", ok, "--save", "settings=" + (dir_ / "quiet.q2q"), in_, dir_ / "quiet.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  r = RunAloud({"--dialog-script", ok, "--save", "settings=" + (dir_ / "aloud.q2q"), in_, dir_ / "aloud.png"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(user.Changes(), "");
  // What the runs kept is in the test's folders.
  EXPECT_TRUE(Exists(dir_ / "config/Gyrelle 2/Gyrelle 2 cached settings C"));
  EXPECT_TRUE(Exists(dir_.Home() + "/.cache/thumbnails/normal"));
}

}  // namespace
}  // namespace gyhost_e2e
