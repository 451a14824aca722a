// gyrelle's dialog whose window or display another program takes away, on a
// virtual screen of its own: a window destroyed in its first moments, while
// the first preview is made on a busy core, ends the dialog as its Cancel
// would. Skipped where the X tools are missing.
#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 720;
const std::string kOpened = "gyrelle: opened \"Gyrelle 2\" on the display";

// Every line is gyrelle's own: none of Xlib's, none of a crash.
void ExpectOnlyOwnLines(const std::string& err) {
  std::istringstream lines(err);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line << "\n" << err;
}

class DialogTaken : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = NewDir();
    ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
    // The page an export finished would be opened in a browser: a stand-in
    // opener that opens nothing.
    ASSERT_EQ(::mkdir((dir_ + "/bin").c_str(), 0755), 0);
    std::ofstream(dir_ + "/bin/xdg-open") << "#!/bin/sh\nexit 0\n";
    ::chmod((dir_ + "/bin/xdg-open").c_str(), 0755);
    out_ = dir_ + "/out.png";
  }
  void TearDown() override {
    if (HasFailure())
      std::printf("kept %s\n", dir_.c_str());
    else
      RemoveDir(dir_);
  }

  // gyrelle with its dialog on `desk`, on `core` alone when one is named;
  // false (the test skipped or failed) when its window does not open.
  bool OpenDialog(const Desk& desk, Child* gyrelle, const std::string& input, int core = -1) {
    std::vector<std::string> argv{GYRELLE_EXE, "--dialog", input, out_};
    if (core >= 0) argv.insert(argv.begin(), {"taskset", "-c", std::to_string(core)});
    const char* path = std::getenv("PATH");
    // A display that a machine loaded beyond its cores kept from answering
    // in the seconds gyrelle waits for it is asked again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      if (!gyrelle->Spawn(argv, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home",
                                "PATH=" + dir_ + "/bin:" + (path ? path : "/usr/bin:/bin")},
                          dir_ + "/err.txt")) {
        ADD_FAILURE() << "gyrelle did not start";
        return false;
      }
      if (gyrelle->WaitForErr(kOpened, 60)) return true;
      if (gyrelle->Err().find("cannot open the display") == std::string::npos) break;
      int status = -1;
      if (!gyrelle->Wait(60, &status)) break;
      std::remove(out_.c_str());
    }
    if (gyrelle->Err().find("built without SDL2") != std::string::npos)
      skipped_ = "gyrelle was built without SDL2";
    else
      ADD_FAILURE() << "no dialog window:\n" << gyrelle->Err();
    return false;
  }

  std::string dir_, out_, skipped_;
};

// The last core this test may run on: gyrelle shares it with a busy loop,
// as on a loaded desktop.
int SharedCore() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  int core = 0;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) core = c;
  return core;
}

// Another program destroys the dialog's window while the first preview's
// levels are still being made, at moments spread from the first instant
// over the first 0.3 s, gyrelle on one core beside a busy loop: every run
// ends as the dialog's Cancel would (exit 1, the reason, the cancel line),
// never by a crash. Nothing is drawn into the window that is gone.
TEST_F(DialogTaken, AWindowDestroyedInItsFirstMomentsEndsTheDialogAsCancel) {
  if (!ProgramInstalled("taskset")) GTEST_SKIP() << "taskset is not installed";
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  const int core = SharedCore();
  Child busy;
  ASSERT_TRUE(busy.Spawn({"taskset", "-c", std::to_string(core), "sh", "-c", "while :; do :; done"}, {}, ""));
  const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
  constexpr int kRuns = 30;
  for (int run = 0; run < kRuns; ++run) {
    const double moment = 0.01 * run;
    SCOPED_TRACE(testing::Message() << "destroyed " << moment << " s after the window opened");
    Child gyrelle;
    if (!OpenDialog(desk, &gyrelle, input, core)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    const double opened = NowMs();
    const std::string id = desk.Run("xdotool search --sync --name '^Gyrelle 2$'", 10);
    ASSERT_FALSE(id.empty()) << gyrelle.Err();
    while (NowMs() < opened + moment * 1000) ::usleep(2000);
    desk.Run("xdotool windowclose " + std::to_string(std::atoll(id.c_str())));
    int status = -1;
    ASSERT_TRUE(gyrelle.Wait(60, &status)) << "still running a minute on\n" << gyrelle.Err();
    const std::string err = gyrelle.Err();
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("\"Gyrelle 2\" was closed by another program: the dialog is cancelled"), std::string::npos)
        << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    ExpectOnlyOwnLines(err);
    if (HasFailure()) return;
  }
}

}  // namespace
