#include "host/std_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace gyhost {

int OpenClosedStandardStreams() {
  // In order, so that the one open() hands back is the lowest closed one,
  // which is the one asked for; dup2 covers anything else.
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // Inherited as a standard stream is (no close-on-exec): a program the
    // run starts gets it too, as closed for writing as the run found it.
    const int standIn = ::open("/dev/null", O_RDONLY);
    if (standIn < 0) return fd;
    if (standIn != fd) {
      const bool moved = ::dup2(standIn, fd) == fd;
      ::close(standIn);
      if (!moved) return fd;
    }
  }
  return -1;
}

}  // namespace gyhost
