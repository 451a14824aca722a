// Replacing an output file: signals abandon the write, links are followed,
// killed runs' temporaries are cleared, unwritable places are found early.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "host/output_file.h"
#include "platform/file_replace.h"
#include "platform/own_names.h"
#include "tests/support/own_name_forms.h"
#include "tests/support/scratch_folder.h"

namespace gyhost {
namespace {

FileWriter Writes(const std::string& text) {
  return [text](const std::string& temp, std::string*) {
    PutText(temp, text);
    return true;
  };
}

// The signal comes while the writer is half-way: the process ends with the
// status a user expects, the old file intact and no temporary left.
TEST(OutputFile, ASignalDuringTheWriteAbandonsIt) {
  const struct {
    int sig;
    int status;
  } cases[] = {{SIGINT, 130}, {SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sig);
    ScratchFolder f;
    const std::string out = f / "out.png";
    PutText(out, "earlier");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Handled whatever this test was started with (one ignored stays so).
      signal(c.sig, SIG_DFL);
      std::string error;
      WriteFileAtomically(
          out,
          [&](const std::string& temp, std::string*) {
            PutText(temp, "half of a new fi");
            raise(c.sig);
            return true;
          },
          &error);
      _exit(0);  // reached only if the signal was ignored
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.status);
    EXPECT_EQ(GetText(out), "earlier");
    EXPECT_EQ(f.Entries(), std::vector<std::string>{"out.png"});
  }
}

TEST(OutputFile, ALinkIsFollowedAndStaysALink) {
  ScratchFolder f;
  mkdir((f / "real").c_str(), 0755);
  PutText(f / "real/target.png", "old");
  ASSERT_EQ(symlink("real/target.png", (f / "link.png").c_str()), 0);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(f / "link.png", Writes("new"), &error)) << error;
  struct stat st {};
  ASSERT_EQ(lstat((f / "link.png").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_EQ(GetText(f / "real/target.png"), "new");
  // A dangling link gets its target created.
  ASSERT_EQ(symlink("real/fresh.png", (f / "dangling.png").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(f / "dangling.png", Writes("fresh"), &error)) << error;
  EXPECT_EQ(GetText(f / "real/fresh.png"), "fresh");
}

TEST(OutputFile, TemporariesOfGoneRunsAreRemoved) {
  ScratchFolder f;
  const std::string gone = GonePid();
  const std::string stale = OursBeside("out.png", OwnKind::kPartial, OwnWhere(), gone);
  const std::string live = OursBeside("out.png", OwnKind::kPartial, OwnWhere(), std::to_string(getppid()));
  const std::string other = OursBeside("other.png", OwnKind::kPartial, OwnWhere(), gone);
  for (const std::string& n : {stale, live, other}) PutText(f / n, "left over");
  EXPECT_EQ(RemoveStaleTemporaries(f / "out.png"), 1);
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(f / "out.png", Writes("done"), &error)) << error;
  std::vector<std::string> entries = f.Entries();
  std::sort(entries.begin(), entries.end());
  std::vector<std::string> want = {live, other, "out.png"};
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries, want);
}

// The sweep takes only a name of exactly the program's own form, written
// on this machine and in this namespace by a run that is gone. A name that
// merely begins like one (a user's hidden file, the forms earlier versions
// made, which tell no machine apart, an old file aside) stays however old,
// and one of ours written elsewhere stays too.
TEST(OutputFile, OnlyATemporarysOwnFormsAreSwept) {
  ScratchFolder f;
  const std::string g = GonePid(), here = OwnWhere(), there = OtherWhere();
  const std::string aside = OursBeside("out.png", OwnKind::kOld, here, g);
  const struct {
    std::string name;
    bool swept;
  } cases[] = {
      {OursBeside("out.png", OwnKind::kPartial, here, g), true},
      {".out.png.gyrelle-" + g + "-abcdef", false},  // earlier forms
      {".out.png.gyrelle-Ab12Cd", false},
      {".out.png.partial-" + g + "-abcdef", false},
      {".out.png.partial-" + g + "-sunset", false},
      {OursBeside("out.png", OwnKind::kPartial, there, g), false},  // another machine's or namespace's
      {OursBeside("out.png", OwnKind::kPartial, here, g) + "-old", false},
      {OursBeside("out.png", OwnKind::kPartial, here, g, "0a1b2c3"), false},
      {OursBeside("out.png", OwnKind::kPartial, here, g, "0a1b2c3d4"), false},
      {OursBeside("out.png", OwnKind::kPartial, here, g, "0A1B2C3D"), false},
      {OursBeside("out.png", OwnKind::kPartial, here, g, "sunset00"), false},
      {OursBeside("out.png", OwnKind::kPartial, here, "0" + g), false},
      {OursBeside("out.png", OwnKind::kPartial, here, "+" + g), false},
      {OursBeside("out.png", OwnKind::kPartial, here.substr(1), g), false},
      {OursBeside("out.png", OwnKind::kPartial, here, g) + ".bak", false},
      {aside, false},  // an old file aside: taken back, never swept
      // a temporary of target "out.png.gyrelle-notes"
      {OursBeside("out.png.gyrelle-notes", OwnKind::kPartial, here, g), false},
  };
  std::vector<std::string> want = {"out.png"};
  for (const auto& c : cases) {
    PutText(f / c.name, "left over");
    // Older than any temporary of a run still going.
    const struct timespec old[2] = {{std::time(nullptr) - 3600, 0}, {std::time(nullptr) - 3600, 0}};
    utimensat(AT_FDCWD, (f / c.name).c_str(), old, AT_SYMLINK_NOFOLLOW);
    if (!c.swept) want.push_back(c.name);
  }
  PutText(f / "out.png", "old");
  std::string error;
  ASSERT_TRUE(WriteFileAtomically(f / "out.png", Writes("done"), &error)) << error;
  std::vector<std::string> entries = f.Entries();
  std::sort(entries.begin(), entries.end());
  // The old file aside was taken back: kept beside the file in place.
  want.erase(std::find(want.begin(), want.end(), aside));
  want.push_back("out.kept.png");
  std::sort(want.begin(), want.end());
  EXPECT_EQ(entries, want);
}

// A run killed (SIGKILL) while it writes a file leaves a temporary (every
// writer makes it the one way) that the next run writing that name sweeps,
// by either writer: OUTPUT's, or a --save's export.
TEST(OutputFile, AKilledWritersTemporaryIsSweptByEveryWriter) {
  for (const bool outputs : {true, false}) {
    SCOPED_TRACE(outputs ? "then OUTPUT's writer" : "then an export's");
    ScratchFolder f;
    const std::string out = f / "o.jpg";
    PutText(out, "old");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::string temp;
      int32_t slot = -1;
      if (MakeTemporaryBeside(out, &temp, &slot) != 0) _exit(1);
      PutText(temp, "half of a new fi");
      raise(SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;
    ASSERT_EQ(f.Entries().size(), 2u) << "the killed run left no temporary";
    std::string error;
    if (outputs) {
      ASSERT_TRUE(WriteFileAtomically(out, Writes("new"), &error)) << error;
    } else {
      ASSERT_EQ(ReplaceFileWith(out, "new", 3), 0);
    }
    EXPECT_EQ(GetText(out), "new");
    EXPECT_EQ(f.Entries(), std::vector<std::string>{"o.jpg"});
  }
}

TEST(OutputFile, UnwritablePlacesAreFoundBeforeTheWork) {
  ScratchFolder f;
  mkdir((f / "sub").c_str(), 0755);
  const struct {
    std::string path;
    bool ok;
    const char* says;
  } cases[] = {
      {f / "out.png", true, ""},
      {f / "missing/out.png", false, "does not exist"},
      {f / "sub", false, "is a folder"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_EQ(CheckOutputWritable(c.path, &error), c.ok) << c.path;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Whatever is there already must be a plain file the user may write; a
// device, a pipe or a protected file is refused, through a link as well, and
// a write that gets that far anyway leaves it as it was. The device is a
// throwaway node made here (root only), never one of the machine's.
TEST(OutputFile, OnlyAPlainFileTheUserMayWriteIsReplaced) {
  ScratchFolder f;
  ASSERT_EQ(mkfifo((f / "fifo").c_str(), 0666), 0);
  const bool haveDevice = mknod((f / "device").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
  PutText(f / "locked.png", "kept");
  ASSERT_EQ(chmod((f / "locked.png").c_str(), 0444), 0);
  PutText(f / "plain.png", "old");
  ASSERT_EQ(symlink("fifo", (f / "to-fifo.png").c_str()), 0);
  ASSERT_EQ(symlink("device", (f / "to-device.png").c_str()), 0);
  ASSERT_EQ(symlink("locked.png", (f / "to-locked.png").c_str()), 0);
  const struct {
    const char* name;
    OutputCheck check;
    const char* says;
    bool needsDevice;
  } cases[] = {
      {"new.png", OutputCheck::Writable, "", false},
      {"plain.png", OutputCheck::Writable, "", false},
      {"fifo", OutputCheck::TargetRefused, "is a pipe (FIFO), not a plain file", false},
      {"to-fifo.png", OutputCheck::TargetRefused, "(a link to ", false},
      {"device", OutputCheck::TargetRefused, "is a character device, not a plain file", true},
      {"to-device.png", OutputCheck::TargetRefused, "is a character device", true},
      {"locked.png", OutputCheck::TargetRefused, "is write-protected (mode 0444)", false},
      {"to-locked.png", OutputCheck::TargetRefused, "is write-protected", false},
      {"missing/new.png", OutputCheck::FolderUnusable, "does not exist", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsDevice && !haveDevice) continue;  // making a device node needs root
    std::string error;
    EXPECT_EQ(CheckOutputPlace(f / c.name, &error), c.check);
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
    if (c.check != OutputCheck::TargetRefused) continue;
    error.clear();
    EXPECT_FALSE(WriteFileAtomically(f / c.name, Writes("new"), &error));
    EXPECT_FALSE(error.empty());
  }
  struct stat st {};
  ASSERT_EQ(stat((f / "fifo").c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  if (haveDevice) {
    ASSERT_EQ(stat((f / "device").c_str(), &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    EXPECT_EQ(st.st_rdev, makedev(1, 3));
  }
  ASSERT_EQ(stat((f / "locked.png").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0444u);
  EXPECT_EQ(GetText(f / "locked.png"), "kept");
}

// The temporary beside a long name is made shorter, not longer than a name
// may be: every name the file system takes can be written.
TEST(OutputFile, ANameOfUpTo255BytesIsWritten) {
  ScratchFolder f;
  for (size_t length : {100u, 234u, 255u}) {
    SCOPED_TRACE(length);
    // A two-byte character where the temporary's name is cut: a cut inside
    // it would leave a name that is not UTF-8.
    std::string name = length < 204 ? std::string(length - 4, 'n')
                                    : std::string(199, 'n') + "\xC3\xA9" + std::string(length - 205, 'n');
    name += ".png";
    ASSERT_EQ(name.size(), length);
    std::string error;
    ASSERT_TRUE(WriteFileAtomically(f / name, Writes("whole"), &error)) << error;
    EXPECT_EQ(GetText(f / name), "whole");
    ASSERT_TRUE(WriteFileAtomically(f / name, Writes("again"), &error)) << error;
    EXPECT_EQ(GetText(f / name), "again");
  }
  EXPECT_EQ(f.Entries().size(), 3u);  // no temporary left
}

// A writer that fails speaks of the file it was given, the hidden temporary:
// the error names the target instead, and a failure for want of memory (its
// words, std::bad_alloc, ENOMEM) is told apart from the file's own; either
// way the old file stays and no temporary is left.
TEST(OutputFile, AFailedWriteNamesTheTargetAndTellsMemoryApart) {
  const struct {
    const char* what;
    std::function<bool(const std::string&, std::string*)> writer;
    bool memory;
    const char* says;  // the error holds it, with TARGET for the target's path
  } cases[] = {
      {"a coder naming its file",
       [](const std::string& temp, std::string* e) {
         *e = "Failed to write pixel data to image file \"" + temp + "\". Input/output error.";
         errno = EIO;
         return false;
       },
       false, "image file \"TARGET\". Input/output error."},
      {"a coder naming its file by its last name",
       [](const std::string& temp, std::string* e) {
         *e = "cannot write " + temp.substr(temp.rfind('/') + 1);
         errno = EIO;
         return false;
       },
       false, "cannot write out.exr"},
      {"ENOMEM", [](const std::string& temp, std::string* e) {
         *e = "cannot write " + temp + ": Cannot allocate memory";
         errno = ENOMEM;
         return false;
       },
       true, "cannot write TARGET"},
      {"a coder's words for memory", [](const std::string&, std::string* e) {
         *e = "No space for output buffer";
         errno = 0;
         return false;
       },
       true, "No space for output buffer"},
      {"std::bad_alloc thrown", [](const std::string& temp, std::string*) -> bool {
         PutText(temp, "half");
         throw std::bad_alloc();
       },
       true, ""},
      {"std::bad_alloc caught in words", [](const std::string&, std::string* e) {
         *e = "std::bad_alloc";
         errno = 0;
         return false;
       },
       true, "bad_alloc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder f;
    const std::string target = f / "out.exr";
    PutText(target, "earlier");
    std::string error;
    bool refused = true, memory = !c.memory;
    EXPECT_FALSE(WriteFileAtomically(target, c.writer, &error, &refused, &memory));
    EXPECT_FALSE(refused);
    EXPECT_EQ(memory, c.memory) << error;
    std::string says = c.says;
    if (const size_t at = says.find("TARGET"); at != std::string::npos) says.replace(at, 6, target);
    EXPECT_NE(error.find(says), std::string::npos) << error;
    EXPECT_EQ(error.find(".gyrelle-"), std::string::npos) << error;
    EXPECT_EQ(GetText(target), "earlier");
    EXPECT_EQ(f.Entries(), std::vector<std::string>{"out.exr"});
  }
}

TEST(OutputFile, AFullDiskIsNamed) {
  EXPECT_NE(DescribeWriteFailure("/tmp", ENOSPC, "No space left on device").find("the disk holding /tmp is full"),
            std::string::npos);
  EXPECT_EQ(DescribeWriteFailure("/tmp", EIO, "Input/output error"), "Input/output error");
}

}  // namespace
}  // namespace gyhost
