// A brick sphere's plan exported from the real window, cancelled in its
// progress window well into its layers, when the plan's document is large:
// the export ends within half a second of the click (the window goes, the
// export's line says it was cancelled), the dialog stays open, and nothing
// of the plan stays. Skipped where the X tools are missing.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"

namespace {

// Window coordinates of what is clicked, as the window layer lays them out.
constexpr int kBricksX = 718, kBricksY = 519;      // the parameter window's Bricks button
constexpr int kStatisticsX = 250, kStatisticsY = 54;  // the brick sheet's Statistics box
constexpr int kCancelX = 340, kCancelY = 81;       // the progress window's Cancel

std::string At(const DeskWindow& w, int x, int y) {
  return std::to_string(w.x + x) + " " + std::to_string(w.y + y);
}

TEST(BrickCancelWindow, ACancelLateInALargePlanEndsItWithinHalfASecond) {
  Desk desk;
  std::string why;
  if (!desk.Start(1280, 900, true, &why)) GTEST_SKIP() << why;
  const std::string dir = NewDir();
  ASSERT_FALSE(dir.empty());
  std::filesystem::create_directory(dir + "/home");
  std::filesystem::copy_file(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", dir + "/in.png");
  Child gyrelle;
  ASSERT_TRUE(gyrelle.Spawn({GYRELLE_EXE, "--dialog", dir + "/in.png", dir + "/out.png"},
                            {"DISPLAY=" + desk.display(), "HOME=" + dir + "/home"}, dir + "/err.txt"));
  if (!gyrelle.WaitForErr("gyrelle: opened \"Gyrelle 2\" on the display", 60 * kSlowdown * LoadFactor())) {
    if (gyrelle.Err().find("built without SDL2") != std::string::npos) GTEST_SKIP() << "gyrelle has no SDL2";
    FAIL() << gyrelle.Err();
  }
  DeskWindow main, sheet, progress;
  ASSERT_TRUE(desk.FindWindow("Gyrelle 2", &main, 10)) << gyrelle.Err();
  // The plan alone, of 150 layers: a document of gigabytes in the making.
  desk.Run("xdotool mousemove " + At(main, kBricksX, kBricksY) + " click 1");
  // Keys go to a window once it holds the keyboard, not as it opens.
  const double patience = 10 * kSlowdown * LoadFactor();
  const auto holdsKeyboard = [&](const DeskWindow& w) {
    for (const double end = NowMs() + patience * 1000; NowMs() < end; ::usleep(20000))
      if (std::atoll(desk.Run("xdotool getwindowfocus", 5).c_str()) == w.id) return true;
    return false;
  };
  ASSERT_TRUE(desk.FindWindow("Export brick sphere", &sheet, 10)) << gyrelle.Err();
  ASSERT_TRUE(holdsKeyboard(sheet)) << gyrelle.Err();
  desk.Run("xdotool key ctrl+a type 150");
  desk.Run("xdotool mousemove " + At(sheet, kStatisticsX, kStatisticsY) + " click 1");
  desk.Run("xdotool key Return");
  DeskWindow chooser;
  ASSERT_TRUE(desk.FindWindow("Save the brick sphere.s plan", &chooser, 10)) << gyrelle.Err();
  ASSERT_TRUE(holdsKeyboard(chooser)) << gyrelle.Err();
  desk.Run("xdotool key Return");
  ASSERT_TRUE(desk.FindWindow("Progress", &progress, 10)) << gyrelle.Err();
  // Well into its layers, past the sphere's build: what a tenth of the plan
  // (15 layers) costs the process here, as the export's line moves on.
  const std::string line = "exporting: 0...10...20...30...40...50";
  ASSERT_TRUE(gyrelle.WaitForErr(line, 300 * LoadFactor())) << gyrelle.Err();
  const double before = ProcessorSeconds(gyrelle.pid());
  ASSERT_TRUE(gyrelle.WaitForErr(line + "...60", 300 * LoadFactor())) << gyrelle.Err();
  const double layer = (ProcessorSeconds(gyrelle.pid()) - before) / 15;
  const double from = NowMs();
  desk.Run("xdotool mousemove " + At(progress, kCancelX, kCancelY) + " click 1");
  // From here the click waits in the process's input: whatever work it does
  // before it ends the export is its own.
  const double clicked = ProcessorSeconds(gyrelle.pid());
  bool gone = false;
  while (!gone && NowMs() - from < patience * 3000) gone = desk.Run("xdotool search --onlyvisible --name '^Progress$'", 5).empty();
  const double took = (NowMs() - from) / 1000, work = ProcessorSeconds(gyrelle.pid()) - clicked;
  std::printf("the export ended %.3f s after the click, %.3f processor seconds after it was sent (a layer: %.3f)\n",
              took, work, layer);
  EXPECT_TRUE(gone) << gyrelle.Err();
  EXPECT_LT(took, 0.5 * kSlowdown * LoadFactor()) << gyrelle.Err();
  // However loaded the machine, the end takes less than two of the plan's
  // layers: neither the rest of a layer nor dropping gigabytes waits on it.
  EXPECT_LT(work, 2 * layer) << gyrelle.Err();
  EXPECT_TRUE(gyrelle.WaitForErr(" - cancelled.\n", 10 * kSlowdown * LoadFactor())) << "the export's line is left open\n" << gyrelle.Err();
  int status = -1;
  EXPECT_FALSE(gyrelle.Wait(0.2, &status)) << "the dialog went with the export\n" << gyrelle.Err();
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    EXPECT_TRUE(name == "home" || name == "err.txt" || name == "in.png") << "left: " << name;
  }
  gyrelle.Signal(SIGTERM);
  ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  EXPECT_EQ(status, 143) << gyrelle.Err();
  if (!HasFailure()) RemoveDir(dir);
}

}  // namespace
