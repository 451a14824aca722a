// Steps the host takes in a dialog that a person drives: settings files
// loaded as it opens, before the person's input, and saves made once the
// person's OK accepted it, with the settings it holds then, the last of
// them accepting it again. A Cancel leaves the saves unmade.
#pragma once

#include <cstdint>

#include "platform/ui/services.h"

struct UiWindow;

struct UiHostSteps {
  const char* beforeInput;  // steps as text; null or empty: none
  const char* afterOk;      // the same line numbers as one text after beforeInput
  UiMessageHook messageHook;  // takes the steps' messages while they run; null: stderr
  int32_t* failures;          // each run of steps adds its failed ones; may be null
};

// The host hands them over with the configuration key "dialog_host_steps".

enum class UiStepsPhase : int32_t { BeforeInput, AfterOk };
bool UiHaveHostSteps(UiStepsPhase phase);
// Runs the steps of `phase` in the loop of `window`, which is open and
// shown, the display still showing what they do. BeforeInput ends when
// they are done; AfterOk when their last one accepts the window (or a
// failed one cancels it). The person's input, held meanwhile, comes back.
// Answers the steps that failed.
int32_t UiRunHostSteps(UiWindow* window, UiStepsPhase phase);
