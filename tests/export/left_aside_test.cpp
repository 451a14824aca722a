// An old file a set of files moved aside is never lost to a later run. With
// every kept name taken, it stays under a name no sweep takes; a run killed
// while its old files waited aside (SIGKILL, a crash) leaves them to the next
// run that writes there, which puts each back at its name, or keeps it
// beside what stands there now, and says where, once. Only names of the
// program's own form, written on this machine and in this namespace, are
// ever taken. The runs that leave the files aside are child processes, so
// that their process ids are gone as a killed run's are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "export/safe_output.h"
#include "frame/base/file_layer.h"
#include "frame/base/result_codes.h"
#include "platform/config.h"
#include "platform/kept_files.h"
#include "platform/own_names.h"
#include "platform/temp_registry.h"
#include "platform/ui/services.h"
#include "scratch.h"
#include "tests/support/own_name_forms.h"

namespace {

const char* const kSet[] = {"m.jpg", "m.mtl", "m.obj"};  // in the order they go in place

// The notes an export hands the host, as the host keeps them.
std::vector<std::string>& Notes() {
  static std::vector<std::string> notes;
  return notes;
}

struct Noting {
  Noting() {
    Notes().clear();
    GyrellePlatformConfigure("note_hook", int64_t(reinterpret_cast<intptr_t>(
                                              +[](const char* line) { Notes().emplace_back(line); })));
  }
  ~Noting() { GyrellePlatformConfigure("note_hook", 0); }
};

mode_t ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// The names in the folder that begin with `head`.
std::vector<std::string> NamesBeginning(const ScratchFolder& dir, const std::string& head) {
  std::vector<std::string> found;
  for (const std::string& name : dir.Names())
    if (name.compare(0, head.size(), head) == 0) found.push_back(name);
  return found;
}

void WriteOld(const ScratchFolder& dir) {
  for (const char* name : kSet) {
    ScratchFolder::Write(dir.Path(name), std::string("old ") + name);
    ::chmod(dir.Path(name).c_str(), 0640);
  }
}

// The set (each file "new NAME") put in place by a child process after
// `setup`, what it said, and how it ended (the wait status).
int SetInChild(const ScratchFolder& dir, const std::function<void()>& setup, std::string* said, pid_t* child) {
  int words[2];
  if (::pipe(words) != 0) return -1;
  *child = ::fork();
  if (*child == 0) {
    ::close(words[0]);
    static int out = -1;
    out = words[1];
    UiSetMessageHook([](const char* message) {
      const std::string line = std::string(message) + "\n";
      (void)!::write(out, line.data(), line.size());
    });
    setup();
    SafeOutput set[3] = {};
    for (int k = 0; k < 3; ++k) {
      const FSRef ref = ScratchFolder::Ref(dir.Path(kSet[k]));
      const std::string bytes = std::string("new ") + kSet[k];
      if (StageExportFile(&set[k], &ref, bytes.data(), bytes.size(), FileKind_Model) != 0) ::_exit(3);
    }
    const int32_t e = SafeOutputCommitAll(set, 3, 0);
    ::_exit(e == 0 ? 0 : e == kTargetRefused ? 1 : 2);
  }
  ::close(words[1]);
  said->clear();
  char buffer[4096];
  for (ssize_t n; (n = ::read(words[0], buffer, sizeof buffer)) > 0;) said->append(buffer, size_t(n));
  ::close(words[0]);
  int status = 0;
  ::waitpid(*child, &status, 0);
  return status;
}

// A later run that writes every file of the set there, and stops before
// its files go in place: what it found beside them is settled as it opens
// them.
void LaterRunOpensTheSet(const ScratchFolder& dir) {
  for (const char* name : kSet) {
    const FSRef ref = ScratchFolder::Ref(dir.Path(name));
    SafeOutput out{};
    ASSERT_EQ(SafeOutputOpen(&out, &ref, FileKind_Model), 0) << name;
    SafeOutputAbandon(&out);
  }
}

// A set put back while every kept name of m.jpg is taken (another
// program's file came to m.jpg once it was in place, and m.obj turned out
// a pipe) leaves the old m.jpg under its aside name and says so; the next
// run that saves m.jpg there leaves it there too, and says so again.
TEST(LeftAside, AnOldFileWithEveryKeptNameTakenIsNeverSwept) {
  ScratchFolder dir;
  WriteOld(dir);
  std::vector<std::string> names = {"m.jpg", "m.mtl", "m.obj"};
  for (int n = 1; n <= 100; ++n) {
    const std::string kept = n == 1 ? "m.kept.jpg" : "m.kept-" + std::to_string(n) + ".jpg";
    ScratchFolder::Write(dir.Path(kept), "the user's " + std::to_string(n));
    names.push_back(kept);
  }
  std::string said;
  pid_t child = 0;
  const int status = SetInChild(
      dir,
      [&] {
        ::setenv("GYRELLE_TEST_SWAP_LANDING", ("file:" + dir.Path("m.jpg") + "|fifo:" + dir.Path("m.obj")).c_str(), 1);
        ::setenv("GYRELLE_TEST_SWAP_WHEN", dir.Path("m.mtl").c_str(), 1);
      },
      &said, &child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the set was not refused: " << status;
  const std::vector<std::string> aside =
      NamesBeginning(dir, ".m.jpg.gyrelle-old-" + OwnWhere() + "-" + std::to_string(child) + "-");
  ASSERT_EQ(aside.size(), 1u) << "the old m.jpg is under no name of its own";
  EXPECT_EQ(ScratchFolder::Read(dir.Path(aside[0])), "old m.jpg");
  EXPECT_EQ(ModeOf(dir.Path(aside[0])), 0640u);
  EXPECT_EQ(said, dir.Path("m.jpg") + " changed after its new file went in place: another program put a file of its "
                                      "own there, which is left as it is; the file that stood there before is kept "
                                      "beside it as " + dir.Path(aside[0]) +
                      " (every name from m.kept.jpg to m.kept-100.jpg is taken); no run removes it\n");
  names.push_back(aside[0]);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(dir.Names(), names);

  // The next run saves m.jpg there, twice: the old file stays where it
  // is, and the run says so once, with what the user can do.
  Noting noting;
  const FSRef jpg = ScratchFolder::Ref(dir.Path("m.jpg"));
  ASSERT_EQ(CommitExportFile(&jpg, std::string("newer"), FileKind_JPEG), 0);
  ASSERT_EQ(CommitExportFile(&jpg, std::string("newest"), FileKind_JPEG), 0);
  PutBackFilesKeptAside(dir.path + "/./m.jpg");  // the target spelt otherwise, as the host may
  EXPECT_EQ(ScratchFolder::Read(dir.Path(aside[0])), "old m.jpg");
  EXPECT_EQ(dir.Names(), names);
  EXPECT_EQ(Notes(), std::vector<std::string>{dir.Path("m.jpg") + ": a run that was ended (process " +
                                              std::to_string(child) + ") had left the old file aside as " + aside[0] +
                                              "; a file stands at " + dir.Path("m.jpg") + " now and m.kept.jpg to "
                                              "m.kept-100.jpg are all taken, so it stays there: rename it to keep it, "
                                              "or remove it"});
}

// A run killed (SIGKILL) the moment an old file of its set has gone aside,
// with and without the exchanging rename, as the first file or the second
// goes in place: the next run that writes the set there puts each old file
// back where nothing stands at its name, keeps it as m.kept.EXT beside the
// killed run's new file where one does, and says so; nothing of the killed
// run stays hidden.
TEST(LeftAside, OldFilesOfARunKilledMidSetGoBackOrAreKept) {
  for (const bool exchange : {true, false}) {
    for (const int killedAt : {0, 1}) {
      SCOPED_TRACE(std::string(exchange ? "exchanging" : "moving aside") + ", killed as " + kSet[killedAt] +
                   " goes in place");
      ScratchFolder dir;
      WriteOld(dir);
      std::string said;
      pid_t child = 0;
      const int status = SetInChild(
          dir,
          [&] {
            ::setenv("GYRELLE_TEST_KILL_ASIDE", dir.Path(kSet[killedAt]).c_str(), 1);
            if (!exchange) ::setenv("GYRELLE_TEST_NO_RENAME_FLAGS", "1", 1);
          },
          &said, &child);
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the run was not killed: " << status;
      Noting noting;
      LaterRunOpensTheSet(dir);
      const std::string ended = "a run that was ended (process " + std::to_string(child) + ")";
      std::vector<std::string> names = {"m.jpg", "m.mtl", "m.obj"};
      for (int k = 0; k <= killedAt; ++k) {
        const std::string name = kSet[k], path = dir.Path(name);
        // Moved aside and killed before the new file took the name: the
        // name is empty, and the old file goes back there.
        if (!exchange && k == killedAt) {
          EXPECT_EQ(ScratchFolder::Read(path), "old " + name);
          EXPECT_EQ(ModeOf(path), 0640u);
          ASSERT_EQ(Notes().size(), size_t(k + 1));
          EXPECT_EQ(Notes()[size_t(k)], path + ": the old file is back; " + ended + " had left it aside");
          continue;
        }
        const std::string kept = "m.kept." + name.substr(2);
        EXPECT_EQ(ScratchFolder::Read(path), "new " + name);
        EXPECT_EQ(ScratchFolder::Read(dir.Path(kept)), "old " + name);
        EXPECT_EQ(ModeOf(dir.Path(kept)), 0640u);
        names.push_back(kept);
        ASSERT_GT(Notes().size(), size_t(k));
        const std::string& note = Notes()[size_t(k)];
        EXPECT_EQ(note, path + ": " + ended + " had left the old file aside; a file stands at " + path +
                            " now, so the old file is kept beside it as " + kept);
      }
      EXPECT_EQ(Notes().size(), size_t(killedAt + 1));
      for (int k = killedAt + 1; k < 3; ++k) EXPECT_EQ(ScratchFolder::Read(dir.Path(kSet[k])), std::string("old ") + kSet[k]);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(dir.Names(), names) << "the killed run left something hidden, or an old file is gone";
    }
  }
}

// What a killed run can leave beside m.jpg, at every step of its set, and
// what the next run that writes m.jpg makes of it: a file whose only name
// is the aside name is someone's old file, put back or kept and said; an
// aside name that doubles the file at the target or at the run's
// temporary is a second name, and goes. Only a name of exactly the
// program's form, written here by a writer that is gone, is ever taken: a
// user's hidden file of a near form stays untouched and unmentioned, and
// what a run elsewhere (another machine or namespace) left, or an earlier
// version of the program, stays and is named in one line.
TEST(LeftAside, WhatAKilledRunLeftIsToldApartByTheFileItself) {
  const std::string dead = GonePid(), live = std::to_string(long(::getppid()));
  const std::string here = OwnWhere(), there = OtherWhere();
  const std::string aside = OursBeside("m.jpg", OwnKind::kOld, here, dead);
  const std::string twin = OursBeside("m.jpg", OwnKind::kPartial, here, dead);
  const std::string farAside = OursBeside("m.jpg", OwnKind::kOld, there, dead);
  const std::string farTemp = OursBeside("m.jpg", OwnKind::kPartial, there, dead);
  const std::string earlier = ".m.jpg.old-" + dead + "-a1b2c3", earlierToo = ".m.jpg.partial-" + dead + "-a1b2c3-old";
  // Hidden names of the user's that begin as ours do, or as an earlier
  // version's did, in every near form.
  const std::vector<std::string> users = {
      ".m.jpg.old-" + dead + "-backup",  ".m.jpg.partial-" + dead + "-sunset",
      ".m.jpg.old-" + dead + "-A1B2C3",  ".m.jpg.old-" + dead + "-a1b2c3.bak",
      ".m.jpg.old-" + dead + "-a1b2c3d", ".m.jpg.partial-" + dead + "-a1b2c3",
      aside + "0",                       aside + ".bak",
      OursBeside("m.jpg", OwnKind::kOld, here, dead, "A1B2C3D4"),
      OursBeside("m.jpg", OwnKind::kOld, here, dead, "a1b2c3d"),
      OursBeside("m.jpg", OwnKind::kPartial, here, dead, "sunset00"),
      OursBeside("m.jpg", OwnKind::kOld, here, "0" + dead),
      OursBeside("m.jpg", OwnKind::kOld, here, "+" + dead),
      OursBeside("m.jpg", OwnKind::kOld, here.substr(1), dead),
      OursBeside("m.jpg", OwnKind::kOld, "backup-notes", dead),
      ".m.jpg.gyrelle-new-" + here + "-" + dead + "-a1b2c3d4",
  };
  std::vector<std::pair<std::string, std::string>> usersFiles;
  for (const std::string& name : users) usersFiles.emplace_back(name, "mine");
  std::vector<std::pair<std::string, std::string>> usersFilesAndTarget = usersFiles;
  usersFilesAndTarget.emplace_back("m.jpg", "old");
  const std::string liveAside = OursBeside("m.jpg", OwnKind::kOld, here, live);
  const std::string liveTemp = OursBeside("m.jpg", OwnKind::kPartial, here, live);
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;  // name, bytes ("=NAME": a second name of NAME)
    std::vector<std::pair<std::string, std::string>> after;  // every name left, and its bytes
    std::vector<std::string> notes;                          // "$": the folder
  } cases[] = {
      {"moved aside, the target empty",
       {{aside, "old"}, {twin, "new"}},
       {{"m.jpg", "old"}},
       {"$/m.jpg: the old file is back; a run that was ended (process " + dead + ") had left it aside"}},
      {"the old one aside, the new one in place",
       {{aside, "old"}, {"m.jpg", "new"}},
       {{"m.jpg", "new"}, {"m.kept.jpg", "old"}},
       {"$/m.jpg: a run that was ended (process " + dead + ") had left the old file aside; a file stands at $/m.jpg "
        "now, so the old file is kept beside it as m.kept.jpg"}},
      {"the new one at the aside name too, before the exchange",
       {{twin, "new"}, {aside, "=" + twin}, {"m.jpg", "old"}},
       {{"m.jpg", "old"}},
       {}},
      {"a second name of the file in place", {{"m.jpg", "old"}, {aside, "=m.jpg"}}, {{"m.jpg", "old"}}, {}},
      {"the user's hidden files beside a target, none there", usersFiles, usersFiles, {}},
      {"the user's hidden files beside the target", usersFilesAndTarget, usersFilesAndTarget, {}},
      {"what a run elsewhere left, the target empty",
       {{farAside, "old"}, {farTemp, "new"}},
       {{farAside, "old"}, {farTemp, "new"}},
       {"$/m.jpg: " + farAside + " holds an old file gyrelle on another machine or in another container (process " +
            dead + " there) left aside; it is left as it is: a run there puts it back, or rename it yourself once "
                   "none is writing $/m.jpg",
        "$/m.jpg: " + farTemp + " is a file gyrelle on another machine or in another container (process " + dead +
            " there) is writing or left unfinished; it is left as it is: remove it once none is writing $/m.jpg"}},
      {"what an earlier version left aside, the target empty",
       {{earlier, "old"}, {earlierToo, "older"}},
       {{earlier, "old"}, {earlierToo, "older"}},
       {"$/m.jpg: " + earlier + " may hold the old file, left aside by an earlier version of gyrelle; it is left as "
                                "it is: rename it to m.jpg to have it back, or remove it",
        "$/m.jpg: " + earlierToo + " may hold the old file, left aside by an earlier version of gyrelle; it is left "
                                   "as it is: rename it to m.jpg to have it back, or remove it"}},
      {"a run still going",
       {{liveAside, "old"}, {liveTemp, "new"}},
       {{liveAside, "old"}, {liveTemp, "new"}},
       {}},
      {"a gone run's temporary", {{twin, "half"}, {"m.jpg", "old"}}, {{"m.jpg", "old"}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder dir;
    for (const auto& [name, bytes] : c.files) {
      if (bytes[0] == '=') {
        ASSERT_EQ(::link(dir.Path(bytes.substr(1)).c_str(), dir.Path(name).c_str()), 0);
      } else {
        ScratchFolder::Write(dir.Path(name), bytes);
        ::chmod(dir.Path(name).c_str(), 0640);
      }
    }
    Noting noting;
    const FSRef jpg = ScratchFolder::Ref(dir.Path("m.jpg"));
    SafeOutput out{};
    ASSERT_EQ(SafeOutputOpen(&out, &jpg, FileKind_JPEG), 0);
    SafeOutputAbandon(&out);
    std::vector<std::string> names;
    for (const auto& [name, bytes] : c.after) {
      names.push_back(name);
      EXPECT_EQ(ScratchFolder::Read(dir.Path(name)), bytes) << name;
      EXPECT_EQ(ModeOf(dir.Path(name)), 0640u) << name;
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(dir.Names(), names);
    std::vector<std::string> notes = c.notes;
    for (std::string& note : notes)
      for (size_t at; (at = note.find('$')) != std::string::npos;) note.replace(at, 1, dir.path);
    std::vector<std::string> said = Notes();
    std::sort(said.begin(), said.end());
    std::sort(notes.begin(), notes.end());
    EXPECT_EQ(said, notes);
  }
}

// Where the exchanging rename is refused (NFS, two namespaces sharing the
// folder), something else may take an old file from where it waits aside
// while the set goes in place (here, as m.mtl lands). When the set is then
// put back (m.obj turned out a pipe), the run says the old m.jpg is gone
// from there, and never names a file as kept that does not exist.
TEST(LeftAside, AnOldFileTakenFromAsideIsNeverNamedAsKept) {
  ScratchFolder dir;
  WriteOld(dir);
  std::string said;
  pid_t child = 0;
  const int status = SetInChild(
      dir,
      [&] {
        ::setenv("GYRELLE_TEST_NO_RENAME_FLAGS", "1", 1);
        ::setenv("GYRELLE_TEST_SWAP_LANDING",
                 ("takeaside:" + dir.Path("m.jpg") + "|fifo:" + dir.Path("m.obj")).c_str(), 1);
        ::setenv("GYRELLE_TEST_SWAP_WHEN", dir.Path("m.mtl").c_str(), 1);
      },
      &said, &child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << "the set was not refused: " << status;
  EXPECT_EQ(ScratchFolder::Read(dir.Path("m.jpg.taken")), "old m.jpg");
  EXPECT_EQ(ScratchFolder::Read(dir.Path("m.mtl")), "old m.mtl");
  for (size_t at = 0; (at = said.find("kept beside it as ", at)) != std::string::npos;) {
    at += std::strlen("kept beside it as ");
    const std::string named = said.substr(at, said.find_first_of(" ;\n", at) - at);
    struct stat st {};
    EXPECT_EQ(::lstat(named.c_str(), &st), 0) << "a line names a kept file that does not exist: " << said;
  }
  EXPECT_EQ(said.rfind(dir.Path("m.jpg") + ": the file that stood there before waited aside as " +
                           dir.Path(".m.jpg.gyrelle-old-"),
                       0),
            0u)
      << said;
  EXPECT_NE(said.find(" while its set went in place, and something else moved it away meanwhile; this run cannot "
                      "tell where it is now\n"),
            std::string::npos)
      << said;
}

}  // namespace
