/*
 * Relays loopback TCP connections on a display port of their own to a real X server's Unix socket,
 * holding back or cutting what that server says. Start binds the listener, then an acceptor thread
 * polls it every 50 ms and gives each accepted client a relay thread of its own. Each relay copies
 * bytes both ways until a side closes, stop_ is set, or cut_ ends the counted connections. said_
 * and cut_ are shared by all relays. The destructor sets stop_ and joins the acceptor, which joins
 * the relays, before the listener is closed.
 */
#include "relay_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/e2e/desktop/desk.h"

namespace {

// A connection to the real server a relay stands before, by its socket;
// -1 when it refuses.
int ConnectBehind(const std::string& socketPath) {
  const int server = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  // snprintf cuts a path longer than sun_path rather than overrunning it.
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", socketPath.c_str());
  if (::connect(server, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return server;
  ::close(server);
  return -1;
}

}  // namespace

int ListenAsDisplay(int* number) {
  // Display N listens on TCP port 6000+N, and the first number from 150 to 249 that binds and
  // listens wins: with 150 taken, 151 gives port 6151. When none does, *number is left at 250.
  for (*number = 150; *number < 250; ++*number) {
    const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(6000 + *number));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(listener, 16) == 0)
      return listener;
    ::close(listener);
  }
  return -1;
}

RelayServer::~RelayServer() {
  stop_ = true;
  // Joining returns within a poll timeout, 50 ms for the acceptor and 20 ms for each relay, since
  // every loop checks stop_ after each poll.
  if (acceptor_.joinable()) acceptor_.join();
  if (listener_ >= 0) ::close(listener_);
}

bool RelayServer::Start(const std::string& behind, int holdMs, long cutAfter) {
  // Takes what follows the colon as the socket's number: ":5" becomes /tmp/.X11-unix/X5.
  behind_ = "/tmp/.X11-unix/X" + behind.substr(behind.find(':') + 1);
  holdMs_ = holdMs;
  cutAfter_ = cutAfter;
  listener_ = ListenAsDisplay(&number_);
  if (listener_ < 0) return false;
  acceptor_ = std::thread([this] {
    std::vector<std::thread> relays;
    for (int taken = 0; !stop_;) {
      pollfd p{listener_, POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++taken;
      // Once cut, new connections are closed at once, as a dead server's would be.
      if (cut_) {
        ::close(client);
        continue;
      }
      // taken counts from 1, so the first connection, the display probe, is relayed plainly; only
      // the second is held, and the second and all later ones count toward the cut.
      relays.emplace_back([this, client, taken] { Relay(client, taken == 2, taken >= 2); });
    }
    for (std::thread& t : relays) t.join();
  });
  return true;
}

void RelayServer::Relay(int client, bool hold, bool counted) {
  const int server = ConnectBehind(behind_);
  if (server < 0) {
    ::close(client);
    return;
  }
  const bool cutting = counted && cutAfter_ >= 0;
  const double heldUntil = NowMs() + (hold ? holdMs_ : 0);
  char buffer[65536];
  for (bool open = true; open && !stop_ && !(cutting && cut_);) {
    // What the server says waits in its socket while it is held back.
    const bool held = NowMs() < heldUntil;
    // Polling the server with no events while held leaves its bytes waiting in its socket.
    pollfd p[2] = {{client, POLLIN, 0}, {server, short(held ? 0 : POLLIN), 0}};
    if (::poll(p, 2, 20) <= 0) continue;
    for (int i = 0; i < 2 && open; ++i) {
      // A hangup or error is read too, so recv returns 0 or -1 and the relay ends.
      if (!(p[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = ::recv(p[i].fd, buffer, sizeof buffer, 0);
      if (i == 1 && counted && n > 0) {
        // fetch_add returns the total before these bytes, across all counted relays.
        const long before = said_.fetch_add(n);
        // What the server says up to the cut reaches the library; then its
        // connections end as a dead server's do.
        if (cutting && before + n >= cutAfter_) {
          // With cutAfter 1000, 900 already said and 300 just read, only 100 are forwarded before
          // the cut.
          n = std::max(0L, cutAfter_ - before);
          if (n > 0) (void)!::send(client, buffer, size_t(n), MSG_NOSIGNAL);
          cut_ = true;
          open = false;
          break;
        }
      }
      // A short or failed send ends the relay too, as does recv returning 0 or less.
      open = n > 0 && ::send(p[1 - i].fd, buffer, size_t(n), MSG_NOSIGNAL) == n;
    }
  }
  ::close(server);
  ::close(client);
}
