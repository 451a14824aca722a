/*
 * Helpers for end-to-end tests that run gyrelle's dialog on a test X display. OpenWindow builds
 * gyrelle's command line and environment, and OpenDialogWindow then spawns it, starting it again
 * while the display refuses it, and finds its window. The wait helpers poll the display's keyboard
 * focus and window list through xdotool inside Eventually, while AskToClose talks to the X server
 * directly through Xlib. SetUp must run first, since OpenWindow and PlainRender both use
 * `dir_`/home.
 */
#include "window_close.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "dialog/nib_gyre.h"
#include "save_run.h"
#include "stop_run.h"

// After the test library: its names would meet Xlib's macros.
#include <X11/Xlib.h>

namespace {

// The window that holds the keyboard, as the display says; 0 when none.
int64_t Focus(const Desk& desk) { return std::atoll(desk.Run("xdotool getwindowfocus 2>/dev/null", 5).c_str()); }

}  // namespace

bool WaitForKeyboard(const Desk& desk, const std::string& name, double seconds, DeskWindow* out) {
  DeskWindow found;
  if (!desk.FindWindow(name, &found, seconds)) return false;
  if (out) *out = found;
  // FindWindow and this poll each get up to `seconds`, so the whole wait can take about twice
  // that.
  return Eventually(seconds, [&] { return Focus(desk) == found.id; });
}

bool HoldsKeyboard(const Desk& desk, int64_t id, double seconds) {
  return Eventually(seconds, [&] { return Focus(desk) == id; });
}

bool WaitUntilGone(const Desk& desk, const std::string& name, int64_t holder, double seconds) {
  return Eventually(seconds, [&] {
    // The title is anchored with ^ and $ so only an exact name counts, and both conditions must
    // hold on the same poll.
    return desk.Run("xdotool search --onlyvisible --name '^" + name + "$' 2>/dev/null", 5).empty() &&
           Focus(desk) == holder;
  });
}

void AskToClose(const Desk& desk, int64_t window) {
  Display* d = XOpenDisplay(desk.display().c_str());
  if (!d) return;
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = Window(window);
  // A ClientMessage of type WM_PROTOCOLS carrying WM_DELETE_WINDOW in data.l[0] is the standard
  // close request, and format 32 makes `data` read as longs.
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  // With no event mask, the event goes to the client that made the window, not through a window
  // manager.
  XSendEvent(d, Window(window), False, NoEventMask, &e);
  // XSync waits until the server has taken the message, before the connection closes.
  XSync(d, False);
  XCloseDisplay(d);
}

bool OpenDialogWindow(const Desk& desk, Child* gyrelle, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env, const std::string& errPath, DeskWindow* main,
                      std::string* skipped) {
  const std::string opened = "gyrelle: opened \"Gyrelle 2\" on the display";
  // At most three spawns: the loop stops on success, on any error other than a refused display, or
  // when the refused process does not exit in time.
  for (int attempt = 0; attempt < 3; ++attempt) {
    if (!gyrelle->Spawn(argv, env, errPath)) {
      ADD_FAILURE() << "gyrelle did not start";
      return false;
    }
    if (gyrelle->WaitForErr(opened, 60 * kSlowdown * LoadFactor())) break;
    // A display that a loaded machine kept from answering is asked again.
    if (gyrelle->Err().find("cannot open the display") == std::string::npos) break;
    int status = -1;
    if (!gyrelle->Wait(60 * kSlowdown * LoadFactor(), &status)) break;
  }
  // The stderr checked here is from the last attempt.
  if (gyrelle->Err().find(opened) == std::string::npos) {
    if (gyrelle->Err().find("built without SDL2") != std::string::npos)
      *skipped = "gyrelle was built without SDL2";
    else
      ADD_FAILURE() << "no dialog window:\n" << gyrelle->Err();
    return false;
  }
  if (!desk.FindWindow("Gyrelle 2", main, 10)) {
    ADD_FAILURE() << "the window is not on the screen\n" << gyrelle->Err();
    return false;
  }
  return true;
}

bool WindowSuite::OpenWindow(const Desk& desk, Child* gyrelle, DeskWindow* main, const std::vector<std::string>& args,
                             const std::vector<std::string>& env) {
  std::vector<std::string> argv{GYRELLE_EXE};
  argv.insert(argv.end(), args.begin(), args.end());
  // HOME in the scratch folder keeps whatever settings the dialog saves there, and PlainRender
  // later reads them from the same place.
  std::vector<std::string> all{"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"};
  all.insert(all.end(), env.begin(), env.end());
  return OpenDialogWindow(desk, gyrelle, argv, all, dir_ + "/err.txt", main, &skipped_);
}

Rect DefinedItem(int32_t id, const char* window) {
  const UiWindowDefinition* def = FindGyreWindow(window);
  for (int32_t i = 0; def && i < def->itemCount; ++i)
    if (def->items[i].signature == kItemSignature && def->items[i].id == id) return def->items[i].bounds;
  ADD_FAILURE() << "no item " << id << " in the window \"" << window << "\"";
  return Rect{};
}

void WindowSuite::SetUp() {
  dir_ = NewDir();
  // If this assertion fails, the test stops before it can open a window.
  ASSERT_EQ(::mkdir((dir_ + "/home").c_str(), 0755), 0);
}

void WindowSuite::TearDown() {
  if (HasFailure())
    std::printf("kept %s\n", dir_.c_str());
  else
    RemoveDir(dir_);
}

std::string PlainRender(const std::string& dir, const std::string& input) {
  const std::string plain = dir + "/plain.png";
  Child run;
  int status = -1;
  // The render uses the same home as the dialog, so settings that OK saved apply, and it must exit
  // with 0 within the stretched timeout.
  if (!run.Spawn({GYRELLE_EXE, input, plain}, {"HOME=" + dir + "/home"}, dir + "/plain-err.txt") ||
      !run.Wait(120 * kSlowdown * LoadFactor(), &status) || status != 0) {
    ADD_FAILURE() << "the plain render failed\n" << run.Err();
    return "";
  }
  return Slurp(plain);
}
