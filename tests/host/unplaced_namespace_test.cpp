// Where /proc does not show the run's own process-id namespace (none
// mounted, an empty one over it), every namespace of the machine carries
// the same marker in the names of ours, and a process id gone from this
// namespace may be a run still going in another. Such a run takes back or
// sweeps nothing of another process's: it names each file and leaves it.
#include <gtest/gtest.h>

#include <sched.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/kept_files.h"
#include "platform/own_names.h"
#include "tests/support/own_name_forms.h"
#include "tests/support/scratch_folder.h"

namespace {

// While it lives, `root` stands in for /proc.
struct ProcStandIn {
  explicit ProcStandIn(const std::string& root) { ::setenv("GYRELLE_TEST_PROC", root.c_str(), 1); }
  ~ProcStandIn() { ::unsetenv("GYRELLE_TEST_PROC"); }
};

bool Has(const std::vector<std::string>& v, const std::string& s) { return std::find(v.begin(), v.end(), s) != v.end(); }

bool AnyHolds(const std::vector<std::string>& notes, const std::string& words) {
  return std::any_of(notes.begin(), notes.end(), [&](const std::string& n) { return n.find(words) != std::string::npos; });
}

// An old file and a temporary left by a process gone from this namespace,
// under this run's own marker: where the namespace is certain they are a
// dead run's (the old file goes back, the temporary goes); where it is not,
// both stay as they are, named.
TEST(UnplacedNamespace, AnotherProcesssFilesAreNamedAndLeftWhereTheNamespaceIsUncertain) {
  ScratchFolder empty;
  const struct {
    const char* what;
    std::string procRoot;
    bool certain;
  } cases[] = {
      {"the system's /proc", "/proc", true},
      {"an empty /proc", empty.path, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ProcStandIn proc(c.procRoot);
    ASSERT_EQ(OwnWhereCertain(), c.certain);
    ScratchFolder f;
    const std::string pid = GonePid();
    const std::string aside = OursBeside("m.jpg", OwnKind::kOld, OwnWhere(), pid);
    const std::string partial = OursBeside("m.jpg", OwnKind::kPartial, OwnWhere(), pid);
    PutText(f / aside, "the other run's old m.jpg");
    PutText(f / partial, "half written");
    TakeKeptFileNotes();

    EXPECT_EQ(RemoveDeadWritersTemporaries(f / "m.jpg"), c.certain ? 1 : 0);
    const std::vector<std::string> names = f.Entries();
    const std::vector<std::string> notes = TakeKeptFileNotes();
    if (c.certain) {
      EXPECT_EQ(names, std::vector<std::string>{"m.jpg"});
      EXPECT_EQ(GetText(f / "m.jpg"), "the other run's old m.jpg");
      continue;
    }
    EXPECT_EQ(names.size(), 2u);
    EXPECT_TRUE(Has(names, aside));
    EXPECT_TRUE(Has(names, partial));
    EXPECT_EQ(GetText(f / aside), "the other run's old m.jpg");
    const std::string who = "namespace this run cannot tell from its own, as /proc is not its own (process " + pid;
    EXPECT_TRUE(AnyHolds(notes, aside + " holds an old file gyrelle in a process-id " + who)) << notes.size();
    EXPECT_TRUE(AnyHolds(notes, partial + " is a file gyrelle in a process-id " + who)) << notes.size();
    for (const std::string& n : notes) EXPECT_NE(n.find("it is left as it is"), std::string::npos) << n;
  }
}

// This run's own process id under its marker is its own file, or one of a
// run of the same number in another namespace: left alone either way.
TEST(UnplacedNamespace, AFileUnderThisRunsOwnIdIsLeftAlone) {
  ScratchFolder empty;
  ProcStandIn proc(empty.path);
  ScratchFolder f;
  const std::string mine = OursBeside("m.jpg", OwnKind::kOld, OwnWhere(), std::to_string(::getpid()));
  PutText(f / mine, "old");
  PutBackFilesKeptAside(f / "m.jpg");
  EXPECT_EQ(f.Entries(), std::vector<std::string>{mine});
}

// The marker's certainty is read from the system itself: a child in a mount
// namespace of its own, with an empty file system over /proc, cannot tell
// its process-id namespace. (It needs the right to mount; where the system
// refuses that, there is nothing to try.)
TEST(UnplacedNamespace, AnEmptyProcIsFoundUncertain) {
  int answer[2];
  ASSERT_EQ(::pipe(answer), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(answer[0]);
    char said = 'r';  // refused: the system would not let it mount
    // Private first, so that nothing mounted here reaches the machine's
    // own mount namespace.
    if (::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
        ::mount("none", "/proc", "tmpfs", 0, nullptr) == 0) {
      // The system's /proc path, read again (the parent's reading is kept).
      ::setenv("GYRELLE_TEST_PROC", "/proc", 1);
      said = OwnWhereCertain() ? 'c' : 'u';
    }
    (void)!::write(answer[1], &said, 1);
    ::_exit(0);
  }
  ::close(answer[1]);
  char said = 0;
  const ssize_t got = ::read(answer[0], &said, 1);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_EQ(got, 1);
  if (said == 'r') GTEST_SKIP() << "the system does not let this test mount a file system over /proc in a mount "
                                   "namespace of its own (it needs CAP_SYS_ADMIN)";
  EXPECT_EQ(said, 'u');
  // And this process, with the system's /proc, can.
  ProcStandIn proc("/proc");
  EXPECT_TRUE(OwnWhereCertain());
}

}  // namespace
