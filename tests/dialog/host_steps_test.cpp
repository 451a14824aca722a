// Host steps whose text does not parse never run: the dialog is cancelled
// as by any other failed step (after OK, the saves asked were not made), and
// the steps' message hook does not outlast them before the person's input.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>

#include "dialog/dialog_services.h"
#include "frame/globals.h"
#include "frame/settings/settings_defaults.h"
#include "platform/config.h"
#include "platform/ui/host_steps.h"
#include "platform/ui/services.h"
#include "platform/ui/window.h"
#include "support/fake_host.h"

namespace {

// Every message handed to the steps' hook is added here, one per line, so a test can search what
// was said and also check that nothing more arrives once the steps are over.
std::string g_heard;
void Hear(const char* message) { g_heard += std::string(message) + "\n"; }

// Each case puts the text that does not parse into one of the two phases, before the person's
// input or after OK, and leaves the other one null.
struct Case {
  const char* what;
  const char* beforeInput;
  const char* afterOk;
};

TEST(HostSteps, StepsThatDoNotParseCancelTheDialog) {
  FakeHost host(64, 32, kImageModeRGB, 8, 3, false);
  SetDefaultSettings(host.Settings());
  const Case cases[] = {
      {"before the person's input", "click\n", nullptr},
      {"after OK", nullptr, "click\n"},
  };
  // The same dialog script is written once and configured for every case, so the host steps are
  // the only thing that differs between the two runs.
  const std::string path = std::string(testing::TempDir()) + "/host_steps_script.txt";
  std::ofstream(path) << "window xparams\nclick 2\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_heard.clear();
    int32_t failures = 0, scriptFailures = 0;
    const UiHostSteps steps{c.beforeInput, c.afterOk, Hear, &failures};
    // The configuration takes these addresses cast to int64_t, so steps, path and scriptFailures
    // must live through PromptUserForInput; each key is set back to 0 after the call so that no
    // later case reads a dead pointer.
    GyrellePlatformConfigure("dialog_host_steps", int64_t(reinterpret_cast<intptr_t>(&steps)));
    GyrellePlatformConfigure("dialog_script", int64_t(reinterpret_cast<intptr_t>(path.c_str())));
    GyrellePlatformConfigure("dialog_script_failures", int64_t(reinterpret_cast<intptr_t>(&scriptFailures)));
    // The result is reset so that the -128 expected below comes from this run and not from the
    // previous case.
    host.globals->result = 0;
    PromptUserForInput(host.globals);
    GyrellePlatformConfigure("dialog_script", 0);
    GyrellePlatformConfigure("dialog_script_failures", 0);
    GyrellePlatformConfigure("dialog_host_steps", 0);
    EXPECT_EQ(host.globals->result, -128) << "the steps asked were not taken: " << g_heard;
    EXPECT_EQ(failures, 1);
    EXPECT_NE(g_heard.find("dialog steps:1: "), std::string::npos) << g_heard;
    // Only when the steps ran before the input is the hook checked afterwards: a UiSay once the
    // dialog is gone must not reach Hear.
    if (c.beforeInput) {
      g_heard.clear();
      UiSay("said after the steps");
      EXPECT_EQ(g_heard, "") << "the steps' hook outlasted them";
    }
    // The hook is cleared by hand whatever happened, so that a Hear left behind cannot write into
    // g_heard in later cases.
    UiSetMessageHook(nullptr);
    EXPECT_EQ(host.globals->dialogWindow, nullptr);
    EXPECT_EQ(UiLiveWindowCount(), 0);
  }
  std::remove(path.c_str());
}

}  // namespace
