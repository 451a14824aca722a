// gyrelle's dialog on a bare X server, with no window manager to give the
// keyboard (a kiosk): the windows opened over the dialog take it as they
// open, a key or a click on the dialog while one is open gives it back to
// that one, and the dialog has it again once the window over it closes.
// And under a window manager that hides a window over the dialog on its
// own (icewm: minimised, or moved to another workspace), a click, key or
// close on the dialog brings it back. Skipped where the X tools are
// missing.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/ui/window.h"
#include "save_run.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

UiPoint Middle(int32_t id) {
  const Rect b = DefinedItem(id);
  return UiPoint{float(b.left + b.right) / 2, float(b.top + b.bottom) / 2};
}

class WindowFocus : public WindowSuite {};

TEST_F(WindowFocus, WithoutAWindowManagerTheKeyboardFollowsTheWindowThatWaits) {
  Desk desk;
  std::string why;
  if (!desk.Start(1280, 900, false, &why)) GTEST_SKIP() << why;
  const std::string out = dir_ + "/out.png";
  std::ofstream(out) << "an older result";
  Child gyrelle;
  DeskWindow main;
  if (!OpenWindow(desk, &gyrelle, &main,
                  {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out})) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
  const auto focus = [&] { return std::atoll(desk.Run("xdotool getwindowfocus").c_str()); };
  const auto focusName = [&] {
    const std::string name = desk.Run("xdotool getwindowfocus getwindowname");
    return name.find_first_not_of(" \n") == std::string::npos ? std::string("nobody\n") : name;
  };
  const auto click = [&](UiPoint p) {
    desk.Run("xdotool mousemove " + std::to_string(main.x + int(p.x)) + " " + std::to_string(main.y + int(p.y)) +
             " click 1");
  };
  EXPECT_TRUE(Eventually(5, [&] { return focus() == main.id; })) << "the dialog opened without the keyboard";
  const struct {
    int32_t item;
    const char* what;
  } cases[] = {{25, "About"}, {99, "Info"}, {65, "the cube map's sheet"}, {26, "the save chooser"},
               {35, "the open chooser"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    click(Middle(c.item));
    int64_t over = 0;
    ASSERT_TRUE(Eventually(10, [&] { return (over = focus()) != main.id && over > 1; }))
        << c.what << " opened without the keyboard\n"
        << gyrelle.Err();
    // The keyboard moved to the dialog while the window waits: a key there,
    // then a click there, gives it back to the waiting one.
    for (const char* reach : {"key", "click"}) {
      desk.Run("xdotool windowfocus --sync " + std::to_string(main.id));
      if (std::string(reach) == "key")
        desk.Run("xdotool key a");
      else
        click(UiPoint{200, 200});
      EXPECT_TRUE(Eventually(5, [&] { return focus() == over; }))
          << "a " << reach << " on the dialog left the keyboard there, not with " << c.what;
    }
    // Escape closes it; the dialog under it takes the keys again.
    desk.Run("xdotool windowfocus --sync " + std::to_string(over) + " key Escape");
    const bool back = Eventually(5, [&] { return focus() == main.id; });
    std::printf("after %s closed, the keyboard is with: %s", c.what, focusName().c_str());
    EXPECT_TRUE(back) << "the keyboard did not come back to the dialog after " << c.what << " closed";
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
    int status = -1;
    ASSERT_FALSE(gyrelle.Wait(0, &status)) << gyrelle.Err();
  }
  // A field clicked takes what is typed, Tab settles it, and Escape is the
  // dialog's Cancel.
  click(Middle(86));
  desk.Run("xdotool type 12");
  desk.Run("xdotool key Tab");
  desk.Run("xdotool key Escape");
  int status = -1;
  const bool ended = gyrelle.Wait(10 * kSlowdown * LoadFactor(), &status);
  if (!ended) gyrelle.Signal(SIGKILL);
  ASSERT_TRUE(ended) << "Escape on the dialog did not reach it\n" << gyrelle.Err();
  EXPECT_EQ(status, 1) << gyrelle.Err();
  EXPECT_EQ(Slurp(out), "an older result");
}

// About, hidden by icewm (minimised, or sent to another workspace) while
// it waits over the dialog: a click, a key or the close box on the dialog
// brings it back, mapped on the workspace shown, with the keyboard.
TEST_F(WindowFocus, AWindowTheWindowManagerHidBackOnAClickKeyOrCloseOnTheDialog) {
  if (!ProgramInstalled("icewm")) GTEST_SKIP() << "icewm is not installed";
  Desk desk;
  std::string why;
  if (!desk.Start(1280, 900, false, &why)) GTEST_SKIP() << why;
  Child manager;
  ASSERT_TRUE(manager.Spawn({"icewm"}, {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"}, dir_ + "/icewm.txt"));
  ASSERT_TRUE(Eventually(20, [&] {
    return desk.Run("xprop -root _NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos &&
           std::atoi(desk.Run("xdotool get_num_desktops").c_str()) > 1;
  })) << "icewm did not start with workspaces";
  const std::string out = dir_ + "/out.png";
  std::ofstream(out) << "an older result";
  Child gyrelle;
  DeskWindow main;
  if (!OpenWindow(desk, &gyrelle, &main,
                  {"--dialog", std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", out})) {
    if (!skipped_.empty()) GTEST_SKIP() << skipped_;
    return;
  }
  ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
  const std::string mainId = std::to_string(main.id);
  const auto click = [&](UiPoint p) {
    desk.Geometry(&main);
    desk.Run("xdotool mousemove " + std::to_string(main.x + int(p.x)) + " " + std::to_string(main.y + int(p.y)) +
             " click 1");
  };
  const struct {
    const char* hide;
    const char* reach;
  } cases[] = {{"windowminimize", "click"}, {"windowminimize", "key"}, {"windowminimize", "close"},
               {"set_desktop_for_window", "click"}, {"set_desktop_for_window", "key"}, {"set_desktop_for_window", "close"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.hide) + ", then a " + c.reach + " on the dialog");
    click(Middle(25));
    DeskWindow about;
    ASSERT_TRUE(desk.FindWindow("About Gyrelle 2", &about, 10)) << gyrelle.Err();
    const std::string id = std::to_string(about.id);
    const auto viewable = [&] { return desk.Run("xwininfo -id " + id).find("IsViewable") != std::string::npos; };
    desk.Run("xdotool " + std::string(c.hide) + " " + id + (std::string(c.hide) == "windowminimize" ? "" : " 1"));
    ASSERT_TRUE(Eventually(5, [&] { return !viewable(); })) << "icewm did not hide About";
    if (std::string(c.reach) == "click") {
      click(UiPoint{200, 200});
    } else if (std::string(c.reach) == "key") {
      desk.Run("xdotool windowfocus --sync " + mainId + " key Tab");
    } else {
      AskToClose(desk, main.id);
    }
    const bool back = Eventually(5, [&] {
      return viewable() && desk.Run("xdotool get_desktop_for_window " + id) == desk.Run("xdotool get_desktop") &&
             desk.Run("xdotool getwindowfocus") == id + "\n";
    });
    std::printf("%s, then a %s on the dialog: About %s\n", c.hide, c.reach, back ? "came back" : "stayed hidden");
    EXPECT_TRUE(back) << desk.Run("xwininfo -id " + id) << "on workspace " << desk.Run("xdotool get_desktop_for_window " + id)
                      << "focus " << desk.Run("xdotool getwindowfocus");
    int status = -1;
    ASSERT_FALSE(gyrelle.Wait(0, &status)) << "the dialog ended under About\n" << gyrelle.Err();
    if (!back) break;
    desk.Run("xdotool windowfocus --sync " + id + " key Escape");
    ASSERT_TRUE(Eventually(5, [&] { return !viewable(); })) << "Escape did not close About";
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60)) << gyrelle.Err();
  }
  desk.Run("xdotool windowfocus --sync " + mainId + " key Escape");
  int status = -1;
  const bool ended = gyrelle.Wait(10 * kSlowdown * LoadFactor(), &status);
  if (!ended) gyrelle.Signal(SIGKILL);
  ASSERT_TRUE(ended) << gyrelle.Err();
  EXPECT_EQ(status, 1) << gyrelle.Err();
}

}  // namespace
