// Abort polling (Ctrl-C, abort after N polls) and the options that test
// runs depend on.
#include "host/callbacks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <vector>

#include "host/cli/options.h"

namespace gyhost {
namespace {

TEST(AbortProc, AnswersAfterTheConfiguredPolls) {
  CallbackConfig config;
  config.abortAfterPolls = 2;
  config.quiet = true;
  ResetCallbacks(config);
  EXPECT_EQ(HostAbortProc(), 0);
  EXPECT_EQ(HostAbortProc(), 0);
  EXPECT_EQ(HostAbortProc(), 1);
  EXPECT_EQ(AbortPollCount(), 3);
  ResetCallbacks(CallbackConfig{});
  EXPECT_EQ(HostAbortProc(), 0);
}

TEST(AbortProc, CtrlCIsAnsweredThroughTheNextPoll) {
  ResetCallbacks(CallbackConfig{});
  // Handled whatever this test was started with (one ignored stays so).
  std::signal(SIGINT, SIG_DFL);
  InstallInterruptHandler();
  EXPECT_EQ(HostAbortProc(), 0);
  std::raise(SIGINT);
  EXPECT_TRUE(InterruptRequested());
  EXPECT_EQ(HostAbortProc(), 1);
  ClearInterrupt();
  std::signal(SIGINT, SIG_DFL);
}

// In a child started with the stop signals `ignored` (the rest handled by
// default), the handlers are installed, then `raised` are raised one
// after the other: how it ended (128 + the signal a shell reports), or
// 0 when it lived through them; -1 when a check in it failed.
int EndOfStops(const std::vector<int>& ignored, const std::vector<int>& raised, int handedBy, bool handBack) {
  const pid_t child = fork();
  if (child == 0) {
    // Its "cancelled" line is not the test's.
    if (const int quiet = open("/dev/null", O_WRONLY); quiet >= 0) dup2(quiet, 2);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
    for (int sig : ignored) std::signal(sig, SIG_IGN);
    InstallInterruptHandler();
    for (int sig : ignored) {
      struct sigaction now {};
      if (sigaction(sig, nullptr, &now) != 0 || now.sa_handler != SIG_IGN) _exit(1);
    }
    if (HandledStopSignal() != handedBy) _exit(2);
    for (int sig : raised) std::raise(sig);
    if (handBack) HandStopBack(pthread_self());
    _exit(0);
  }
  int raw = 0;
  if (child < 0 || waitpid(child, &raw, 0) != child || !WIFEXITED(raw)) return -1;
  const int status = WEXITSTATUS(raw);
  return status == 1 || status == 2 ? -1 : status;
}

// A stop signal ignored when the run starts (nohup, a shell's background
// job) is left ignored; the others stop the run as before, and a stop the
// dialog hands back to the main thread ends the run, by a signal it
// handles, whichever were ignored.
TEST(StopSignals, OneIgnoredFromTheStartStaysIgnored) {
  const struct {
    const char* what;
    std::vector<int> ignored, raised;
    int handedBy;     // the signal a stop is handed back by
    bool handBack;    // after the signals, the stop is handed back
    int status;
  } cases[] = {
      {"SIGHUP ignored: twice", {SIGHUP}, {SIGHUP, SIGHUP}, SIGTERM, false, 0},
      {"SIGINT ignored: twice", {SIGINT}, {SIGINT, SIGINT}, SIGTERM, false, 0},
      {"all three ignored", {SIGINT, SIGTERM, SIGHUP}, {SIGINT, SIGTERM, SIGHUP}, 0, false, 0},
      {"SIGHUP ignored, then two SIGINT", {SIGHUP}, {SIGHUP, SIGINT, SIGINT}, SIGTERM, false, 130},
      {"none ignored: two SIGTERM", {}, {SIGTERM, SIGTERM}, SIGTERM, false, 143},
      {"SIGTERM ignored, a SIGINT handed back", {SIGTERM}, {SIGTERM, SIGINT}, SIGINT, true, 130},
      {"SIGINT and SIGTERM ignored, a SIGHUP handed back", {SIGINT, SIGTERM}, {SIGHUP}, SIGHUP, true, 129},
      {"none ignored, a SIGHUP handed back", {}, {SIGHUP}, SIGTERM, true, 129},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(EndOfStops(c.ignored, c.raised, c.handedBy, c.handBack), c.status);
  }
}

TEST(Options, HiddenTestOptionsReachTheFaults) {
  const char* argv[] = {"gyrelle",
                        "--refuse-buffers",
                        "--buffer-suite-version=3",
                        "--handle-suite-count",
                        "7",
                        "--no-advance-state",
                        "--abort-after",
                        "5",
                        "--host-sig",
                        "PSP8",
                        "--multichannel",
                        "--invocations",
                        "3",
                        "--set",
                        "0011=1",
                        "in.png",
                        "out.tif"};
  HostOptions o;
  std::string error;
  ASSERT_TRUE(ParseOptions(int(std::size(argv)), argv, &o, &error)) << error;
  EXPECT_TRUE(o.faults.refuseBufferAllocate);
  EXPECT_EQ(o.faults.bufferSuiteVersion, 3);
  EXPECT_EQ(o.faults.handleSuiteCount, 7);
  EXPECT_TRUE(o.faults.noAdvanceState);
  EXPECT_EQ(o.faults.abortAfterPolls, 5);
  EXPECT_EQ(o.faults.hostSig, MakeFourCC("PSP8"));
  EXPECT_TRUE(o.faults.multichannel);
  EXPECT_EQ(o.invocations, 3);
  EXPECT_EQ(o.settings.size(), 1u);
  EXPECT_EQ(o.input, "in.png");
  EXPECT_EQ(o.output, "out.tif");
  EXPECT_EQ(UsageText().find("refuse"), std::string::npos);  // not advertised
}

TEST(Options, MistakesAreReported) {
  const std::vector<std::vector<const char*>> bad = {
      {"gyrelle", "in.png"},
      {"gyrelle", "a", "b", "c"},
      {"gyrelle", "--threads", "0", "a", "b"},
      {"gyrelle", "--threads"},
      {"gyrelle", "--set", "Foky", "a", "b"},
      {"gyrelle", "--colour", "a", "b"},
  };
  for (const auto& args : bad) {
    HostOptions o;
    std::string error;
    EXPECT_FALSE(ParseOptions(int(args.size()), args.data(), &o, &error)) << args[1];
    EXPECT_FALSE(error.empty());
  }
}

// A misspelt option is met with the nearest ones; a format is taken in any
// case, with or without its dot.
TEST(Options, SlipsAreMetWithTheNearestOptions) {
  const struct {
    std::vector<const char*> args;
    const char* says;  // "" when the command line is fine
  } cases[] = {
      {{"gyrelle", "--cnavas", "9x9", "a.png", "b.png"}, "unknown option --cnavas; did you mean --canvas?"},
      {{"gyrelle", "--threds", "2", "a.png", "b.png"}, "did you mean --threads?"},
      {{"gyrelle", "--descr", "d.txt", "a.png", "b.png"}, "did you mean --descriptor?"},
      {{"gyrelle", "--recrod=r.txt", "a.png", "b.png"}, "did you mean --record?"},
      {{"gyrelle", "--zzzzzzzz", "a.png", "b.png"}, "unknown option --zzzzzzzz"},
      {{"gyrelle", "--format", "JPG", "-o", "out", "a.png"}, ""},
      {{"gyrelle", "--format", ".Tif", "-o", "out", "a.png"}, ""},
      {{"gyrelle", "--format", "gif", "-o", "out", "a.png"}, "--format needs png, jpg, tif or exr, not \"gif\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[1]);
    HostOptions o;
    std::string error;
    EXPECT_EQ(ParseOptions(int(c.args.size()), c.args.data(), &o, &error), c.says[0] == 0) << error;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    if (c.says[0] == 0) {
      EXPECT_TRUE(o.format == "jpg" || o.format == "tif") << o.format;
    }
  }
  HostOptions o;
  std::string error;
  const char* zzz[] = {"gyrelle", "--zzzzzzzz", "a.png", "b.png"};
  ParseOptions(4, zzz, &o, &error);
  EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
}

}  // namespace
}  // namespace gyhost
