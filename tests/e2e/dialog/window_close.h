// What the window suites share: a scratch folder with a home of its own,
// the dialog's window opened on a test's desk, the window manager's close
// asked of a window, waiting for what the desk shows, and a plain render to
// hold OK's result against.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/plugin_api.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"

// A test with `dir_`, a scratch folder holding an empty `home`, removed
// after a test that passed and kept (and named) after one that failed.
class WindowSuite : public testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // gyrelle with `args`, its dialog on `desk` with `dir_`/home as its home
  // and `env` besides, opened as OpenDialogWindow does it (its stderr in
  // `dir_`/err.txt); false with `skipped_` set when built without a window
  // library.
  bool OpenWindow(const Desk& desk, Child* gyrelle, DeskWindow* main, const std::vector<std::string>& args,
                  const std::vector<std::string>& env = {});
  std::string dir_, skipped_;
};

// Waits until `holds`, for up to `seconds` of an idle machine: stretched by
// a sanitized build's pace and by this machine's load or share of a core.
template <class F>
bool Eventually(double seconds, F&& holds) {
  const double patience = seconds * kSlowdown * LoadFactor();
  for (const double end = NowMs() + patience * 1000; NowMs() < end; ::usleep(20000))
    if (holds()) return true;
  return holds();
}

// The bytes gyrelle writes for `input` with no dialog, with the settings
// `dir`/home keeps (the last a dialog accepted there); empty, with a
// failure added, when it does not write them.
std::string PlainRender(const std::string& dir, const std::string& input);

// Until window `name` is shown and holds the keyboard (a key pressed now
// reaches it), for up to `seconds` of an idle machine, stretched by this
// one's share of a core (as every wait here); the window in `out`.
bool WaitForKeyboard(const Desk& desk, const std::string& name, double seconds, DeskWindow* out = nullptr);
// Until window `id` holds the keyboard.
bool HoldsKeyboard(const Desk& desk, int64_t id, double seconds);
// Until no window named `name` is shown and `holder` holds the keyboard.
bool WaitUntilGone(const Desk& desk, const std::string& name, int64_t holder, double seconds);

// What a person's close box asks: WM_DELETE_WINDOW, as a message to the
// window.
void AskToClose(const Desk& desk, int64_t window);

// gyrelle started on `desk` with `argv` and `env` until its dialog window
// is on the screen (a display a loaded machine kept from answering is asked
// again), found as `main`. False when it is not: a failure added to the
// test, or `skipped` set when gyrelle was built without a window library.
bool OpenDialogWindow(const Desk& desk, Child* gyrelle, const std::vector<std::string>& argv,
                      const std::vector<std::string>& env, const std::string& errPath, DeskWindow* main,
                      std::string* skipped);

// The bounds of item `id` of `window` as the plug-in defines it (before any
// resize or fit); empty, with a failure added, when it has none.
Rect DefinedItem(int32_t id, const char* window = "xparams");
