// The X server dies at points all through the window library's start on
// it: its connections are dropped once it has said so many bytes of the
// start, from the first kilobyte to the whole start the window opens
// after. Each run says the display went away and accepts its settings at
// once, or opens its window and is cancelled by the lost display; it ends
// with its own status, and in a sanitized tree with no leak reported, by
// the leak suppressions the program carries alone: what the libraries
// keep of a connection that died in their start is named there, and
// nothing of ours. Skipped where the X tools are missing.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "relay_server.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 900;
const std::string kOpened = "gyrelle: opened \"Gyrelle 2\" on the display";
constexpr char kOlder[] = "an older result";
// The cuts tried across the start.
constexpr int kCuts = 28;

std::string Slurped(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StartCut : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    out_ = dir_ + "/out.png";
  }
  // gyrelle's dialog on `display`, with the leak options the test was given
  // and no suppressions of its own.
  bool Spawn(Child* gyrelle, const std::string& display) {
    std::ofstream(out_) << kOlder;
    return gyrelle->Spawn(
        {GYRELLE_EXE, "--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out_},
        {"DISPLAY=" + display, "HOME=" + dir_ + "/home"}, dir_ + "/err.txt");
  }
  std::string out_;
};

TEST_F(StartCut, AServerThatDiesInTheWindowLibrarysStartLeavesTheRunItsOwnStatusAndNoLeak) {
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  const double patience = 60 * kSlowdown * LoadFactor();

  // The whole start: what the server says to the window library's
  // connections until the window is open.
  long whole = 0;
  {
    RelayServer server;
    ASSERT_TRUE(server.Start(desk.display(), 0, -1)) << "no free port for the server";
    Child gyrelle;
    ASSERT_TRUE(Spawn(&gyrelle, server.display()));
    if (!gyrelle.WaitForErr(kOpened, patience)) {
      if (gyrelle.Err().find("built without SDL2") != std::string::npos) GTEST_SKIP() << "built without SDL2";
      FAIL() << "no window through the relay\n" << gyrelle.Err();
    }
    whole = server.said();
    gyrelle.Signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(gyrelle.Wait(patience, &status)) << gyrelle.Err();
    EXPECT_EQ(status, 143) << gyrelle.Err();
  }
  ASSERT_GT(whole, kCuts);

  struct Tally {
    int runs = 0, leaks = 0, opened = 0, accepted = 0;
  };
  std::map<long, Tally> table;
  for (int i = 0; i <= kCuts; ++i) {
    // From the first kilobyte (the connection's opening is about ten) to
    // the whole start.
    const long cutAfter = 1000 + (whole - 1000) * i / kCuts;
    SCOPED_TRACE("cut after " + std::to_string(cutAfter) + " of " + std::to_string(whole) + " bytes");
    RelayServer server;
    ASSERT_TRUE(server.Start(desk.display(), 0, cutAfter)) << "no free port for the server";
    Child gyrelle;
    ASSERT_TRUE(Spawn(&gyrelle, server.display()));
    // A start that got through before the cut opens the window, which the
    // lost display then cancels; a stop ends it otherwise.
    const bool opened = gyrelle.WaitForErr(kOpened, patience);
    if (opened) gyrelle.Signal(SIGTERM);
    int status = -1;
    const bool ended = gyrelle.Wait(patience, &status);
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << err;
    // The start given up: the settings accepted at once and rendered.
    // Past the start, as the window was made: the dialog cancelled.
    const bool accepted = err.find("the dialog accepts its settings at once") != std::string::npos;
    Tally& tally = table[cutAfter];
    ++tally.runs;
    tally.opened += opened;
    tally.accepted += accepted;
    tally.leaks += err.find("LeakSanitizer") != std::string::npos;
    EXPECT_EQ(err.find("LeakSanitizer"), std::string::npos) << err;
    if (accepted) {
      EXPECT_EQ(status, 0) << err;
      EXPECT_NE(Slurped(out_), kOlder) << "the accepted settings were not rendered\n" << err;
    } else {
      EXPECT_TRUE(status == 1 || (opened && status == 143)) << err;
      EXPECT_EQ(Slurped(out_), kOlder);
      if (status == 1) {
        EXPECT_NE(err.find("went away"), std::string::npos) << err;
      }
    }
  }
  std::printf("the window library's start and the window's making: %ld bytes\n", whole);
  std::printf("  cut after  runs  accepted  opened  leaks\n");
  for (const auto& [cut, t] : table)
    std::printf("  %9ld  %4d  %8d  %6d  %5d\n", cut, t.runs, t.accepted, t.opened, t.leaks);
}

}  // namespace
