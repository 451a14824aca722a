// gyrelle's dialog in a real window on a virtual screen of its own, its
// preview held slow (each row 0.4 s longer, well over a minute in all):
// the window shows its controls while the preview still comes, at its
// first show and after a resize, and a stop (a signal, the
// window closed, destroyed or its client killed) ends the run within a
// few seconds, not once the preview is done. Skipped where the X tools
// are missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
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
constexpr int32_t kPreviewItem = 18;
// Each row of the preview this much longer: a preview of some 250 rows
// takes well over a minute, longer than any bound below on a loaded machine. The first preview, or those from the second on.
const std::string kHeldPreviews = "GYRELLE_TEST_PREVIEW_ROW_MS=400";
const std::string kHeldAfterTheFirst = "GYRELLE_TEST_PREVIEW_ROW_MS=400@2";


const UiItemDefinition* Commanded(FourCC command) {
  const UiWindowDefinition* def = FindGyreWindow("xparams");
  for (int32_t i = 0; def && i < def->itemCount; ++i)
    if (def->items[i].command == command) return &def->items[i];
  return nullptr;
}

// Pixels of the screen inside `r` (window coordinates of `w`) that differ
// from the colour most of them share: none in a blank area, many where
// controls are drawn.
int64_t Drawn(const std::vector<uint8_t>& rgb, const DeskWindow& w, const Rect& r) {
  std::map<uint32_t, int64_t> counts;
  int64_t all = 0;
  for (int y = w.y + r.top; y < w.y + r.bottom; ++y)
    for (int x = w.x + r.left; x < w.x + r.right; ++x) {
      if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) continue;
      const uint8_t* p = &rgb[(size_t(y) * kScreenWidth + size_t(x)) * 3];
      ++counts[uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]];
      ++all;
    }
  int64_t most = 0;
  for (const auto& [colour, n] : counts) most = std::max(most, n);
  return all - most;
}

// Whether the control column of `w` (everything right of the preview,
// which moved `dx` with the window's right edge) and OK are drawn.
bool ControlsDrawn(const Desk& desk, const DeskWindow& w, int dx, const std::string& keepAs = "") {
  const Rect preview = DefinedItem(kPreviewItem);
  const UiItemDefinition* ok = Commanded(kUiCommandOK);
  std::vector<uint8_t> rgb;
  if (!ok || !desk.Screenshot(&rgb, keepAs)) return false;
  const Rect column{0, int16_t(preview.right + dx), int16_t(w.height), int16_t(w.width)};
  const Rect button{ok->bounds.top, int16_t(ok->bounds.left + dx), ok->bounds.bottom, int16_t(ok->bounds.right + dx)};
  const int64_t area = int64_t(column.bottom - column.top) * (column.right - column.left);
  return Drawn(rgb, w, column) > area / 20 && Drawn(rgb, w, button) > 20;
}

// Until the window shows its controls: a held preview is then under way
// (they are drawn just before its rows come), for over a minute.
bool PreviewUnderWay(const Desk& desk, const DeskWindow& w) {
  return Eventually(30, [&] { return ControlsDrawn(desk, w, 0); });
}

class PreviewWindow : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    out_ = dir_ + "/out.png";
    std::ofstream(out_) << "an older result";
  }

  // gyrelle with its dialog on `desk`, its preview held; false (the test
  // skipped or failed) when its window does not open.
  bool OpenDialog(const Desk& desk, Child* gyrelle, DeskWindow* main, const std::string& hold = kHeldPreviews) {
    const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
    return OpenWindow(desk, gyrelle, main, {"--dialog", input, out_}, {hold});
  }

  std::string out_;
};

// While a held preview is still being rendered: at the first show, and
// after one resize once the first preview is done, the control column
// (everything of the window right of the preview) and OK are drawn, not
// left blank until the preview ends.
TEST_F(PreviewWindow, TheControlsAreDrawnWhileThePreviewIsStillComing) {
  ASSERT_TRUE(DefinedItem(kPreviewItem).right > DefinedItem(kPreviewItem).left && Commanded(kUiCommandOK));
  for (const bool resized : {false, true}) {
    const char* when = resized ? "after a resize" : "at the first show";
    SCOPED_TRACE(when);
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main, resized ? kHeldAfterTheFirst : kHeldPreviews)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    const int dx = resized ? 120 : 0, dy = resized ? 60 : 0;
    if (resized) {
      ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
      const int width = main.width + dx;
      desk.Run("xdotool windowsize " + std::to_string(main.id) + " " + std::to_string(width) + " " +
               std::to_string(main.height + dy));
      Eventually(10, [&] { return desk.Geometry(&main) && main.width == width; });
      ASSERT_EQ(main.width, width) << "the window was not resized\n" << gyrelle.Err();
    }
    // Right of the preview, the column moves with the window's right edge
    // only. The held preview takes over a minute: the controls come long
    // before it ends, or never.
    const std::string shot = dir_ + (resized ? "/resized.png" : "/first-show.png");
    EXPECT_TRUE(Eventually(30, [&] { return ControlsDrawn(desk, main, dx, shot); }))
        << "the controls or OK are blank\n"
        << gyrelle.Err();
    // Still the held preview: the run goes on until it is stopped.
    int status = -1;
    EXPECT_FALSE(gyrelle.Wait(0.1, &status)) << "the preview was not held\n" << gyrelle.Err();
    gyrelle.Signal(SIGTERM);
    ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
    EXPECT_EQ(status, 143) << gyrelle.Err();
    if (HasFailure()) return;
  }
}

enum class Stop { Term, Int, WindowClosed, WindowDestroyed, ClientKilled };

// A stop during a preview held for over a minute ends the run
// within a second or so, as the run's own stop would: a signal's status, or
// the dialog cancelled (by its window's close, or with the reason for a
// window taken away); OUTPUT untouched, every line gyrelle's own.
TEST_F(PreviewWindow, AStopDuringThePreviewEndsTheRunAtOnce) {
  const struct {
    Stop how;
    const char* what;
    int status;
    const char* says;  // besides the cancel line; empty: nothing
  } cases[] = {
      {Stop::Term, "SIGTERM", 143, ""},
      {Stop::Int, "SIGINT", 130, ""},
      {Stop::WindowClosed, "window closed by its window manager", 1, ""},
      {Stop::WindowDestroyed, "window destroyed", 1,
       "\"Gyrelle 2\" was closed by another program: the dialog is cancelled"},
      {Stop::ClientKilled, "client killed", 1, "went away: the dialog is cancelled"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out_) << "an older result";
    // A client killed takes the display's connection with it: a server of
    // its own each time.
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    ASSERT_TRUE(PreviewUnderWay(desk, main)) << gyrelle.Err();
    const double from = NowMs();
    switch (c.how) {
      case Stop::Term:
        gyrelle.Signal(SIGTERM);
        break;
      case Stop::Int:
        gyrelle.Signal(SIGINT);
        break;
      case Stop::WindowClosed:
        AskToClose(desk, main.id);
        break;
      case Stop::WindowDestroyed:
        desk.Run("xdotool windowclose " + std::to_string(main.id));
        break;
      case Stop::ClientKilled:
        desk.Run("xdotool windowkill " + std::to_string(main.id));
        break;
    }
    // A held row ends within 20 ms of a stop: nine rows (the 3.6 s a close
    // once took, the preview asked again and again) are far past this.
    const double allowed = 1.5 * kSlowdown * LoadFactor();
    int status = -1;
    const bool ended = gyrelle.Wait(allowed, &status);
    const double took = (NowMs() - from) / 1000;
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << "still running " << allowed << " s after the stop\n" << err;
    EXPECT_LT(took, allowed) << err;
    EXPECT_EQ(status, c.status) << err;
    EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
    if (*c.says) {
      EXPECT_NE(err.find(c.says), std::string::npos) << err;
    }
    EXPECT_EQ(err.find("The preview cannot be rendered"), std::string::npos) << err;
    std::ifstream in(out_);
    std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "an older result");
    for (size_t at = 0; at < err.size();) {
      const size_t end = err.find('\n', at);
      const std::string line = err.substr(at, end == std::string::npos ? std::string::npos : end - at);
      EXPECT_EQ(line.rfind("gyrelle: ", 0), 0u) << line << "\n" << err;
      at = end == std::string::npos ? err.size() : end + 1;
    }
    if (HasFailure()) return;
  }
}

enum class Answer { CancelClicked, Escape, OkThenCancel, OkClicked, Return };

// A click on Cancel, or Escape, during a preview held for over a
// minute ends the run as a close does, within a second or so: the dialog
// cancelled (exit 1), OUTPUT untouched. A click on OK, or Return, ends the
// preview as soon and renders; an OK clicked just before the Cancel, while
// the same row is held, stands: the result is rendered, the same bytes as a
// plain run with the settings the dialog accepted.
TEST_F(PreviewWindow, AnAnswerDuringThePreviewEndsItAtOnce) {
  const UiItemDefinition* ok = Commanded(kUiCommandOK);
  const UiItemDefinition* cancel = Commanded(kUiCommandCancel);
  ASSERT_TRUE(ok && cancel);
  const auto centre = [](const DeskWindow& w, const UiItemDefinition* item) {
    return std::to_string(w.x + (item->bounds.left + item->bounds.right) / 2) + " " +
           std::to_string(w.y + (item->bounds.top + item->bounds.bottom) / 2);
  };
  const struct {
    Answer how;
    const char* what;
    int status;
  } cases[] = {
      {Answer::CancelClicked, "Cancel clicked", 1},
      {Answer::Escape, "Escape", 1},
      {Answer::OkThenCancel, "OK, then Cancel", 0},
      {Answer::OkClicked, "OK clicked", 0},
      {Answer::Return, "Return", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(out_) << "an older result";
    Desk desk;
    std::string why;
    if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
    Child gyrelle;
    DeskWindow main;
    if (!OpenDialog(desk, &gyrelle, &main)) {
      if (!skipped_.empty()) GTEST_SKIP() << skipped_;
      return;
    }
    ASSERT_TRUE(PreviewUnderWay(desk, main)) << gyrelle.Err();
    const double from = NowMs();
    switch (c.how) {
      case Answer::CancelClicked:
        desk.Run("xdotool mousemove " + centre(main, cancel) + " click 1");
        break;
      case Answer::Escape:
        desk.Run("xdotool key Escape");
        break;
      case Answer::OkThenCancel:
        desk.Run("xdotool mousemove " + centre(main, ok) + " click 1 mousemove " + centre(main, cancel) + " click 1");
        break;
      case Answer::OkClicked:
        desk.Run("xdotool mousemove " + centre(main, ok) + " click 1");
        break;
      case Answer::Return:
        desk.Run("xdotool key Return");
        break;
    }
    // A held row ends within 20 ms of the answer; the rest of the preview
    // (over a minute at 0.4 s a row) is far past this. OK's render of the
    // small picture takes a second or two.
    const bool accepted = c.how == Answer::OkClicked || c.how == Answer::Return;
    const double allowed = (c.how == Answer::OkThenCancel ? 30 : accepted ? 8 : 1.5) * kSlowdown * LoadFactor();
    int status = -1;
    const bool ended = gyrelle.Wait(allowed, &status);
    const double took = (NowMs() - from) / 1000;
    if (!ended) gyrelle.Signal(SIGKILL);
    const std::string err = gyrelle.Err();
    ASSERT_TRUE(ended) << "still running " << allowed << " s after the answer\n" << err;
    std::printf("%s: ended %.3f s after it\n", c.what, took);
    EXPECT_LT(took, allowed) << err;
    EXPECT_EQ(status, c.status) << err;
    std::ifstream in(out_);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (c.status != 0) {
      EXPECT_EQ(written, "an older result");
      EXPECT_NE(err.find("gyrelle: cancelled; " + out_ + " was not written"), std::string::npos) << err;
      continue;
    }
    // The settings OK accepted are the next run's: a plain run renders them.
    const std::string rendered = PlainRender(dir_, std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png");
    EXPECT_TRUE(written == rendered) << "OK's result differs from a plain render";
  }
}

// A press on a button, a box or a popup during a held preview is
// drawn pressed at once, long before the preview ends and the press is
// taken: the person sees the click was heard.
TEST_F(PreviewWindow, APressDuringThePreviewIsDrawnAtOnce) {
  const struct {
    int32_t item;
    const char* what;
  } cases[] = {{48, "the Mirror input box"}, {40, "the PSD button"}, {51, "the Output popup"}};
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, false, &why)) GTEST_SKIP() << why;
  Child gyrelle;
  DeskWindow main;
  if (!OpenDialog(desk, &gyrelle, &main)) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  ASSERT_TRUE(PreviewUnderWay(desk, main)) << gyrelle.Err();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Rect item = DefinedItem(c.item);
    ASSERT_GT(item.right, item.left);
    const std::string at = std::to_string(main.x + item.left + 6) + " " +
                           std::to_string(main.y + (item.top + item.bottom) / 2);
    desk.Run("xdotool mousemove " + at);
    std::vector<uint8_t> before, after;
    ASSERT_TRUE(desk.Screenshot(&before));
    desk.Run("xdotool mousedown 1");
    const auto changed = [&] {
      if (!desk.Screenshot(&after, dir_ + "/pressed.png")) return int64_t(0);
      int64_t n = 0;
      for (int y = main.y + item.top; y < main.y + item.bottom; ++y)
        for (int x = main.x + item.left; x < main.x + item.right; ++x) {
          const size_t i = (size_t(y) * kScreenWidth + size_t(x)) * 3;
          n += before[i] != after[i] || before[i + 1] != after[i + 1] || before[i + 2] != after[i + 2];
        }
      return n;
    };
    // The preview's rows come for over a minute yet: the press shows long
    // before, or not at all.
    EXPECT_TRUE(Eventually(10, [&] { return changed() > 20; }))
        << "the press is not shown\n" << gyrelle.Err();
    desk.Run("xdotool mouseup 1");
    // Still the held preview: the press waits for it.
    int status = -1;
    ASSERT_FALSE(gyrelle.Wait(0.1, &status)) << "the preview was not held\n" << gyrelle.Err();
  }
  gyrelle.Signal(SIGTERM);
  int status = -1;
  ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  EXPECT_EQ(status, 143) << gyrelle.Err();
}

}  // namespace
