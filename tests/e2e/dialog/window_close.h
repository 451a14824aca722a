// The window manager's close, asked of a window on a test's desk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/desktop/desk.h"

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
