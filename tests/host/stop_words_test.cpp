// The stop line of a run whose dialog was exporting: what the plug-in's
// export hook tells of the saves the dialog starts decides which of them the
// line names, in the command line's words.
#include "host/stop_words.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "host/callbacks.h"
#include "platform/config.h"

namespace gyhost {
namespace {

struct Told {
  int32_t state;
  const char* words;  // null: the end of the save or set under way
};

TEST(StopWords, TheDialogsExportsAStopEndedAreNamedAndNoOthers) {
  constexpr int32_t kBegins = kPlatformExportBegins, kInPlace = kPlatformExportInPlace,
                    kDropped = kPlatformExportDropped;
  const struct {
    const char* what;
    std::vector<Told> told;
    bool stopBeforeTheEnd;  // the stop came before the last thing told
    const char* line;
  } cases[] = {
      {"a cube map under way", {{kBegins, "cubemap=/d/c.png"}}, false,
       "cancelled; /d/out.png was not written; the dialog's export cubemap=/d/c.png was not written either, "
       "nothing of it stays"},
      {"a cube map the stop ended", {{kBegins, "cubemap=/d/c.png"}, {kDropped, nullptr}}, true,
       "cancelled; /d/out.png was not written; the dialog's export cubemap=/d/c.png was not written either, "
       "nothing of it stays"},
      {"the brick sphere's plan and page, the set under way",
       {{kBegins, "plan=/d/p.psd"}, {kBegins, "brickstats=/d/s.html"}}, false,
       "cancelled; /d/out.png was not written; the dialog's exports plan=/d/p.psd and brickstats=/d/s.html were not "
       "written either, nothing of them stays"},
      {"a save in place before the stop", {{kBegins, "psd=/d/r.psd"}, {kInPlace, nullptr}}, false,
       "cancelled; /d/out.png was not written"},
      {"a save that failed (and said so) before the stop", {{kBegins, "psd=/d/r.psd"}, {kDropped, nullptr}}, false,
       "cancelled; /d/out.png was not written"},
      {"an earlier save in place, then one under way",
       {{kBegins, "psd=/d/r.psd"}, {kInPlace, nullptr}, {kBegins, "jpeg=/d/r.jpg"}}, false,
       "cancelled; /d/out.png was not written; the dialog's export jpeg=/d/r.jpg was not written either, nothing of "
       "it stays"},
  };
  // Handled whatever this test was started with (one ignored stays so).
  std::signal(SIGTERM, SIG_DFL);
  InstallInterruptHandler();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (size_t i = 0; i < c.told.size(); ++i) {
      if (c.stopBeforeTheEnd && i + 1 == c.told.size()) std::raise(SIGTERM);
      NoteDialogExport(c.told[i].state, c.told[i].words);
    }
    if (!InterruptRequested()) std::raise(SIGTERM);
    EXPECT_EQ(CancelledText("/d/out.png"), c.line);
    ClearInterrupt();
    // The next case starts from nothing under way.
    NoteDialogExport(kInPlace, nullptr);
  }
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
}

}  // namespace
}  // namespace gyhost
