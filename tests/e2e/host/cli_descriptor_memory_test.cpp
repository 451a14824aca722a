// Settings replayed from a --descriptor file reach the filter whole, or the
// run fails for its memory (exit 3, in the memory's words, OUTPUT as it
// was): the filter's defaults never stand in for settings that were asked
// for, however little memory the run is given and wherever the system
// refuses it. The descriptor is one --record wrote, repeated to just under
// the 1 MiB a descriptor file may hold.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "measured_run.h"
#include "plugin_fixture.h"

namespace gyhost_e2e {
namespace {

constexpr char kMemoryWords[] = "gyrelle: out of memory: the system refused memory the run needed";

bool Sanitized() {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  return true;
#else
  return false;
#endif
}

class LargeDescriptor : public PluginOnPlasma {
 protected:
  void SetUp() override {
    PluginOnPlasma::SetUp();
    if (Sanitized()) return;
    // A Mollweide map, recorded; its result is the one every replay must give.
    const RunResult r = Run({"--set", "Foky=Fo45", "--record", dir_ / "rec.txt", in_, dir_ / "wanted.png"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string recorded = ReadFile(dir_ / "rec.txt");
    const size_t body = recorded.find('\n') + 1;
    std::string text = recorded;
    while (text.size() + recorded.size() - body < (size_t(1) << 20)) text += recorded.substr(body);
    WriteFile(dir_ / "big.txt", text);
    wanted_ = ReadFile(dir_ / "wanted.png");
    ASSERT_EQ(Run({in_, dir_ / "identity.png"}).status, 0);
    ASSERT_TRUE(ReadFile(dir_ / "identity.png") != wanted_) << "the identity would not tell a dropped replay";
  }
  std::vector<std::string> Replay() const {
    return {"-q", "--threads", "8", "--descriptor", dir_ / "big.txt", in_, dir_ / "o.png"};
  }
  // A run's end as it may be: its settings' result, or a failure for memory
  // that left OUTPUT as it was: the system's refusal, or the plan's before
  // any work.
  void ExpectWholeOrMemory(int status, const std::string& err) {
    if (status == 0) {
      EXPECT_TRUE(ReadFile(dir_ / "o.png") == wanted_) << "written without the replayed settings";
      return;
    }
    EXPECT_EQ(status, 3) << err;
    const bool refused = Contains(err, std::string(kMemoryWords) + "; " + (dir_ / "o.png") + " was not written\n");
    const bool planned = Contains(err, "of memory while it runs, more than") && Contains(err, "nothing was written\n");
    EXPECT_TRUE(refused || planned) << err;
    EXPECT_EQ(ReadFile(dir_ / "o.png"), "earlier");
  }
  std::string wanted_;
};

// Under every address-space limit from a little below the least at which
// such a run writes its result (measured here) to well above it, on eight
// threads: the replay's own result, or the memory's failure.
TEST_F(LargeDescriptor, UnderAnyAddressSpaceLimitTheReplayIsWholeOrTheRunFails) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers map terabytes of shadow memory: no address-space limit can be set";
  const auto writes = [&](int64_t kib) { return RunMeasured(Replay(), "", dir_, kib).status == 0; };
  int64_t low = 1024, high = int64_t(4) << 20;  // KiB: far too little, and more than enough
  ASSERT_FALSE(writes(low));
  ASSERT_TRUE(writes(high));
  while (high - low > 64) {
    const int64_t mid = low + (high - low) / 2;
    (writes(mid) ? high : low) = mid;
  }
  // The replay's own memory is a few megabytes: the scan reaches well past
  // all of it above the least limit, in steps finer than its blocks.
  int runs = 0, written = 0;
  for (int64_t kib = high - 2048; kib <= high + 12288; kib += 512, ++runs) {
    SCOPED_TRACE("ulimit -v " + std::to_string(kib));
    WriteFile(dir_ / "o.png", "earlier");
    const MeasuredRun r = RunMeasured(Replay(), "", dir_, kib);
    written += r.status == 0 ? 1 : 0;
    ExpectWholeOrMemory(r.status, r.err);
  }
  EXPECT_GT(written, runs / 2) << "the scan hardly reached limits the run fits in";
}

// Wherever the system refuses the blocks a replay of this size takes, from
// the moment the input is opened (after the descriptor is read): the
// descriptor's handle, the readers the plug-in opens on it, a decoded copy
// of it (a megabyte of text is a few megabytes decoded).
TEST_F(LargeDescriptor, ARefusedReplayFailsTheRunForItsMemory) {
  if (Sanitized()) GTEST_SKIP() << "the sanitizers' allocator cannot be stood in front of";
  const std::string flag = dir_ / ".refused";
  const size_t text = ReadFile(dir_ / "big.txt").size();
  const struct {
    size_t from;  // the least block refused
    bool refused;  // whether the run must come to one
  } cases[] = {
      // Half the descriptor's recorded form and more: the handle is refused
      // (a 400x200 picture's own blocks are smaller).
      {size_t(384) << 10, true},
      {size_t(512) << 10, true},
      // Three times its text: only a decoded copy of its entries, which
      // take a few times their text, would be refused.
      {3 * text, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("blocks from " + std::to_string(c.from >> 10) + " KiB refused");
    std::remove(flag.c_str());
    WriteFile(dir_ / "o.png", "earlier");
    std::string command = "cd " + Quote(dir_.path()) + " && " + OwnFolders(dir_) +
                          "LD_PRELOAD=" + Quote(GYRELLE_REFUSING_ALLOCATOR) + " GYRELLE_TEST_REFUSE_AFTER=plasma.png" +
                          " GYRELLE_TEST_REFUSE_FROM=" + std::to_string(c.from) + " GYRELLE_TEST_REFUSED=" +
                          Quote(flag) + " " + Quote(GYRELLE_EXE) + " --plugin " + Quote(GYRELLE_PLUGIN);
    for (const std::string& a : Replay()) command += " " + Quote(a);
    const RunResult r = RunCommand(command, dir_);
    if (c.refused) {
      EXPECT_TRUE(Exists(flag)) << "nothing was refused: the run never reached the point";
    }
    ExpectWholeOrMemory(r.status, r.err);
  }
}

}  // namespace
}  // namespace gyhost_e2e
