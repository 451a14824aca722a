// A stand-in X server for the window suites: a TCP port of its own, on a
// display number free on the loopback, that relays every connection to a
// real server behind it, slow or dying as the window opens.
#pragma once

#include <atomic>
#include <string>
#include <thread>

// A stand-in server's listening socket on the loopback port of a display
// number free there (150-249), the number in `number`; -1 when none is.
int ListenAsDisplay(int* number);

// It keeps back what it says to one connection, the window library's (the
// second, after the display probe's), for `holdMs`, and relays every other
// at once: a server slow to answer that one connection (a loaded machine, a
// server with the processor in short turns) that still answers a new
// question in time. Or, with `cutAfter` of 0 or more, once it has said
// `cutAfter` bytes to the window library's connections (the probe's aside),
// it drops them and takes no more, at a point of the library's start of the
// test's choosing.
class RelayServer {
 public:
  ~RelayServer();
  // `behind`: the real server's display (":N"). False when no port is free.
  bool Start(const std::string& behind, int holdMs, long cutAfter);
  std::string display() const { return "127.0.0.1:" + std::to_string(number_); }
  // Whether the window library's connections were dropped.
  bool cut() const { return cut_; }
  // The bytes the real server said to the window library's connections.
  long said() const { return said_; }

 private:
  void Relay(int client, bool hold, bool counted);
  int listener_ = -1, number_ = 0, holdMs_ = 0;
  long cutAfter_ = -1;
  std::string behind_;
  std::thread acceptor_;
  std::atomic<bool> stop_{false}, cut_{false};
  std::atomic<long> said_{0};
};
