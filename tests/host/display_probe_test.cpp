// The display probe against a stand-in X server on a UNIX socket of its own:
// one that drops connections before it answers (as a server that resets
// between its clients does), refuses for a while, refuses the handshake or
// never answers. A connection the server took is handed over open (and not
// to programs the run starts), and closed by CloseHeldDisplay.
#include "host/dialog/display_probe.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include <gtest/gtest.h>

namespace {

int OpenFds() {
  int n = 0;
  if (DIR* d = ::opendir("/proc/self/fd")) {
    while (::readdir(d)) ++n;
    ::closedir(d);
  }
  return n;
}

struct ServerPlan {
  int drops;          // connections taken and closed unanswered first; -1: every one
  int status;         // the first byte of its answer; -1: it never answers
  int listenAfterMs;  // its socket refuses connections until then
  int answerAfterMs = 0;  // after the drops, as a slow reset: its answer waits so long
};

// Serves one plan on its socket until stopped.
class FakeServer {
 public:
  FakeServer(const std::string& path, ServerPlan plan) : plan_(plan) {
    fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un a{};
    a.sun_family = AF_UNIX;
    std::strncpy(a.sun_path, path.c_str(), sizeof a.sun_path - 1);
    bound_ = fd_ >= 0 && ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
    if (bound_ && plan_.listenAfterMs == 0) bound_ = ::listen(fd_, 8) == 0;
    if (bound_) thread_ = std::thread([this] { Serve(); });
  }
  ~FakeServer() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
  }
  bool bound() const { return bound_; }
  int accepted() const { return accepted_; }
  // The probe's kept connection was closed at its end.
  bool sawClose() const { return sawClose_; }

 private:
  // Until `what` is there on `fd` or the server is stopped.
  bool Await(int fd) const {
    while (!stop_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 20) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (plan_.listenAfterMs > 0) {
      const auto at = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan_.listenAfterMs);
      while (!stop_ && std::chrono::steady_clock::now() < at) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      if (stop_ || ::listen(fd_, 8) != 0) return;
    }
    while (Await(fd_)) {
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c < 0) continue;
      const int n = ++accepted_;
      if (plan_.drops < 0 || n <= plan_.drops) {
        ::close(c);
        continue;
      }
      unsigned char opening[12];
      size_t got = 0;
      while (got < sizeof opening && Await(c)) {
        const ssize_t r = ::recv(c, opening + got, sizeof opening - got, 0);
        if (r <= 0) break;
        got += size_t(r);
      }
      const auto answerAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(plan_.answerAfterMs);
      while (!stop_ && std::chrono::steady_clock::now() < answerAt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const unsigned char status = (unsigned char)plan_.status;
      if (got == sizeof opening && plan_.status >= 0) (void)!::send(c, &status, 1, MSG_NOSIGNAL);
      // Held until the probe's side closes it.
      char byte;
      while (Await(c))
        if (::recv(c, &byte, 1, 0) <= 0) {
          sawClose_ = true;
          break;
        }
      ::close(c);
    }
  }

  ServerPlan plan_;
  int fd_ = -1;
  bool bound_ = false;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int> accepted_{0};
  std::atomic<bool> sawClose_{false};
};

class DisplayProbe : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gyrelle-probe-XXXXXX";
    ASSERT_TRUE(::mkdtemp(dir));
    dir_ = dir;
  }
  void TearDown() override {
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  std::string dir_;
};

TEST_F(DisplayProbe, AServerThatDropsOrRefusesForAWhileIsAskedAgainUntilItAnswers) {
  struct Case {
    const char* name;
    ServerPlan plan;
    bool serverThere;  // a refusal is then a passing state
    int timeoutMs;
    bool answers;
    bool held;           // the connection is handed over open
    int accepted;        // connections the server took; 0: not checked
    const char* reason;  // when it does not answer
  } cases[] = {
      {"answers at once", {0, 1, 0}, true, 5000, true, true, 1, ""},
      {"drops the first three", {3, 1, 0}, false, 5000, true, true, 4, ""},
      // Once it has dropped one, a resetting server is waited for longer
      // than a silent one.
      {"drops one, then resets for longer than the time", {1, 1, 0, 500}, false, 300, true, true, 2, ""},
      {"refuses the handshake", {0, 0, 0}, false, 5000, true, false, 1, ""},
      {"wants more authentication", {1, 2, 0}, false, 5000, true, false, 2, ""},
      {"listens only after a while", {0, 1, 150}, true, 5000, true, true, 1, ""},
      // The last try may run out of time in the queue, unanswered.
      {"drops every connection", {-1, 1, 0}, false, 300, false, false, 0, "the X server there"},
      {"never answers", {0, -1, 0}, false, 300, false, false, 1, "does not answer"},
      {"refuses, no server there", {0, 1, 60000}, false, 5000, false, false, 0, "no X server is there"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir_ + "/X0";
    const int fdsBefore = OpenFds();
    {
      FakeServer server(path, c.plan);
      ASSERT_TRUE(server.bound());
      std::string why;
      int held = -7;
      const bool answered = gyhost::SocketAnswers(path.c_str(), c.serverThere, c.timeoutMs, &why, &held);
      EXPECT_EQ(answered, c.answers) << why;
      if (!c.answers) {
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
      }
      EXPECT_EQ(held >= 0, c.held) << held;
      if (held >= 0) {
        // The kept connection goes to no program the run starts.
        EXPECT_TRUE(::fcntl(held, F_GETFD) & FD_CLOEXEC);
        EXPECT_FALSE(server.sawClose());
      }
      if (c.accepted > 0) {
        EXPECT_EQ(server.accepted(), c.accepted);
      }
      gyhost::CloseHeldDisplay(&held);
      EXPECT_EQ(held, -1);
      if (c.held) {
        for (int i = 0; i < 500 && !server.sawClose(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_TRUE(server.sawClose());
      }
    }
    EXPECT_EQ(OpenFds(), fdsBefore) << "a descriptor was left open";
    ::unlink(path.c_str());
  }
}

// Without a place for it, a connection the server took is closed at once.
TEST_F(DisplayProbe, AConnectionNotAskedForIsClosed) {
  const std::string path = dir_ + "/X0";
  const int fdsBefore = OpenFds();
  {
    FakeServer server(path, {1, 1, 0});
    ASSERT_TRUE(server.bound());
    std::string why;
    EXPECT_TRUE(gyhost::SocketAnswers(path.c_str(), false, 5000, &why, nullptr)) << why;
    for (int i = 0; i < 500 && !server.sawClose(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(server.sawClose());
  }
  EXPECT_EQ(OpenFds(), fdsBefore);
}

}  // namespace

namespace {

// Only a server the probe asked is worth asking again; a name of another
// form is left to the window library, once.
TEST(DisplayProbeNames, AServerIsAskedOnlyWhereTheNameSaysWhere) {
  const struct {
    const char* display;
    bool asked;
  } cases[] = {{":0", true},           {":12.1", true},      {"unix:3", true},  {"localhost:10.0", true},
               {"tcp/example:2", true}, {"[::1]:4", true},   {"nonsense", false}, {":x", false},
               {"foo/bar:1", false},    {"host:", false},     {"", false}};
  for (const auto& c : cases) EXPECT_EQ(gyhost::DisplayAsked(c.display), c.asked) << c.display;
}

}  // namespace
