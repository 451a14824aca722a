#include "host/dialog/display_probe.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <thread>

namespace gyhost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kX11TcpPortBase = 6000;
constexpr int kBusyRetryMs = 20;

int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return int(std::max<long long>(0, left));
}

// Until `end`: false when the time ran out first.
bool WaitFor(int fd, short events, Clock::time_point end) {
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = ::poll(&p, 1, MsLeft(end));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

// A connected socket, or -1 with the reason.
int Connect(int family, const sockaddr* address, socklen_t length, Clock::time_point end, std::string* why) {
  for (;;) {
    const int fd = ::socket(family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
      *why = std::strerror(errno);
      return -1;
    }
    if (::connect(fd, address, length) == 0) return fd;
    const int err = errno;
    if (err == EINPROGRESS) {
      int result = 0;
      socklen_t size = sizeof result;
      if (WaitFor(fd, POLLOUT, end) && ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &size) == 0 && result == 0)
        return fd;
      *why = result != 0 ? std::strerror(result) : "no connection within the time allowed";
      ::close(fd);
      return -1;
    }
    ::close(fd);
    // A local server whose queue of new connections is full: it may yet
    // take ours.
    if (err == EAGAIN && MsLeft(end) > 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::min(kBusyRetryMs, MsLeft(end))));
      continue;
    }
    *why = err == EAGAIN ? "the server takes no connection" : std::strerror(err);
    return -1;
  }
}

// The server's first byte after the opening request: 0 refused, 1 taken, 2
// more authentication wanted. Any of them is an answer.
bool Answers(int fd, Clock::time_point end, std::string* why) {
  // Byte order (little-endian), protocol 11.0, no authorisation data.
  const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const bool sent = ::send(fd, opening, sizeof opening, MSG_NOSIGNAL) == ssize_t(sizeof opening);
  unsigned char status = 0;
  const bool answered = sent && WaitFor(fd, POLLIN, end) && ::recv(fd, &status, 1, 0) == 1;
  ::close(fd);
  if (!answered) *why = "the X server there does not answer";
  return answered;
}

bool LocalServerAnswers(int number, Clock::time_point end, std::string* why) {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", number);
  // The abstract name first, as the X library tries it, then the file.
  for (const bool abstract : {true, false}) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const size_t length = std::strlen(path);
    std::memcpy(address.sun_path + (abstract ? 1 : 0), path, length);
    const auto size = socklen_t(offsetof(sockaddr_un, sun_path) + length + (abstract ? 1 : 0));
    const int fd = Connect(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, end, why);
    if (fd >= 0) return Answers(fd, end, why);
  }
  *why = "no X server is there";
  return false;
}

bool RemoteServerAnswers(const std::string& host, int number, Clock::time_point end, std::string* why) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(kX11TcpPortBase + number);
  if (const int err = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); err != 0) {
    *why = std::string("cannot find ") + host + ": " + ::gai_strerror(err);
    return false;
  }
  bool answered = false;
  for (const addrinfo* a = found; a && !answered && MsLeft(end) > 0; a = a->ai_next) {
    const int fd = Connect(a->ai_family, a->ai_addr, a->ai_addrlen, end, why);
    if (fd >= 0) answered = Answers(fd, end, why);
  }
  ::freeaddrinfo(found);
  if (!answered && why->empty()) *why = "no X server answers there";
  return answered;
}

}  // namespace

bool DisplayAnswers(const char* display, int timeoutMs, std::string* why) {
  why->clear();
  std::string name = display ? display : "";
  std::string protocol;
  if (const size_t slash = name.find('/'); slash != std::string::npos && name.find(':') > slash) {
    protocol = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos || (colon > 0 && name[colon - 1] == ':')) return true;
  std::string host = name.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int number = 0, digits = 0;
  for (size_t i = colon + 1; i < name.size() && name[i] != '.'; ++i, ++digits) {
    if (name[i] < '0' || name[i] > '9' || number > 100000) return true;
    number = number * 10 + (name[i] - '0');
  }
  if (digits == 0) return true;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const bool local = protocol != "tcp" && protocol != "inet" && protocol != "inet6" && (host.empty() || host == "unix");
  if (local) return LocalServerAnswers(number, end, why);
  if (!protocol.empty() && protocol != "tcp" && protocol != "inet" && protocol != "inet6") return true;
  return RemoteServerAnswers(host, number, end, why);
}

}  // namespace gyhost
