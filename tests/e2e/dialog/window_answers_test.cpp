// gyrelle's dialog in a real window under a window manager, answered as a
// person answers it: the --save files asked for with --dialog wait for its
// OK and take the settings it holds then; a brick sphere's export started
// in it stops at once for the Cancel of its progress window; and when the
// window is destroyed or the display goes during that export, the
// cancelled line names it; a dialog held from the processor longer than a
// silent display is given goes on, and hears its Cancel. Skipped where the
// X tools are missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "dialog/nib_gyre.h"
#include "platform/ui/window.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 900;

const UiItemDefinition* Item(const char* window, int32_t id) {
  const UiWindowDefinition* def = FindGyreWindow(window);
  for (int32_t i = 0; def && i < def->itemCount; ++i)
    if (def->items[i].id == id) return &def->items[i];
  return nullptr;
}

// The screen point at the centre of `item` of the window at `w`.
std::string Centre(const DeskWindow& w, const UiItemDefinition* item) {
  return std::to_string(w.x + (item->bounds.left + item->bounds.right) / 2) + " " +
         std::to_string(w.y + (item->bounds.top + item->bounds.bottom) / 2);
}

// The id of the first visible window whose title matches `pattern` (a
// regular expression), waited for; 0 when none came.
int64_t WindowMatching(const Desk& desk, const std::string& pattern, double seconds) {
  const double patience = seconds * kSlowdown * LoadFactor();
  for (const double end = NowMs() + patience * 1000; NowMs() < end; ::usleep(50000)) {
    const std::string ids = desk.Run("xdotool search --onlyvisible --name '" + pattern + "'", 5);
    if (!ids.empty()) return std::atoll(ids.c_str());
  }
  return 0;
}

class WindowAnswers : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    // The choosers open where the picture is: in this test's folder.
    input_ = dir_ + "/in.png";
    std::filesystem::copy_file(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", input_);
    out_ = dir_ + "/out.png";
  }
  // gyrelle with its dialog on `desk`, `extra` before the files; false (the
  // test skipped or failed) when its window does not open.
  bool OpenDialog(const Desk& desk, Child* gyrelle, DeskWindow* main, const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args{"--dialog"};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(input_);
    args.push_back(out_);
    if (!OpenWindow(desk, gyrelle, main, args)) return false;
    // Its first preview made: the window waits for the person.
    if (!WaitUntilIdle(gyrelle->pid(), 60)) {
      ADD_FAILURE() << "the dialog never waited for input\n" << gyrelle->Err();
      return false;
    }
    return true;
  }

  std::string input_, out_;
};

enum class Answer { Ok, BoxTickedThenOk, Cancel };

// With --dialog, the --save files and OUTPUT wait for the person: a window
// left alone for seconds writes none of them. OK writes them all with the
// settings the window holds then: a box ticked in it is in the saved
// settings, and OUTPUT is what a plain run of the settings OK accepted
// renders. Cancel writes none of them (exit 1).
TEST_F(WindowAnswers, SavesAskedWithTheDialogWaitForItsOk) {
  const UiItemDefinition* ok = Item("xparams", 2);
  const UiItemDefinition* cancel = Item("xparams", 3);
  const UiItemDefinition* mirror = Item("xparams", 48);
  ASSERT_TRUE(ok && cancel && mirror && ok->command == kUiCommandOK && cancel->command == kUiCommandCancel);
  const struct {
    Answer how;
    const char* what;
    int status;
  } cases[] = {
      {Answer::Ok, "OK", 0},
      {Answer::BoxTickedThenOk, "a box ticked, then OK", 0},
      {Answer::Cancel, "Cancel", 1},
  };
  const std::string settings = dir_ + "/s.q2q", psd = dir_ + "/x.psd";
  std::string savedByPlainOk;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out_) << "an older result";
    std::remove(settings.c_str());
    std::remove(psd.c_str());
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main, {"--save", "settings=" + settings, "--save", "psd=" + psd})) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    // Left alone, it waits for the person (asks nothing of the processor)
    // and has written nothing.
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    int status = -1;
    ASSERT_FALSE(gyrelle.Wait(0.1, &status)) << "the run ended with nothing clicked\n" << gyrelle.Err();
    EXPECT_FALSE(Exists(settings)) << "saved with nothing clicked";
    EXPECT_FALSE(Exists(psd)) << "saved with nothing clicked";
    EXPECT_EQ(Slurp(out_), "an older result") << "OUTPUT replaced with nothing clicked";
    if (c.how == Answer::BoxTickedThenOk) {
      desk.Run("xdotool mousemove " + Centre(main, mirror) + " click 1");
      ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    }
    desk.Run("xdotool mousemove " + Centre(main, c.how == Answer::Cancel ? cancel : ok) + " click 1");
    const bool ended = gyrelle.Wait(120 * kSlowdown * LoadFactor(), &status);
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << err;
    EXPECT_EQ(status, c.status) << err;
    if (c.status != 0) {
      EXPECT_FALSE(Exists(settings));
      EXPECT_FALSE(Exists(psd));
      EXPECT_EQ(Slurp(out_), "an older result");
      EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
      continue;
    }
    ASSERT_TRUE(Exists(settings) && Exists(psd)) << err;
    const std::string saved = Slurp(settings);
    if (c.how == Answer::Ok) savedByPlainOk = saved;
    if (c.how == Answer::BoxTickedThenOk) {
      EXPECT_NE(saved, savedByPlainOk) << "the saved settings are not those the window held at OK";
    }
    // The settings OK accepted are the next run's: a plain run renders them.
    const std::string plain = PlainRender(dir_, input_);
    ASSERT_FALSE(plain.empty());
    EXPECT_TRUE(Slurp(out_) == plain) << "OK's result differs from a plain render";
    // And the settings saved are those too: loaded, they render the same.
    const std::string loaded = dir_ + "/loaded.png";
    Child load;
    ASSERT_TRUE(load.Spawn({GYRELLE_EXE, "--load", settings, input_, loaded}, {"HOME=" + dir_ + "/fresh"},
                           dir_ + "/load-err.txt"));
    ASSERT_TRUE(load.Wait(120 * kSlowdown * LoadFactor(), &status));
    ASSERT_EQ(status, 0) << load.Err();
    EXPECT_TRUE(Slurp(loaded) == plain) << "the saved settings render otherwise than OK's";
    if (HasFailure()) return;
  }
}

enum class End { CancelInProgress, WindowDestroyed, DisplayGone };

// A brick sphere's plan of 150 layers exported from the window: while its
// sphere is built (seconds of work), Cancel in its progress window ends
// the export within half a second or so, the dialog still open; a window
// destroyed or a display gone ends the run cancelled, its line naming the
// export as a stop's does.
TEST_F(WindowAnswers, ABrickExportInTheWindowEndsAsAsked) {
  const UiItemDefinition* bricks = Item("xparams", 64);
  const UiItemDefinition* statistics = Item("brick sphere", 9);
  const UiItemDefinition* stop = Item("progress", 9);
  ASSERT_TRUE(bricks && statistics && stop);
  const struct {
    End how;
    const char* what;
  } cases[] = {
      {End::CancelInProgress, "Cancel in the progress window"},
      {End::WindowDestroyed, "the window destroyed"},
      {End::DisplayGone, "the display gone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out_) << "an older result";
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    // The sheet: 150 layers, the plan alone; its chooser takes the name it
    // offers, in this folder.
    desk.Run("xdotool mousemove " + Centre(main, bricks) + " click 1");
    // Keys go to a window once it holds the keyboard, not as it opens.
    DeskWindow sheet;
    ASSERT_TRUE(WaitForKeyboard(desk, "Export brick sphere", 20, &sheet)) << gyrelle.Err();
    desk.Run("xdotool key ctrl+a type 150");
    desk.Run("xdotool mousemove " + Centre(sheet, statistics) + " click 1");
    desk.Run("xdotool key Return");
    const int64_t chooser = WindowMatching(desk, "^Save", 20);
    ASSERT_NE(chooser, 0) << "no chooser for the plan\n" << gyrelle.Err();
    ASSERT_TRUE(HoldsKeyboard(desk, chooser, 20)) << gyrelle.Err();
    desk.Run("xdotool key Return");
    DeskWindow progress;
    ASSERT_TRUE(desk.FindWindow("Progress", &progress, 20)) << gyrelle.Err();
    ASSERT_TRUE(gyrelle.WaitForErr("gyrelle: exporting", 20 * kSlowdown * LoadFactor())) << gyrelle.Err();
    const double from = NowMs();
    switch (c.how) {
      case End::CancelInProgress:
        desk.Run("xdotool mousemove " + Centre(progress, stop) + " click 1");
        break;
      case End::WindowDestroyed:
        desk.Run("xdotool windowclose " + std::to_string(main.id));
        break;
      case End::DisplayGone:
        ::kill(desk.server(), SIGKILL);
        break;
    }
    if (c.how == End::CancelInProgress) {
      // The progress window goes once the export has stopped.
      bool gone = false;
      const double allowed = 1.0 * kSlowdown * LoadFactor();
      while (!gone && NowMs() - from < 30000) {
        gone = desk.Run("xdotool search --onlyvisible --name '^Progress$'", 5).empty();
        if (!gone) ::usleep(20000);
      }
      const double took = (NowMs() - from) / 1000;
      std::printf("%s: the export ended %.3f s after it\n", c.what, took);
      EXPECT_TRUE(gone) << gyrelle.Err();
      EXPECT_LT(took, allowed) << gyrelle.Err();
      int status = -1;
      EXPECT_FALSE(gyrelle.Wait(0.5, &status)) << "the dialog went with the export\n" << gyrelle.Err();
      for (const auto& entry : std::filesystem::directory_iterator(dir_))
        EXPECT_NE(entry.path().extension(), ".psd") << "the plan was written: " << entry.path();
      gyrelle.Signal(SIGTERM);
      ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
      EXPECT_EQ(status, 143);
    } else {
      int status = -1;
      const bool ended = gyrelle.Wait(30 * kSlowdown * LoadFactor(), &status);
      if (!ended) gyrelle.Signal(SIGKILL);
      const std::string err = gyrelle.Err();
      ASSERT_TRUE(ended) << err;
      EXPECT_EQ(status, 1) << err;
      const size_t named = err.find("gyrelle: cancelled; " + out_ + " was not written; the dialog's export plan=" + dir_);
      EXPECT_NE(named, std::string::npos) << err;
      EXPECT_NE(err.find("was not written either, nothing of it stays", named == std::string::npos ? 0 : named),
                std::string::npos)
          << err;
      EXPECT_EQ(Slurp(out_), "an older result");
    }
    if (HasFailure()) return;
  }
}

// Whether process `pid` is stopped by a signal, as the kernel says.
bool StoppedBySignal(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  const size_t close = text.rfind(')');
  return close != std::string::npos && close + 2 < text.size() && (text[close + 2] == 'T' || text[close + 2] == 't');
}

// A dialog kept from the processor longer than gyrelle gives a display
// that does not answer (five seconds): here stopped outright, as a machine
// loaded far beyond its cores holds it. Its display answered all along: the
// dialog goes on where it was, and Cancel clicked after is heard as Cancel,
// with and without a window manager.
TEST_F(WindowAnswers, ADialogHeldFromTheProcessorNeverCallsItsLiveDisplayDead) {
  const UiItemDefinition* cancel = Item("xparams", 3);
  ASSERT_TRUE(cancel && cancel->command == kUiCommandCancel);
  // Past the display's patience, whatever the stop itself took.
  constexpr double kHeldSeconds = 6.5;
  for (const bool manager : {true, false}) {
    SCOPED_TRACE(manager ? "under openbox" : "without a window manager");
    std::ofstream(out_) << "an older result";
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, manager, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    gyrelle.Signal(SIGSTOP);
    ASSERT_TRUE(Eventually(10, [&] { return StoppedBySignal(gyrelle.pid()); })) << "gyrelle did not stop";
    const double stoppedAt = NowMs();
    // The held time is what this test gives: it ends when the stop has
    // lasted it.
    while (NowMs() - stoppedAt < kHeldSeconds * 1000) ::usleep(100000);
    gyrelle.Signal(SIGCONT);
    // Going on, it waits for the person again (and has not ended).
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    int status = -1;
    EXPECT_FALSE(gyrelle.Wait(0.1, &status)) << "the run ended with nothing clicked\n" << gyrelle.Err();
    desk.Run("xdotool mousemove " + Centre(main, cancel) + " click 1");
    const bool ended = gyrelle.Wait(120 * kSlowdown, &status);
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << err;
    EXPECT_EQ(err.find("stopped answering"), std::string::npos) << err;
    EXPECT_EQ(status, 1) << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    EXPECT_EQ(Slurp(out_), "an older result");
  }
}

}  // namespace
