// The window manager's close, asked of a window on a test's desk.
#pragma once

#include <cstdint>

#include "tests/e2e/desktop/desk.h"

// What a person's close box asks: WM_DELETE_WINDOW, as a message to the
// window.
void AskToClose(const Desk& desk, int64_t window);
