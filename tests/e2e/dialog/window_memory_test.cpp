// gyrelle's dialog in a real window under a window manager, each run under
// an address-space limit (ulimit -v) a little tighter than the last,
// across the limit below which the window cannot be had: every run either
// opens its window drawn, its preview made, and answers its Cancel, or ends
// in the memory line with the memory status and nothing written. Never a
// black window that waits for a click no one can aim, nor an alert over a
// preview the memory was refused for. The limits are found on this
// machine, from the address space a dialog takes here and the memory its
// window's picture takes. Skipped where the X tools are missing, and in a
// sanitized tree, whose shadow memory no such limit leaves room for.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "dialog/nib_gyre.h"
#include "platform/ui/window.h"
#include "stop_run.h"
#include "tests/e2e/desktop/desk.h"
#include "window_close.h"

namespace {

constexpr int kScreenWidth = 1280, kScreenHeight = 900;
const std::string kOpened = "gyrelle: opened \"Gyrelle 2\" on the display";
const std::string kMemoryLine = "gyrelle: out of memory: the system refused memory the run needed";
// The line the first preview ends once it has read the picture and built
// its levels: a preview made whole.
const std::string kLevels = "gyrelle: levels: ";
constexpr char kOlder[] = "an older result";
constexpr UiColor kBackground{232, 232, 232, 255};  // every window's own grey

std::string Slurped(const std::string& path) {
  std::ifstream in(path);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

enum class Outcome { EndedForMemory, DrawnAndAnswered, Unsound };

struct Step {
  long limitKiB = 0;
  Outcome outcome = Outcome::Unsound;
  bool alerted = false;  // a window came over the dialog with nothing pressed (closed by its close box)
  int status = -1;
  std::string what;  // why it is unsound, or how it ended
};

// The share of `w`'s content that shows the window's own grey: a window
// drawn shows it between its controls, a black one nowhere.
double BackgroundShare(const Desk& desk, const std::vector<uint8_t>& rgb, const DeskWindow& w) {
  long seen = 0, grey = 0;
  for (int y = std::max(w.y, 0); y < std::min(w.y + w.height, desk.height()); ++y)
    for (int x = std::max(w.x, 0); x < std::min(w.x + w.width, desk.width()); ++x, ++seen) {
      const uint8_t* p = &rgb[(size_t(y) * size_t(desk.width()) + size_t(x)) * 3];
      grey += p[0] == kBackground.r && p[1] == kBackground.g && p[2] == kBackground.b;
    }
  return seen > 0 ? double(grey) / double(seen) : 0;
}

// The visible windows of process `pid`.
std::vector<int64_t> WindowsOf(const Desk& desk, int pid) {
  std::istringstream ids(desk.Run("xdotool search --onlyvisible --pid " + std::to_string(pid), 5));
  std::vector<int64_t> out;
  for (int64_t id = 0; ids >> id;) out.push_back(id);
  return out;
}

// What the address space a process holds at most is, in KiB; 0 unknown.
long PeakAddressSpaceKiB(int pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmPeak:", 0) == 0) return std::atol(line.c_str() + 7);
  return 0;
}

class WindowMemory : public WindowSuite {
 protected:
  void SetUp() override {
    WindowSuite::SetUp();
    out_ = dir_ + "/u.png";
  }

  // gyrelle's dialog under a limit of `limitKiB`.
  bool Start(const Desk& desk, Child* gyrelle, long limitKiB) {
    std::ofstream(out_) << kOlder;
    const std::string input = std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png";
    return gyrelle->Spawn({"/bin/sh", "-c", "ulimit -v " + std::to_string(limitKiB) + " && exec \"$0\" \"$@\"",
                           GYRELLE_EXE, "--dialog", input, out_},
                          {"DISPLAY=" + desk.display(), "HOME=" + dir_ + "/home"}, dir_ + "/err.txt");
  }

  // A run that ended by itself: sound only in the memory line and status,
  // OUTPUT as it was.
  void JudgeEnd(Child* gyrelle, int status, Step* step) {
    const std::string err = gyrelle->Err();
    step->status = status;
    const bool words = err.find(kMemoryLine + "; " + out_ + " was not written") != std::string::npos;
    const bool untouched = Slurped(out_) == kOlder;
    if (status == 3 && words && untouched) {
      step->outcome = Outcome::EndedForMemory;
      step->what = "ended in the memory line";
      return;
    }
    step->outcome = Outcome::Unsound;
    const size_t last = err.find_last_of('\n', err.size() >= 2 ? err.size() - 2 : 0);
    step->what = "ended with exit " + std::to_string(status) + (untouched ? "" : ", OUTPUT replaced") + ": " +
                 err.substr(last == std::string::npos ? 0 : last + 1);
  }

  // Every window the run shows is drawn; each over the dialog closes by its
  // close box; the dialog ends by its Cancel. False (the step unsound) at
  // the first that fails; true also when the run ended by itself meanwhile
  // (judged by JudgeEnd).
  bool Answered(const Desk& desk, Child* gyrelle, Step* step, bool* ended) {
    const double patience = 60 * kSlowdown * LoadFactor();
    const int pid = gyrelle->pid();
    for (int over = 0; over < 4; ++over) {
      if (!WaitUntilIdle(pid, patience)) {
        *ended = ProcessorSeconds(pid) < 0;
        if (!*ended) step->what = "the dialog never waited for input";
        return *ended;
      }
      DeskWindow main;
      if (!desk.FindWindow("Gyrelle 2", &main, 5)) {
        step->what = "the dialog's window is not on the screen";
        return false;
      }
      std::vector<uint8_t> rgb;
      const std::string shot = dir_ + "/shot-" + std::to_string(step->limitKiB) + "-" + std::to_string(over) + ".png";
      if (!desk.Screenshot(&rgb, shot)) {
        step->what = "no screenshot";
        return false;
      }
      const std::vector<int64_t> shown = WindowsOf(desk, pid);
      for (const int64_t id : shown) {
        DeskWindow w;
        w.id = id;
        if (!desk.Geometry(&w)) continue;
        const double share = BackgroundShare(desk, rgb, w);
        // The dialog's grey shows between its controls and around its
        // preview on a good third of it; an alert is nearly all grey.
        if (share < 0.2) {
          step->what = "a window " + std::to_string(w.width) + "x" + std::to_string(w.height) + " is not drawn (" +
                       std::to_string(int(share * 100)) + "% of it grey), " + shot;
          return false;
        }
      }
      std::vector<int64_t> others;
      for (const int64_t id : shown)
        if (id != main.id) others.push_back(id);
      if (others.empty()) {
        const Rect cancel = DefinedItem(3);
        desk.Run("xdotool mousemove " + std::to_string(main.x + (cancel.left + cancel.right) / 2) + " " +
                 std::to_string(main.y + (cancel.top + cancel.bottom) / 2) + " click 1");
        return true;
      }
      // The alert's close box, as a person clicks it.
      step->alerted = true;
      AskToClose(desk, others.front());
      const bool closed = Eventually(patience, [&] {
        const std::vector<int64_t> now = WindowsOf(desk, pid);
        return ProcessorSeconds(pid) < 0 || std::find(now.begin(), now.end(), others.front()) == now.end();
      });
      if (!closed) {
        step->what = "the alert over the dialog did not close by its close box";
        return false;
      }
    }
    step->what = "alerts kept coming";
    return false;
  }

  Step Try(const Desk& desk, long limitKiB) {
    Step step;
    step.limitKiB = limitKiB;
    Child gyrelle;
    if (!Start(desk, &gyrelle, limitKiB)) {
      step.what = "gyrelle did not start";
      return step;
    }
    const double patience = 60 * kSlowdown * LoadFactor();
    int status = -1;
    if (!gyrelle.WaitForErr(kOpened, patience)) {
      if (gyrelle.Wait(patience, &status))
        JudgeEnd(&gyrelle, status, &step);
      else
        step.what = "neither a window nor an end";
      return step;
    }
    bool ended = false;
    const bool answered = Answered(desk, &gyrelle, &step, &ended);
    if (!gyrelle.Wait(answered ? patience : 0.1, &status)) {
      gyrelle.Signal(SIGKILL);
      if (answered) step.what = "the dialog did not answer its Cancel";
      return step;
    }
    const std::string err = gyrelle.Err();
    const bool cancelled = err.find("gyrelle: cancelled; " + out_ + " was not written") != std::string::npos;
    // Drawn with its preview made: an alert that came with nothing pressed
    // (the preview refused its memory) is a dialog that cannot show what it
    // does, however it answers.
    if (answered && !ended && status == 1 && cancelled && Slurped(out_) == kOlder) {
      step.status = status;
      if (step.alerted || err.find(kLevels) == std::string::npos) {
        step.what = step.alerted ? "an alert came over the dialog with nothing pressed"
                                 : "drawn and cancelled, but its preview never made its levels";
        return step;
      }
      step.outcome = Outcome::DrawnAndAnswered;
      step.what = "drawn, its preview made; Cancel";
      return step;
    }
    // Ended by itself: a window the memory could not be had for as it
    // opened, or as an alert opened over it.
    JudgeEnd(&gyrelle, status, &step);
    return step;
  }

  std::string out_;
};

// Across the limit where the dialog's window stops fitting, every run is
// one of the two sound ones; the table of them is printed.
TEST_F(WindowMemory, UnderATightAddressSpaceTheWindowIsDrawnAndAnswersOrTheRunEndsInTheMemoryLine) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "a sanitized gyrelle reserves its shadow memory beyond any address-space limit";
#endif
  Desk desk;
  std::string why;
  if (!desk.Start(kScreenWidth, kScreenHeight, true, &why)) GTEST_SKIP() << why;
  const UiWindowDefinition* def = FindGyreWindow("xparams");
  ASSERT_NE(def, nullptr);
  // The memory one picture of the dialog's window takes; the window holds
  // a few (its canvas, its texture, its image on the display's side).
  const long picture = long(def->width) * def->height * 4 / 1024;

  // The address space a dialog takes here, its window open, under a limit
  // as large as the machine's memory (which makes the run keep to a limit's
  // ways: one allocation arena, small thread stacks).
  const long machine = long(sysconf(_SC_PHYS_PAGES)) * (sysconf(_SC_PAGESIZE) / 1024);
  long peak = 0;
  {
    Child gyrelle;
    ASSERT_TRUE(Start(desk, &gyrelle, machine));
    if (!gyrelle.WaitForErr(kOpened, 60 * kSlowdown * LoadFactor())) {
      if (gyrelle.Err().find("built without SDL2") != std::string::npos) GTEST_SKIP() << "built without SDL2";
      FAIL() << "no dialog window under the machine's memory\n" << gyrelle.Err();
    }
    ASSERT_TRUE(WaitUntilIdle(gyrelle.pid(), 60 * kSlowdown * LoadFactor())) << gyrelle.Err();
    peak = PeakAddressSpaceKiB(gyrelle.pid());
    gyrelle.Signal(SIGTERM);
    int status = -1;
    ASSERT_TRUE(gyrelle.Wait(60 * kSlowdown * LoadFactor(), &status)) << gyrelle.Err();
  }
  ASSERT_GT(peak, 0);

  std::map<long, Step> steps;
  const auto run = [&](long limit) -> const Step& {
    if (!steps.count(limit)) steps[limit] = Try(desk, limit);
    return steps[limit];
  };
  const auto drawn = [&](long limit) { return run(limit).outcome == Outcome::DrawnAndAnswered; };

  // The least limit the window opens drawn under, to within an eighth of a
  // picture: from one above what a dialog took, and one a few pictures
  // below where it cannot be had.
  long high = peak + picture;
  ASSERT_TRUE(drawn(high)) << "under ulimit -v " << high << " (the dialog took " << peak
                           << " KiB): " << steps[high].what << "\n";
  long low = high - 8 * picture;
  for (int lower = 0; lower < 4 && drawn(low); ++lower) high = low, low -= 8 * picture;
  ASSERT_FALSE(drawn(low)) << "the window still opens under ulimit -v " << low;
  while (high - low > picture / 8) {
    const long mid = (low + high) / 2;
    (drawn(mid) ? high : low) = mid;
  }
  const long edge = high;

  // The scan: from four pictures below the edge to one above, in half
  // pictures, and in eighths between neighbours that ended differently and
  // across the picture below the edge, where the window can be had but its
  // preview's memory may not.
  std::vector<long> scan;
  for (long limit = edge - 4 * picture; limit <= edge + picture; limit += picture / 2) scan.push_back(limit);
  for (const long limit : scan) run(limit);
  for (long limit = edge - picture; limit < edge; limit += picture / 8) run(limit);
  for (size_t i = 0; i + 1 < scan.size(); ++i)
    if (steps[scan[i]].outcome != steps[scan[i + 1]].outcome)
      for (long limit = scan[i] + picture / 8; limit < scan[i + 1]; limit += picture / 8) run(limit);

  int ended = 0, answered = 0;
  std::printf("dialog took %ld KiB; a picture of its window %ld KiB; drawn from ulimit -v %ld\n", peak, picture,
              edge);
  for (const auto& [limit, step] : steps) {
    std::printf("  ulimit -v %6ld: %s\n", limit,
                step.outcome == Outcome::Unsound ? ("UNSOUND: " + step.what).c_str() : step.what.c_str());
    EXPECT_TRUE(step.outcome != Outcome::Unsound) << "under ulimit -v " << limit << ": " << step.what;
    ended += step.outcome == Outcome::EndedForMemory;
    answered += step.outcome == Outcome::DrawnAndAnswered;
  }
  // The scan crossed the edge.
  EXPECT_GT(ended, 0);
  EXPECT_GT(answered, 0);
}

}  // namespace
