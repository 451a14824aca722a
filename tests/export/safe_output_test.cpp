// The one way every export puts a file in place: a hidden temporary of its
// own beside the target, put over the target only when whole; a failure
// leaves the old file and no temporary.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "export/safe_output.h"
#include "frame/base/result_codes.h"
#include "platform/file_replace.h"
#include "platform/own_names.h"
#include "platform/temp_registry.h"
#include "platform/ui/services.h"
#include "frame/base/file_layer.h"
#include "scratch.h"
#include "tests/support/own_name_forms.h"

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Two writers beside one target (or a temporary a crashed run left there)
// never share a temporary: each keeps its own bytes, and the last one put
// in place wins whole.
TEST(SafeOutput, WritersBesideOneTargetKeepApart) {
  ScratchFolder dir;
  const FSRef target = ScratchFolder::Ref(dir.Path("doc.psd"));
  ScratchFolder::Write(dir.Path(".doc.psd.partial-AAAAAA"), "left by a crash");
  SafeOutput a{}, b{};
  ASSERT_EQ(SafeOutputOpen(&a, &target, FileKind_PSD), 0);
  ASSERT_EQ(SafeOutputOpen(&b, &target, FileKind_PSD), 0);
  EXPECT_STRNE(a.temp.path, b.temp.path);
  uint32_t wrote = 0;
  ASSERT_EQ(FSWriteFork(a.fork, 5, "first", &wrote), 0);
  ASSERT_EQ(FSWriteFork(b.fork, 6, "second", &wrote), 0);
  ASSERT_EQ(SafeOutputClose(&a), 0);
  ASSERT_EQ(SafeOutputClose(&b), 0);
  EXPECT_FALSE(std::ifstream(dir.Path("doc.psd")).good()) << "nothing in place before a commit";
  ASSERT_EQ(SafeOutputCommit(&b), 0);
  ASSERT_EQ(SafeOutputCommit(&a), 0);
  EXPECT_EQ(Read(dir.Path("doc.psd")), "first");
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{".doc.psd.partial-AAAAAA", "doc.psd"}));
  EXPECT_EQ(Read(dir.Path(".doc.psd.partial-AAAAAA")), "left by a crash");
}

TEST(SafeOutput, AbandonedOrFailedWritesLeaveTheOldFile) {
  ScratchFolder dir;
  const FSRef target = ScratchFolder::Ref(dir.Path("page.html"));
  ScratchFolder::Write(target.path, "old page");

  SafeOutput out{};
  ASSERT_EQ(SafeOutputOpen(&out, &target, FileKind_HTML), 0);
  uint32_t wrote = 0;
  ASSERT_EQ(FSWriteFork(out.fork, 4, "half", &wrote), 0);
  SafeOutputAbandon(&out);  // a cancel
  EXPECT_EQ(Read(target.path), "old page");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.html"});

  FailNextExportCommits(1);
  EXPECT_EQ(CommitExportFile(&target, std::string("new page, whole"), FileKind_HTML), kDiskFull);
  EXPECT_EQ(Read(target.path), "old page");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.html"});

  EXPECT_EQ(CommitExportFile(&target, std::string("new page, whole"), FileKind_HTML), 0);
  EXPECT_EQ(Read(target.path), "new page, whole");
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.html"});

  // A folder that is not there: an error, and nothing made anywhere.
  const FSRef lost = ScratchFolder::Ref(dir.Path("gone/page.html"));
  EXPECT_NE(CommitExportFile(&lost, std::string("x"), FileKind_HTML), 0);
  EXPECT_EQ(dir.Names(), std::vector<std::string>{"page.html"});
}

// What another program may put at a target while the export works is
// looked at just before the rename: a pipe or a write-protected file is
// left as it is, the write answers kTargetRefused with the words of the
// rule, and nothing of it stays; of a set, no file goes in place alone.
TEST(SafeOutput, ATargetThatBreaksTheRuleAtTheEndIsLeftAsItIs) {
  const struct {
    const char* swap;
    const char* says;
  } swaps[] = {{"fifo", "is a pipe (FIFO), not a plain file"}, {"readonly", "is write-protected (mode 0444)"}};
  enum Way { kWhole, kStreamed, kSet };
  for (const auto& s : swaps) {
    for (const Way way : {kWhole, kStreamed, kSet}) {
      SCOPED_TRACE(std::string(s.swap) + ", way " + std::to_string(int(way)));
      ScratchFolder dir;
      const FSRef a = ScratchFolder::Ref(dir.Path("a.obj")), b = ScratchFolder::Ref(dir.Path("b.mtl"));
      ScratchFolder::Write(b.path, "old");
      ::setenv("GYRELLE_TEST_SWAP_TARGET", (std::string(s.swap) + ":" + b.path).c_str(), 1);
      int32_t e = 0;
      if (way == kWhole) {
        e = CommitExportFile(&b, std::string("new"), FileKind_Model);
      } else if (way == kStreamed) {
        SafeOutput out{};
        ASSERT_EQ(SafeOutputOpen(&out, &b, FileKind_Model), 0);
        uint32_t wrote = 0;
        ASSERT_EQ(FSWriteFork(out.fork, 3, "new", &wrote), 0);
        e = SafeOutputFinish(&out, FileKind_Model, 0);
      } else {
        SafeOutput set[2] = {};
        ASSERT_EQ(StageExportFile(&set[0], &a, "obj", 3, FileKind_Model), 0);
        ASSERT_EQ(StageExportFile(&set[1], &b, "new", 3, FileKind_Model), 0);
        e = SafeOutputCommitAll(set, 2, 0);
      }
      ::unsetenv("GYRELLE_TEST_SWAP_TARGET");
      EXPECT_EQ(e, kTargetRefused);
      EXPECT_NE(LastPlaceRefusal().find(s.says), std::string::npos) << LastPlaceRefusal();
      struct stat st {};
      ASSERT_EQ(::lstat(b.path, &st), 0);
      if (std::string(s.swap) == "fifo") {
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
      } else {
        EXPECT_EQ(st.st_mode & 07777, 0444u);
        EXPECT_EQ(Read(b.path), "old");
      }
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"b.mtl"}) << "a file of the set or a temporary stayed";
    }
  }
}

// A set goes in place whole or not at all, also when a target changes as
// its files land one after the other: whichever target another program
// swaps, at whichever file's turn, what stood at every name before stands
// there again (an old file with its bytes and mode), no new file of the set
// stays, and the words name the target swapped. A stop asked for as a file
// lands ends the same way; unchanged, the set replaces the old file and
// keeps its mode.
TEST(SafeOutput, ASetChangedAsItsFilesLandIsPutBackWhole) {
  const char* const names[] = {"m.jpg", "m.mtl", "m.obj"};  // in the order they go in place
  const struct {
    const char* swap;
    const char* says;
  } swaps[] = {{"fifo", "is a pipe (FIFO), not a plain file"},
               {"readonly", "is write-protected (mode 0444)"},
               {"stop", ""},
               {"none", ""}};
  for (const auto& s : swaps) {
    for (int when = 0; when < 3; ++when) {
      for (int swapped = when; swapped < 3; ++swapped) {
        const std::string kind = s.swap;
        if ((kind == "stop" || kind == "none") && swapped != when) continue;
        SCOPED_TRACE(kind + " " + names[swapped] + " as " + names[when] + " lands");
        ScratchFolder dir;
        ScratchFolder::Write(dir.Path("m.mtl"), "old mtl");
        ::chmod(dir.Path("m.mtl").c_str(), 0640);
        if (kind != "none") {
          ::setenv("GYRELLE_TEST_SWAP_LANDING", (kind + ":" + dir.Path(names[swapped])).c_str(), 1);
          ::setenv("GYRELLE_TEST_SWAP_WHEN", dir.Path(names[when]).c_str(), 1);
        }
        SafeOutput set[3] = {};
        for (int k = 0; k < 3; ++k) {
          const FSRef ref = ScratchFolder::Ref(dir.Path(names[k]));
          ASSERT_EQ(StageExportFile(&set[k], &ref, "new", 3, FileKind_Model), 0);
        }
        const int32_t e = SafeOutputCommitAll(set, 3, 0);
        ::unsetenv("GYRELLE_TEST_SWAP_LANDING");
        ::unsetenv("GYRELLE_TEST_SWAP_WHEN");
        TempRegistryClearStop();
        struct stat st {};
        if (kind == "none") {
          EXPECT_EQ(e, 0);
          EXPECT_EQ(dir.Names(), (std::vector<std::string>{"m.jpg", "m.mtl", "m.obj"}));
          EXPECT_EQ(Read(dir.Path("m.mtl")), "new");
          ASSERT_EQ(::stat(dir.Path("m.mtl").c_str(), &st), 0);
          EXPECT_EQ(st.st_mode & 07777, 0640u);
          continue;
        }
        std::vector<std::string> left = {"m.mtl"};
        if (kind == "stop") {
          EXPECT_EQ(e, kUserCancelled);
        } else {
          EXPECT_EQ(e, kTargetRefused);
          EXPECT_NE(LastPlaceRefusal().find(dir.Path(names[swapped]) + " " + s.says), std::string::npos)
              << LastPlaceRefusal();
          if (swapped != 1) left.insert(swapped == 0 ? left.begin() : left.end(), names[swapped]);
        }
        EXPECT_EQ(dir.Names(), left) << "a file of the set or a temporary stayed";
        if (kind == "stop" || swapped != 1) {
          EXPECT_EQ(Read(dir.Path("m.mtl")), "old mtl");
          ASSERT_EQ(::stat(dir.Path("m.mtl").c_str(), &st), 0);
          EXPECT_EQ(st.st_mode & 07777, 0640u);
        }
      }
    }
  }
}

// What the run is told besides its result (the dialog layer's messages).
std::vector<std::string>& Said() {
  static std::vector<std::string> said;
  return said;
}

struct Listening {
  Listening() {
    Said().clear();
    UiSetMessageHook([](const char* message) { Said().emplace_back(message); });
  }
  ~Listening() { UiSetMessageHook(nullptr); }
};

std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(folder.c_str())) {
    while (const dirent* e = ::readdir(d))
      if (std::strcmp(e->d_name, ".") && std::strcmp(e->d_name, "..")) names.push_back(e->d_name);
    ::closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// A set that fails after a member landed puts back only what still holds
// the set's file: where another program has put its own thing there since
// (a protected file, a pipe, a link, a folder, a file), that stays as it
// is, the old file is kept beside it under a name of its own that nothing
// removes (never over a file already there), and the run is told where;
// the other members get their old files back. The same when a stop ends the
// set at that moment. Without an old file, the other's thing simply stays.
// The same on a file system without the exchanging rename, where old files
// wait moved aside.
TEST(SafeOutput, ASetPutBackLeavesWhatAnotherProgramPutThere) {
  const char* const names[] = {"m.jpg", "m.mtl", "m.obj"};  // in the order they go in place
  const struct {
    const char* kind;
    const char* says;  // what the words call it
  } theirs[] = {{"readonly", "a write-protected file"},
                {"fifo", "a pipe (FIFO)"},
                {"link", "a link"},
                {"folder", "a folder"},
                {"file", "a file of its own"}};
  for (const auto& t : theirs) {
    for (const bool stop : {false, true}) {
      for (const int way : {0, 1, 2, 3}) {
        const bool hadOld = way != 2, keptTaken = way == 1, flagless = way == 3;
        const std::string kind = t.kind;
        SCOPED_TRACE(kind + (stop ? ", stopped" : ", m.obj refused") + (hadOld ? ", old m.jpg" : ", no old m.jpg") +
                     (keptTaken ? ", m.kept.jpg taken" : "") + (flagless ? ", no exchanging rename" : ""));
        if (flagless) ::setenv("GYRELLE_TEST_NO_RENAME_FLAGS", "1", 1);
        ScratchFolder dir;
        for (const char* name : names) {
          if (!hadOld && std::string(name) == "m.jpg") continue;
          ScratchFolder::Write(dir.Path(name), std::string("old ") + name);
          ::chmod(dir.Path(name).c_str(), 0640);
        }
        if (keptTaken) ScratchFolder::Write(dir.Path("m.kept.jpg"), "the user's");
        SafeOutput set[3] = {};
        for (int k = 0; k < 3; ++k) {
          const FSRef ref = ScratchFolder::Ref(dir.Path(names[k]));
          ASSERT_EQ(StageExportFile(&set[k], &ref, "new", 3, FileKind_Model), 0);
        }
        // As m.mtl lands, m.jpg (in place already) is another program's.
        ::setenv("GYRELLE_TEST_SWAP_LANDING",
                 (kind + ":" + dir.Path("m.jpg") + (stop ? "|stop:x" : "|fifo:" + dir.Path("m.obj"))).c_str(), 1);
        ::setenv("GYRELLE_TEST_SWAP_WHEN", dir.Path("m.mtl").c_str(), 1);
        Listening listening;
        const int32_t e = SafeOutputCommitAll(set, 3, 0);
        ::unsetenv("GYRELLE_TEST_SWAP_LANDING");
        ::unsetenv("GYRELLE_TEST_SWAP_WHEN");
        ::unsetenv("GYRELLE_TEST_NO_RENAME_FLAGS");
        TempRegistryClearStop();
        EXPECT_EQ(e, stop ? int32_t(kUserCancelled) : int32_t(kTargetRefused));
        struct stat st {};
        ASSERT_EQ(::lstat(dir.Path("m.jpg").c_str(), &st), 0) << "their thing was removed";
        if (kind == "fifo") {
          EXPECT_TRUE(S_ISFIFO(st.st_mode));
        }
        if (kind == "folder") {
          EXPECT_TRUE(S_ISDIR(st.st_mode));
        }
        if (kind == "link") {
          EXPECT_TRUE(S_ISLNK(st.st_mode));
        }
        if (kind == "readonly") {
          EXPECT_EQ(Read(dir.Path("m.jpg")), "old");
        }
        if (kind == "file") {
          EXPECT_EQ(Read(dir.Path("m.jpg")), "theirs");
        }
        std::vector<std::string> left = {"m.jpg", "m.mtl", "m.obj"};
        const std::string kept = keptTaken ? "m.kept-2.jpg" : "m.kept.jpg";
        if (hadOld) left.push_back(kept);
        if (keptTaken) left.push_back("m.kept.jpg");
        std::sort(left.begin(), left.end());
        EXPECT_EQ(dir.Names(), left) << "a temporary, a file of the set or an old file is missing or stayed";
        if (keptTaken) {
          EXPECT_EQ(Read(dir.Path("m.kept.jpg")), "the user's");
        }
        if (hadOld) {
          EXPECT_EQ(Read(dir.Path(kept)), "old m.jpg");
          ASSERT_EQ(::stat(dir.Path(kept).c_str(), &st), 0);
          EXPECT_EQ(st.st_mode & 07777, 0640u);
          ASSERT_EQ(Said().size(), 1u);
          EXPECT_EQ(Said()[0], dir.Path("m.jpg") + " changed after its new file went in place: another program put " +
                                   t.says + " there, which is left as it is; the file that stood there before "
                                   "is kept beside it as " + dir.Path(kept));
        } else {
          EXPECT_EQ(Said(), std::vector<std::string>{});
        }
        EXPECT_EQ(Read(dir.Path("m.mtl")), "old m.mtl");
        if (stop) {
          EXPECT_EQ(Read(dir.Path("m.obj")), "old m.obj");
        }
        EXPECT_EQ(TakeKeptFileNotes(), std::vector<std::string>{});
      }
    }
  }
}

// The pictures of a page go into a folder held open while they are written
// and put in place: another program that moves the folder away (and puts
// another in its place) as the first picture lands, or once one is in
// place, gets nothing put into either folder, the folder moved away keeps
// its old pictures and no temporary, the page is not written, and the words
// say where the folder went.
TEST(SafeOutput, PicturesOfAFolderMovedAwayStayOutOfEither) {
  const char* const pictures[] = {"top.gif", "left.gif"};
  for (const int when : {0, 1}) {
    SCOPED_TRACE(std::string("moved as ") + pictures[when] + " lands");
    ScratchFolder dir;
    const std::string folder = dir.Path("web_images");
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    ScratchFolder::Write(folder + "/top.gif", "old top");
    const int held = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    std::vector<SafeOutput> set(3);
    for (int k = 0; k < 2; ++k) {
      const FSRef ref = ScratchFolder::Ref(folder + "/" + pictures[k]);
      ASSERT_EQ(StageExportFile(&set[size_t(k)], &ref, "new", 3, FileKind_GIF, held), 0);
    }
    const FSRef page = ScratchFolder::Ref(dir.Path("p.html"));
    ASSERT_EQ(StageExportFile(&set[2], &page, "page", 4, FileKind_HTML), 0);
    ::setenv("GYRELLE_TEST_SWAP_LANDING", ("movefolder:" + folder).c_str(), 1);
    ::setenv("GYRELLE_TEST_SWAP_WHEN", (folder + "/" + pictures[when]).c_str(), 1);
    const int32_t e = SafeOutputCommitAll(set.data(), 3, 0);
    ::unsetenv("GYRELLE_TEST_SWAP_LANDING");
    ::unsetenv("GYRELLE_TEST_SWAP_WHEN");
    ::close(held);
    EXPECT_EQ(e, kTargetRefused);
    EXPECT_EQ(LastPlaceRefusal(), "the folder " + folder + " was moved away (to " + folder +
                                      ".moved) or replaced by another while its files were written; none of them was "
                                      "put into either folder, and nothing of them is left in the one moved away");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"web_images", "web_images.moved"}));
    EXPECT_EQ(NamesIn(folder), std::vector<std::string>{});
    EXPECT_EQ(NamesIn(folder + ".moved"), std::vector<std::string>{"top.gif"});
    EXPECT_EQ(Read(folder + ".moved/top.gif"), "old top");
  }
}

// The files of several saves held together (a brick sphere's plan and
// model, each from its own chooser) appear once all are made, or none does:
// a failure met on the way or a target refused at the end drops them all,
// and names the file refused.
TEST(SafeOutput, HeldFilesAppearTogetherOrNotAtAll) {
  const struct {
    const char* what;
    int32_t failure;     // met before the files are put in place
    bool modelRefused;   // a pipe where the model goes, found at the end
    int32_t result;
  } cases[] = {{"whole", 0, false, 0}, {"a failure", kDiskFull, false, kDiskFull},
               {"a refused target", 0, true, kTargetRefused}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    const FSRef plan = ScratchFolder::Ref(dir.Path("p.psd")), model = ScratchFolder::Ref(dir.Path("b.ldr"));
    SafeOutputHoldCommits(true);
    EXPECT_EQ(CommitExportFile(&plan, std::string("plan"), FileKind_PSD), 0);
    EXPECT_EQ(CommitExportFile(&model, std::string("model"), FileKind_LDraw), 0);
    SafeOutputHoldCommits(false);
    EXPECT_FALSE(std::ifstream(plan.path).good()) << "a held file went in place alone";
    if (c.modelRefused) ::setenv("GYRELLE_TEST_SWAP_TARGET", (std::string("fifo:") + model.path).c_str(), 1);
    FSRef failed{};
    EXPECT_EQ(SafeOutputPlaceHeld(c.failure, &failed), c.result);
    ::unsetenv("GYRELLE_TEST_SWAP_TARGET");
    if (c.result == 0) {
      EXPECT_EQ(dir.Names(), (std::vector<std::string>{"b.ldr", "p.psd"}));
      EXPECT_EQ(Read(plan.path), "plan");
    } else {
      EXPECT_EQ(dir.Names(), c.modelRefused ? std::vector<std::string>{"b.ldr"} : std::vector<std::string>{});
      if (c.modelRefused) {
        EXPECT_STREQ(failed.path, model.path);
      }
    }
  }
}

// Every temporary is in the table a signal handler empties for as long as
// it exists; after a stop none is put in place.
TEST(SafeOutput, EveryTemporaryIsKnownToTheSignalHandler) {
  ScratchFolder dir;
  const FSRef a = ScratchFolder::Ref(dir.Path("a.psd")), b = ScratchFolder::Ref(dir.Path("b.psd"));
  const int32_t before = TempRegistryCount();
  SafeOutput outs[2] = {};
  ASSERT_EQ(SafeOutputOpen(&outs[0], &a, FileKind_PSD), 0);
  ASSERT_EQ(StageExportFile(&outs[1], &b, "staged", 6, FileKind_PSD), 0);
  EXPECT_EQ(TempRegistryCount(), before + 2);
  EXPECT_EQ(dir.Names().size(), 2u);
  TempRegistryUnlinkAll();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{}) << "a temporary the handler did not see";
  SafeOutputAbandon(&outs[0]);
  SafeOutputAbandon(&outs[1]);
  EXPECT_EQ(TempRegistryCount(), before);

  TempRegistryNoteStop();
  EXPECT_EQ(CommitExportFile(&a, std::string("after the stop"), FileKind_PSD), kUserCancelled);
  TempRegistryClearStop();
  EXPECT_EQ(dir.Names(), std::vector<std::string>{});
  EXPECT_EQ(TempRegistryCount(), before);
}

TEST(SafeOutput, AKilledWritersTemporaryGoesAndTheModeStays) {
  ScratchFolder dir;
  const FSRef target = ScratchFolder::Ref(dir.Path("doc.psd"));
  ScratchFolder::Write(target.path, "old");
  ::chmod(target.path, 0640);
  const std::string stale = OursBeside("doc.psd", OwnKind::kPartial, OwnWhere(), GonePid());
  const std::string live = OursBeside("doc.psd", OwnKind::kPartial, OwnWhere(), std::to_string(long(::getppid())));
  ScratchFolder::Write(dir.Path(stale), "killed half way");
  ScratchFolder::Write(dir.Path(live), "still being written");
  EXPECT_EQ(CommitExportFile(&target, std::string("new"), FileKind_PSD), 0);
  EXPECT_EQ(Read(target.path), "new");
  struct stat st {};
  ASSERT_EQ(::stat(target.path, &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{live, "doc.psd"}));
}

TEST(SafeOutput, SiblingNames) {
  const FSRef file = ScratchFolder::Ref("/tmp/some/cube.psd");
  FSRef out{};
  ASSERT_EQ(SiblingWithTag(&file, "_d", &out), 0);
  EXPECT_STREQ(out.path, "/tmp/some/cube_d.psd");
  ASSERT_EQ(SiblingWithExtension(&file, ".stl", &out), 0);
  EXPECT_STREQ(out.path, "/tmp/some/cube.stl");
}

}  // namespace
