// Settings that outlive one run: the cached last settings written when the
// dialog closes with OK are what the next plain run starts from.
#include <gtest/gtest.h>

#include "e2e_run.h"

namespace gyhost_e2e {
namespace {

class CachedSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_ / "in.png";
    Convert("-size 16x8 xc:gray50 -depth 8 " + Quote(in_), dir_);
  }
  // Runs the real plug-in, every run with one configuration folder, and
  // answers what finish recorded.
  std::string RunAndRecord(std::vector<std::string> args) {
    const std::string record = dir_ / "record.txt";
    args.insert(args.begin(), {"--plugin", GYRELLE_PLUGIN, "--record", record});
    args.insert(args.end(), {in_, dir_ / "out.png"});
    const RunResult r = RunGyrelle(args, dir_, config_.path());
    EXPECT_EQ(r.status, 0) << r.err;
    return ReadFile(record);
  }
  ScratchDir dir_, config_;
  std::string in_;
};

TEST_F(CachedSettings, APlainRunStartsFromTheLastAcceptedDialog) {
  // Nothing cached yet: the defaults.
  EXPECT_TRUE(Contains(RunAndRecord({}), "Foky enum Foty Fo01"));
  // A replayed descriptor alone does not touch the cache...
  EXPECT_TRUE(Contains(RunAndRecord({"--set", "Foky=Fo45"}), "Fo45"));
  EXPECT_TRUE(Contains(RunAndRecord({}), "Foky enum Foty Fo01"));
  // ...nor a dialog no one saw (no display)...
  EXPECT_TRUE(Contains(RunAndRecord({"--dialog", "--set", "Foky=Fo45"}), "Fo45"));
  EXPECT_TRUE(Contains(RunAndRecord({}), "Foky enum Foty Fo01"));
  // ...the dialog's OK does, and the next plain run reads it back.
  const std::string ok = dir_ / "ok.txt";
  WriteFile(ok, "window xparams\nclick 2\n");
  EXPECT_TRUE(Contains(RunAndRecord({"--dialog-script", ok, "--set", "Foky=Fo45"}), "Fo45"));
  EXPECT_TRUE(Contains(RunAndRecord({}), "Foky enum Foty Fo45"));
  // Only the configured folder was written.
  bool cacheWritten = false;
  for (const std::string& e : config_.Entries()) cacheWritten |= Contains(e, "Gyrelle 2");
  EXPECT_TRUE(cacheWritten);
}

}  // namespace
}  // namespace gyhost_e2e
