// A dialog script's screenshot is a file the run writes, under the one rule
// for them all: what it names is refused before any work when it is no
// plain file the user may write (a write-protected file, the input itself,
// a device, directly or through a link, a pipe), and otherwise written
// whole or not at all (a full disk leaves the old file as it was).
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string Bytes(const std::string& path) {
  std::stringstream s;
  s << std::ifstream(path, std::ios::binary).rdbuf();
  return s.str();
}

int Shell(const std::string& command) {
  const int raw = std::system(command.c_str());
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

bool IsWholePNG(const std::string& bytes) {
  return bytes.size() > 64 && bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0 &&
         bytes.compare(bytes.size() - 8, 4, "IEND") == 0;
}

class ScreenshotTargets : public testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/gyrelle-shots-XXXXXX";
    ASSERT_TRUE(mkdtemp(dir));
    dir_ = dir;
    ::mkdir((dir_ + "/home").c_str(), 0755);
    // A copy of the panorama as INPUT: a fault here must not reach the source tree.
    std::filesystem::copy_file(std::string(GYRELLE_SOURCE_DIR) + "/resources/default_panorama.png", dir_ + "/in.png");
  }
  void TearDown() override {
    if (mounted_) ::umount2((dir_ + "/full").c_str(), MNT_DETACH);
    Shell("rm -rf '" + dir_ + "'");
  }
  // The run's exit status, bounded in time (a pipe opened for writing would
  // wait for a reader for ever).
  int Run(const std::string& target, const char* quiet = "-q") {
    std::ofstream(dir_ + "/steps.txt") << "window xparams\nscreenshot " << target << "\nclick 2\n";
    return Shell("cd '" + dir_ + "' && env -u DISPLAY -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME='" + dir_ +
                 "/home' timeout -k 5 60 '" + GYRELLE_EXE + "' " + quiet +
                 " --dialog-script steps.txt in.png out.png 2>err.txt");
  }
  std::string dir_;
  bool mounted_ = false;
};

TEST_F(ScreenshotTargets, EachIsRefusedBeforeAnyWorkOrWrittenWhole) {
  const std::string input = Bytes(dir_ + "/in.png");
  struct Case {
    const char* what;
    const char* target;
    int status;          // 2: refused before the picture is read; 1: the step failed; 0: written
    const char* says;    // in the message
  };
  const Case cases[] = {
      {"write-protected file", "ro.png", 2, "write-protected"},
      {"the input", "in.png", 2, "would write over the input"},
      {"character device", "dev", 2, "character device"},
      {"link to a character device", "devlink", 2, "character device"},
      {"pipe", "fifo", 2, "pipe"},
      {"full disk", "full/old.png", 1, "No space left"},
      {"a new file", "new.png", 0, ""},
      {"an old plain file", "plain.png", 0, ""},
  };
  std::ofstream(dir_ + "/ro.png") << "kept";
  ::chmod((dir_ + "/ro.png").c_str(), 0444);
  std::ofstream(dir_ + "/plain.png") << "old";
  const bool haveDevice = ::mknod((dir_ + "/dev").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  ::symlink("dev", (dir_ + "/devlink").c_str());
  ASSERT_EQ(::mkfifo((dir_ + "/fifo").c_str(), 0644), 0);
  ::mkdir((dir_ + "/full").c_str(), 0755);
  mounted_ = ::mount("tmpfs", (dir_ + "/full").c_str(), "tmpfs", 0, "size=512k") == 0;
  if (mounted_) {
    std::ofstream(dir_ + "/full/old.png") << "old";
    // Fill it: the screenshot (well over 1 MB) cannot fit.
    Shell("dd if=/dev/zero of='" + dir_ + "/full/filler' bs=4k 2>/dev/null");
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.what;
    if (!haveDevice && name.find("device") != std::string::npos) {
      std::printf("skipped %s: no device node can be made here\n", c.what);
      continue;
    }
    if (!mounted_ && name == "full disk") {
      std::printf("skipped %s: no small file system can be mounted here\n", c.what);
      continue;
    }
    std::remove((dir_ + "/out.png").c_str());
    EXPECT_EQ(Run(c.target), c.status) << Bytes(dir_ + "/err.txt");
    const std::string err = Bytes(dir_ + "/err.txt");
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
    struct stat st {};
    EXPECT_EQ(::stat((dir_ + "/out.png").c_str(), &st) == 0, c.status == 0) << "the result was written or not";
    // Nothing damaged, nothing left half-written.
    EXPECT_EQ(Bytes(dir_ + "/in.png"), input);
    EXPECT_EQ(Bytes(dir_ + "/ro.png"), "kept");
    if (haveDevice) {
      EXPECT_TRUE(::lstat((dir_ + "/dev").c_str(), &st) == 0 && S_ISCHR(st.st_mode));
    }
    EXPECT_TRUE(::lstat((dir_ + "/fifo").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (mounted_) {
      EXPECT_EQ(Bytes(dir_ + "/full/old.png"), "old");
      EXPECT_EQ(Shell("ls -A '" + dir_ + "/full' | grep -v -x -e old.png -e filler"), 1) << "a temporary was left";
    }
    if (c.status == 0) {
      EXPECT_TRUE(IsWholePNG(Bytes(dir_ + "/" + c.target))) << c.target;
    }
  }
  EXPECT_EQ(Shell("ls -A '" + dir_ + "' | grep -q gyrelle-"), 1) << "a temporary was left";
}

// A screenshot is named once, as it is put in place, as every file a run
// writes; a quiet run names none.
TEST_F(ScreenshotTargets, AScreenshotIsNamedOnceUnlessTheRunIsQuiet) {
  const struct {
    const char* quiet;
    const char* says;
  } cases[] = {{"", "gyrelle: wrote shot.png\n"}, {"-q", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(*c.quiet ? c.quiet : "not quiet");
    EXPECT_EQ(Run("shot.png", c.quiet), 0) << Bytes(dir_ + "/err.txt");
    const std::string err = Bytes(dir_ + "/err.txt");
    size_t mentions = 0;
    for (size_t at = err.find("shot.png"); at != std::string::npos; at = err.find("shot.png", at + 1)) ++mentions;
    EXPECT_EQ(mentions, *c.says ? 1u : 0u) << err;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

}  // namespace
