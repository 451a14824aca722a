#include "host/dialog/display_wait.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace gyhost {

namespace {

// A look this many times its asked length late is not counted past that:
// the watch itself was kept from the processor.
constexpr int64_t kMostStepsALook = 3;

int64_t Ms(const timespec& t) { return int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000; }

}  // namespace

void StartDisplayWait(DisplayWait* wait, const DialogClocks& now) { *wait = DisplayWait{now, 0}; }

int64_t CountDisplayWait(DisplayWait* wait, const DialogClocks& now, int64_t stepMs) {
  const int64_t passed = std::max<int64_t>(0, now.wallMs - wait->last.wallMs);
  const int64_t ownTime = std::max<int64_t>(0, now.ranMs - wait->last.ranMs) +
                          std::max<int64_t>(0, now.queuedMs - wait->last.queuedMs);
  const int64_t attended = std::min(passed, kMostStepsALook * std::max<int64_t>(1, stepMs));
  wait->countedMs += std::max<int64_t>(0, attended - ownTime);
  wait->last = now;
  return wait->countedMs;
}

DialogClocks ReadDialogClocks(int mainThreadId) {
  DialogClocks c{};
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  c.wallMs = Ms(t);
  // The scheduler's own account of the thread: nanoseconds on the
  // processor, then waiting for it.
  char path[64];
  std::snprintf(path, sizeof path, "/proc/self/task/%d/schedstat", mainThreadId);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return c;
  char text[128] = {};
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  unsigned long long ran = 0, queued = 0;
  if (got > 0 && std::sscanf(text, "%llu %llu", &ran, &queued) == 2) {
    c.ranMs = int64_t(ran / 1000000);
    c.queuedMs = int64_t(queued / 1000000);
  }
  return c;
}

}  // namespace gyhost
