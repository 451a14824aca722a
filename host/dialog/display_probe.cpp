#include "host/dialog/display_probe.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/callbacks.h"

namespace gyhost {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kX11TcpPortBase = 6000;
constexpr int kBusyRetryMs = 20;
// A server that dropped or refused a connection is asked again this soon:
// one that is resetting takes new connections once it is done, and the
// next try waits in its queue until then.
constexpr int kAgainMs = 20;

int MsLeft(Clock::time_point end) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
  return int(std::max<long long>(0, left));
}

void PauseBefore(Clock::time_point end, int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, MsLeft(end))));
}

// A stop is looked for this often while the server is waited on.
constexpr int kStopLookMs = 20;

// Until `end`: false when the time ran out first, or a stop was asked for
// (the run does not wait on a display it is about to leave).
bool WaitFor(int fd, short events, Clock::time_point end) {
  for (;;) {
    if (InterruptRequested()) return false;
    pollfd p{fd, events, 0};
    const int left = MsLeft(end);
    const int n = ::poll(&p, 1, std::min(left, kStopLookMs));
    if (n > 0) return true;
    if (n == 0 && left <= kStopLookMs) return false;
    if (n < 0 && errno != EINTR) return false;
  }
}

// A server that dropped a connection is there and resetting: on a busy
// machine, a large screen's reset takes seconds, more than a silent server
// is given. Its time runs again, twice over, from the first drop, once.
Clock::time_point AfterFirstDrop(Clock::time_point end, Clock::duration allowed, bool* droppedOnce) {
  if (*droppedOnce) return end;
  *droppedOnce = true;
  return std::max(end, Clock::now() + 2 * allowed);
}

// How one connection's try ended.
enum class Ended { kAnswered, kDropped, kSilent, kRefused, kOther };

// A connected socket, or -1 with the reason and `*refused` when no one
// listens there.
int Connect(int family, const sockaddr* address, socklen_t length, Clock::time_point end, std::string* why,
            bool* refused) {
  *refused = false;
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
      *refused = result == ECONNREFUSED;
      ::close(fd);
      return -1;
    }
    ::close(fd);
    // A local server whose queue of new connections is full: it may yet
    // take ours.
    if (err == EAGAIN && MsLeft(end) > 0 && !InterruptRequested()) {
      PauseBefore(end, kBusyRetryMs);
      continue;
    }
    *why = err == EAGAIN ? "the server takes no connection" : std::strerror(err);
    *refused = err == ECONNREFUSED;
    return -1;
  }
}

// The server's first byte after the opening request: 0 refused, 1 taken, 2
// more authentication wanted. Any of them is an answer; a connection the
// server took (1) is handed to `held` when asked for, else closed.
Ended Ask(int fd, Clock::time_point end, std::string* why, int* held) {
  // Byte order (little-endian), protocol 11.0, no authorisation data.
  const unsigned char opening[12] = {'l', 0, 11, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  Ended ended = Ended::kSilent;
  unsigned char status = 0;
  if (::send(fd, opening, sizeof opening, MSG_NOSIGNAL) != ssize_t(sizeof opening)) {
    ended = Ended::kDropped;
  } else {
    while (ended == Ended::kSilent && WaitFor(fd, POLLIN, end)) {
      const ssize_t got = ::recv(fd, &status, 1, 0);
      if (got == 1) ended = Ended::kAnswered;
      else if (got == 0 || (errno != EAGAIN && errno != EINTR)) ended = Ended::kDropped;
    }
  }
  if (ended == Ended::kAnswered && status == 1 && held) {
    *held = fd;
    return ended;
  }
  ::close(fd);
  if (ended == Ended::kSilent) *why = "the X server there does not answer";
  if (ended == Ended::kDropped) *why = "the X server there closed the connection before it answered";
  return ended;
}

Ended ConnectAndAsk(int family, const sockaddr* address, socklen_t length, Clock::time_point end, std::string* why,
                    int* held) {
  bool refused = false;
  const int fd = Connect(family, address, length, end, why, &refused);
  if (fd < 0) return refused ? Ended::kRefused : Ended::kOther;
  return Ask(fd, end, why, held);
}

sockaddr_un UnixAddress(const char* path, bool abstract, socklen_t* size) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const size_t length = std::min(std::strlen(path), sizeof address.sun_path - 1);
  std::memcpy(address.sun_path + (abstract ? 1 : 0), path, length);
  *size = socklen_t(offsetof(sockaddr_un, sun_path) + length + (abstract ? 1 : 0));
  return address;
}

// Tries again what a server there dropped (or refused, while it is there)
// until it answers or the time is up.
bool UnixServerAnswers(const char* path, bool withAbstract, bool serverThere, Clock::time_point end,
                       std::string* why, int* held) {
  const Clock::duration allowed = end - Clock::now();
  bool droppedOnce = false;
  for (;;) {
    Ended ended = Ended::kRefused;
    // The abstract name first, as the X library tries it, then the file.
    for (const bool abstract : {true, false}) {
      if (abstract && !withAbstract) continue;
      socklen_t size = 0;
      const sockaddr_un address = UnixAddress(path, abstract, &size);
      ended = ConnectAndAsk(AF_UNIX, reinterpret_cast<const sockaddr*>(&address), size, end, why, held);
      if (ended != Ended::kRefused && ended != Ended::kOther) break;
    }
    if (ended == Ended::kAnswered) return true;
    if (ended == Ended::kDropped) end = AfterFirstDrop(end, allowed, &droppedOnce);
    const bool again = ended == Ended::kDropped || (ended == Ended::kRefused && serverThere);
    if (!again || MsLeft(end) == 0 || InterruptRequested()) {
      if (ended == Ended::kRefused || ended == Ended::kOther) *why = "no X server is there";
      return false;
    }
    PauseBefore(end, kAgainMs);
  }
}

// The lock an X server keeps while it serves display `number` names a
// process that is alive: a refusal of its socket is then a passing state.
bool LockedByLiveServer(int number) {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.X%d-lock", number);
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  char text[16] = {};
  const ssize_t got = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (got <= 0) return false;
  const long pid = std::strtol(text, nullptr, 10);
  return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

bool RemoteServerAnswers(const std::string& host, int number, Clock::time_point end, std::string* why, int* held) {
  addrinfo hints{};
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  const std::string port = std::to_string(kX11TcpPortBase + number);
  if (const int err = ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found); err != 0) {
    *why = std::string("cannot find ") + host + ": " + ::gai_strerror(err);
    return false;
  }
  // Entered with `dropped` set: the first round is tried as any other.
  bool answered = false, dropped = true, droppedOnce = false;
  const Clock::duration allowed = end - Clock::now();
  while (!answered && dropped && MsLeft(end) > 0 && !InterruptRequested()) {
    dropped = false;
    for (const addrinfo* a = found; a && !answered && MsLeft(end) > 0; a = a->ai_next) {
      const Ended ended = ConnectAndAsk(a->ai_family, a->ai_addr, a->ai_addrlen, end, why, held);
      answered = ended == Ended::kAnswered;
      dropped = dropped || ended == Ended::kDropped;
    }
    if (dropped && !answered) {
      end = AfterFirstDrop(end, allowed, &droppedOnce);
      PauseBefore(end, kAgainMs);
    }
  }
  ::freeaddrinfo(found);
  if (!answered && why->empty()) *why = "no X server answers there";
  return answered;
}

}  // namespace

namespace {

// Where DISPLAY's server listens: false for a name of another form, left
// to the window library.
struct ServerPlace {
  bool local;
  std::string host;
  int number;
};

bool PlaceOf(const char* display, ServerPlace* place) {
  std::string name = display ? display : "";
  std::string protocol;
  if (const size_t slash = name.find('/'); slash != std::string::npos && name.find(':') > slash) {
    protocol = name.substr(0, slash);
    name = name.substr(slash + 1);
  }
  const size_t colon = name.rfind(':');
  if (colon == std::string::npos || (colon > 0 && name[colon - 1] == ':')) return false;
  std::string host = name.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  int number = 0, digits = 0;
  for (size_t i = colon + 1; i < name.size() && name[i] != '.'; ++i, ++digits) {
    if (name[i] < '0' || name[i] > '9' || number > 100000) return false;
    number = number * 10 + (name[i] - '0');
  }
  if (digits == 0) return false;
  const bool tcp = protocol == "tcp" || protocol == "inet" || protocol == "inet6";
  const bool local = !tcp && (host.empty() || host == "unix");
  if (!local && !protocol.empty() && !tcp) return false;
  *place = ServerPlace{local, host, number};
  return true;
}

}  // namespace

bool DisplayAnswers(const char* display, int timeoutMs, std::string* why, int* held) {
  why->clear();
  if (held) *held = -1;
  ServerPlace place;
  if (!PlaceOf(display, &place)) return true;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  if (place.local) {
    char path[64];
    std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", place.number);
    return UnixServerAnswers(path, true, LockedByLiveServer(place.number), end, why, held);
  }
  return RemoteServerAnswers(place.host, place.number, end, why, held);
}

bool DisplayAsked(const char* display) {
  ServerPlace place;
  return PlaceOf(display, &place);
}

void CloseHeldDisplay(int* held) {
  if (*held >= 0) ::close(*held);
  *held = -1;
}

bool SocketAnswers(const char* path, bool serverThere, int timeoutMs, std::string* why, int* held) {
  why->clear();
  if (held) *held = -1;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  return UnixServerAnswers(path, false, serverThere, end, why, held);
}

}  // namespace gyhost
