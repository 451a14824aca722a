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

// Waits until `holds`, for up to `seconds`.
template <class F>
bool Eventually(double seconds, F&& holds) {
  for (const double end = NowMs() + seconds * 1000; NowMs() < end; ::usleep(20000))
    if (holds()) return true;
  return holds();
}

// The bytes gyrelle writes for `input` with no dialog, with the settings
// `dir`/home keeps (the last a dialog accepted there); empty, with a
// failure added, when it does not write them.
std::string PlainRender(const std::string& dir, const std::string& input);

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
