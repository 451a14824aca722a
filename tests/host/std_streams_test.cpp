// The stand-ins for the standard streams a run was started without.
#include "host/std_streams.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

namespace gyhost {
namespace {

int OpenDescriptors() {
  int n = 0;
  for (int fd = 0; fd < 1024; ++fd) n += fcntl(fd, F_GETFD) != -1;
  return n;
}

// In a child whose standard descriptors `closed` are closed and the others
// are the ends of a pipe: 0 when every closed one is /dev/null afterwards,
// kept across exec as a standard stream is, taking no writes as the closed
// one took none, and the others are untouched; the number of the first
// check that failed otherwise.
int StandInsIn(const std::vector<int>& closed) {
  const pid_t child = fork();
  if (child != 0) {
    int raw = 0;
    return child > 0 && waitpid(child, &raw, 0) == child && WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }
  int ends[2];
  if (pipe(ends) != 0) _exit(10);
  for (int fd = 0; fd <= 2; ++fd)
    if (dup2(fd == 0 ? ends[0] : ends[1], fd) != fd) _exit(11);
  close(ends[0]);
  close(ends[1]);
  for (int fd : closed) close(fd);
  const int before = OpenDescriptors();
  if (OpenClosedStandardStreams() != -1) _exit(12);
  struct stat null {};
  if (stat("/dev/null", &null) != 0) _exit(13);
  for (int fd = 0; fd <= 2; ++fd) {
    struct stat st {};
    if (fstat(fd, &st) != 0) _exit(20 + fd);
    const bool wasClosed = std::find(closed.begin(), closed.end(), fd) != closed.end();
    const bool isNull = S_ISCHR(st.st_mode) && st.st_rdev == null.st_rdev;
    if (wasClosed != isNull) _exit(30 + fd);
    if (wasClosed && (fcntl(fd, F_GETFD) & FD_CLOEXEC) != 0) _exit(40 + fd);
    // The run still knows it was started without the stream: what it writes
    // there fails as on the closed descriptor, and a read finds nothing.
    char byte = 'x';
    if (wasClosed && fd > 0 && (write(fd, &byte, 1) != -1 || errno != EBADF)) _exit(60 + fd);
    if (wasClosed && fd == 0 && read(fd, &byte, 1) != 0) _exit(60);
  }
  // Nothing else was left open on the way.
  if (OpenDescriptors() != before + int(closed.size())) _exit(50);
  _exit(0);
}

TEST(StandardStreams, EachClosedOneGetsDevNullAndNoOtherChanges) {
  const std::vector<std::vector<int>> cases = {{}, {0}, {1}, {2}, {0, 2}, {1, 2}, {0, 1, 2}};
  for (const std::vector<int>& closed : cases) {
    std::string what = "closed:";
    for (int fd : closed) what += " " + std::to_string(fd);
    EXPECT_EQ(StandInsIn(closed), 0) << what;
  }
}

}  // namespace
}  // namespace gyhost
