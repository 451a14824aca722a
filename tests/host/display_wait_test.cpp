// The wait on the display counted as the watch counts it, from clocks
// given look by look: a silent display on an idle machine reaches the
// patience in its own length; a dialog stopped for a while, one whose main
// thread waits its turn on a loaded core, or one busy drawing does not.
#include "host/dialog/display_wait.h"

#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <ctime>
#include <cstdint>

namespace {

using gyhost::CountDisplayWait;
using gyhost::DialogClocks;
using gyhost::DisplayWait;
using gyhost::StartDisplayWait;

constexpr int64_t kStepMs = 20;

// How the clocks move over one look: the wall clock, and how much of it
// the main thread ran and waited in its run queue.
struct Look {
  int64_t wallMs, ranMs, queuedMs;
};

// The wait counted after `looks` repeated `times`.
int64_t Counted(const Look& look, int times, const Look& oneOff = {0, 0, 0}) {
  DialogClocks c{1000000, 500, 700};
  DisplayWait wait{};
  StartDisplayWait(&wait, c);
  int64_t counted = 0;
  for (int i = 0; i <= times; ++i) {
    const Look& l = i == times / 2 && oneOff.wallMs > 0 ? oneOff : look;
    c.wallMs += l.wallMs;
    c.ranMs += l.ranMs;
    c.queuedMs += l.queuedMs;
    counted = CountDisplayWait(&wait, c, kStepMs);
  }
  return counted;
}

TEST(DisplayWait, CountsOnlyWhatTheDialogWaitedWhileGivenTheProcessor) {
  const struct {
    const char* what;
    Look look;
    int times;
    Look oneOff;
    int64_t least, most;
  } cases[] = {
      {"a silent display, the dialog on time: counted in full", {20, 0, 0}, 300, {}, 6000, 6020},
      {"looks a little late (a busy machine) still count", {35, 0, 0}, 100, {}, 3500, 3535},
      {"the dialog stopped for a minute in the middle: one look's worth", {20, 0, 0}, 100, {60000, 0, 0}, 2000, 2080},
      {"looks far apart (the watch kept from the processor): three steps each", {1000, 0, 0}, 100, {}, 6000, 6060},
      {"the main thread waiting its turn on a loaded core", {20, 2, 18}, 300, {}, 0, 0},
      {"the main thread busy drawing", {20, 20, 0}, 300, {}, 0, 0},
      {"the main thread half running, half blocked", {20, 10, 0}, 100, {}, 1000, 1010},
      {"clocks that go back count nothing more", {-5, -5, -5}, 100, {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int64_t counted = Counted(c.look, c.times, c.oneOff);
    EXPECT_GE(counted, c.least);
    EXPECT_LE(counted, c.most);
  }
}

TEST(DisplayWait, ANewWaitStartsFromNothing) {
  DialogClocks c{5000, 0, 0};
  DisplayWait wait{};
  StartDisplayWait(&wait, c);
  for (int i = 0; i < 50; ++i) {
    c.wallMs += kStepMs;
    CountDisplayWait(&wait, c, kStepMs);
  }
  EXPECT_EQ(wait.countedMs, 50 * kStepMs);
  StartDisplayWait(&wait, c);
  c.wallMs += kStepMs;
  EXPECT_EQ(CountDisplayWait(&wait, c, kStepMs), kStepMs);
}

// The clocks read from the system move with what the thread does: its
// time on the processor grows as it works.
TEST(DisplayWait, TheMainThreadsClocksAreReadFromTheSystem) {
  const int self = int(::syscall(SYS_gettid));
  const DialogClocks before = gyhost::ReadDialogClocks(self);
  if (before.ranMs == 0 && before.queuedMs == 0) GTEST_SKIP() << "the system does not tell a thread's times";
  // Work until the thread's own clock says it ran 30 ms more.
  const auto cpuMs = [] {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
  };
  volatile uint64_t sum = 0;
  for (const int64_t until = cpuMs() + 30; cpuMs() < until;)
    for (int i = 0; i < 10000; ++i) sum = sum + uint64_t(i);
  const DialogClocks after = gyhost::ReadDialogClocks(self);
  EXPECT_GE(after.ranMs - before.ranMs, 20);
  EXPECT_GE(after.wallMs - before.wallMs, after.ranMs - before.ranMs);
}

}  // namespace
