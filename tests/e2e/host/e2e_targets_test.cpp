// What a run writes and reads beyond its pictures, under faults: a target
// that is no plain file the user may write is refused before any work and
// left as it was, a descriptor that never ends is not read without end, and
// a pattern's folder is made. Device nodes are throwaway ones made in the
// scratch folder (as root only), never the machine's own.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>

#include "e2e_run.h"

namespace gyhost_e2e {
namespace {

class Targets : public ::testing::Test {
 protected:
  void SetUp() override {
    in_ = dir_ / "in.png";
    Convert("-size 8x4 xc:orange -depth 8 " + Quote(in_), dir_);
  }
  ScratchDir dir_;
  std::string in_;
};

struct NodeState {
  bool exists = false;
  mode_t mode = 0;
  dev_t rdev = 0;
  off_t size = 0;
};

NodeState StateOf(const std::string& path) {
  NodeState s;
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.mode = st.st_mode;
  s.rdev = st.st_rdev;
  s.size = st.st_size;
  return s;
}

TEST_F(Targets, ADeviceAPipeOrAProtectedFileIsNeverReplaced) {
  ASSERT_EQ(mkfifo((dir_ / "fifo.png").c_str(), 0666), 0);
  // As `mknod -m 666 d.png c 1 3` would make it: a node of its own, here.
  const bool haveDevice = mknod((dir_ / "device.png").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  WriteFile(dir_ / "locked.png", "not to be replaced");
  ASSERT_EQ(chmod((dir_ / "locked.png").c_str(), 0444), 0);
  ASSERT_EQ(symlink("fifo.png", (dir_ / "link-to-fifo.png").c_str()), 0);
  ASSERT_EQ(symlink("device.png", (dir_ / "link-to-device.png").c_str()), 0);
  const struct {
    const char* target;
    const char* says;
    bool needsDevice;
  } cases[] = {
      {"fifo.png", "is a pipe (FIFO), not a plain file", false},
      {"device.png", "is a character device, not a plain file", true},
      {"link-to-fifo.png", "is a pipe (FIFO)", false},
      {"link-to-device.png", "is a character device", true},
      {"locked.png", "is write-protected (mode 0444)", false},
  };
  for (const auto& c : cases) {
    if (c.needsDevice && !haveDevice) continue;  // mknod needs root
    const std::string target = dir_ / c.target;
    for (const bool record : {false, true}) {
      SCOPED_TRACE(std::string(c.target) + (record ? " as --record" : " as OUTPUT"));
      const NodeState before = StateOf(target);
      const NodeState linked = StateOf(dir_ / (std::string(c.target).find("link-to-") == 0 ? c.target + 8 : c.target));
      const RunResult r = record ? RunGyrelle({"--record", target, in_, dir_ / "out.png"}, dir_)
                                 : RunGyrelle({in_, target}, dir_);
      EXPECT_EQ(r.status, 2) << r.err;
      EXPECT_TRUE(Contains(r.err, c.says)) << r.err;
      EXPECT_TRUE(Contains(r.err, record ? "--record " : "OUTPUT ")) << r.err;
      const NodeState after = StateOf(target);
      EXPECT_EQ(after.mode, before.mode);
      EXPECT_EQ(after.rdev, before.rdev);
      const NodeState linkedAfter =
          StateOf(dir_ / (std::string(c.target).find("link-to-") == 0 ? c.target + 8 : c.target));
      EXPECT_EQ(linkedAfter.mode, linked.mode);
      EXPECT_EQ(linkedAfter.rdev, linked.rdev);
      EXPECT_FALSE(Exists(dir_ / "out.png"));  // refused before any work
    }
  }
  EXPECT_EQ(ReadFile(dir_ / "locked.png"), "not to be replaced");
  // Nothing but what the test made: no temporaries, no results.
  std::vector<std::string> entries;
  for (const std::string& e : dir_.Entries())
    if (e != "config") entries.push_back(e);  // the runs' configuration folder
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> want = {"fifo.png", "in.png", "link-to-device.png", "link-to-fifo.png", "locked.png"};
  if (haveDevice) want.insert(want.begin(), "device.png");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries, want);
  // A plain file the user may write is replaced as ever.
  ASSERT_EQ(chmod((dir_ / "locked.png").c_str(), 0644), 0);
  const RunResult ok = RunGyrelle({in_, dir_ / "locked.png"}, dir_);
  EXPECT_EQ(ok.status, 0) << ok.err;
}

// A descriptor is read up to 1 MiB: a pipe that never ends (and, as root, a
// throwaway node of the zero device) stops the run with a message.
TEST_F(Targets, ADescriptorThatNeverEndsStopsAtItsCap) {
  ASSERT_EQ(mkfifo((dir_ / "endless").c_str(), 0600), 0);
  std::vector<std::string> sources = {"endless"};
  if (mknod((dir_ / "zero").c_str(), S_IFCHR | 0444, makedev(1, 5)) == 0) sources.push_back("zero");
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    // `yes` writes until the reader goes, and a broken pipe ends it; the
    // time limit ends it should the reader never come.
    const std::string feed = source == "endless" ? "(timeout 60 sh -c 'exec yes Foky > \"$0\"' " + Quote(dir_ / "endless") +
                                                       " 2>/dev/null &) && "
                                                 : "";
    const RunResult r = RunCommand(feed + "timeout 60 " + Quote(GYRELLE_EXE) + " --quiet --plugin " +
                                       Quote(GYRELLE_NEGATE_PLUGIN) + " --descriptor " + Quote(dir_ / source) + " " +
                                       Quote(in_) + " " + Quote(dir_ / "out.png"),
                                   dir_);
    EXPECT_EQ(r.status, 3) << r.err;  // a file to read that cannot be read, as an input would be
    EXPECT_TRUE(Contains(r.err, "larger than 1048576 bytes")) << r.err;
    EXPECT_FALSE(Exists(dir_ / "out.png"));
  }
}

// A pattern's folder is made as an output folder is, however deep.
TEST_F(Targets, APatternsFolderIsMade) {
  const RunResult r = RunGyrelle({"-o", dir_ / "out/new/{name}_n.png", in_}, dir_);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(Exists(dir_ / "out/new/in_n.png"));
  const RunResult folder = RunGyrelle({"--format", "JPG", "-o", dir_ / "maps/deep", in_}, dir_);
  EXPECT_EQ(folder.status, 0) << folder.err;
  EXPECT_TRUE(Exists(dir_ / "maps/deep/in.jpg"));
}

// A `--save jpeg` killed (SIGKILL) while its file is being written leaves
// its temporary; the next run that writes that name as OUTPUT sweeps it.
TEST_F(Targets, AKilledSavesTemporaryIsSweptByTheNextOutput) {
  const std::string gyrelle = "XDG_CONFIG_HOME=config " + Quote(GYRELLE_EXE) + " -q --plugin " + Quote(GYRELLE_PLUGIN);
  const RunResult killed = RunCommand(
      "cd " + Quote(dir_.path()) + " && (GYRELLE_TEST_HOLD_BEFORE_PLACE=30 " + gyrelle +
          " --save jpeg=o.jpg in.png & run=$!; for i in $(seq 600); do ls -A | grep -q '^\\.o\\.jpg\\.' && break; "
          "sleep 0.05; done; kill -KILL $run; wait $run; echo $?)",
      dir_);
  EXPECT_EQ(killed.out, "137\n") << killed.err;
  const std::string leftBehind = "ls -A " + Quote(dir_.path()) + " | grep '^\\.o\\.jpg\\.'";
  ASSERT_NE(RunCommand(leftBehind, dir_).out, "") << "the killed save left no temporary";
  const RunResult next = RunCommand("cd " + Quote(dir_.path()) + " && " + gyrelle + " in.png o.jpg", dir_);
  EXPECT_EQ(next.status, 0) << next.err;
  EXPECT_TRUE(Exists(dir_ / "o.jpg"));
  EXPECT_EQ(RunCommand(leftBehind, dir_).out, "") << "a temporary of the killed save stays";
}

}  // namespace
}  // namespace gyhost_e2e
