// A dialog script's run keeps its settings and thumbnails in its own home:
// the user's home and XDG folders stay as they were, whatever they are set
// to.
#include <gtest/gtest.h>

#include "tests/e2e/dialog/script_run.h"
#include "tests/support/user_folders.h"

namespace {

class ScriptOwnFolders : public ScriptDirTest {};

TEST_F(ScriptOwnFolders, ARunLeavesTheUsersFoldersAsTheyWere) {
  StandInUserFolders user;
  ASSERT_TRUE(user.Made());
  // The OK caches the settings; the saved settings file gets a thumbnail.
  const ScriptRun run = RunDialogScript(dir_, "window xparams\nclick 2\n", "--save settings='" + dir_ + "/s.q2q'",
                                        "result.png");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Wrote());
  EXPECT_EQ(user.Changes(), "");
}

}  // namespace
