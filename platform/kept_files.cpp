#include "platform/kept_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/file_replace.h"

namespace {

// Between the target's name and the writer's process id: an old file
// waiting aside. No temporary's marker ends so, and no sweep looks for it.
constexpr char kAsideMarker[] = ".old-";
// The form the old file waited under before: its temporary's name and this.
constexpr char kEarlierAsideEnd[] = "-old";
constexpr char kEarlierTempMarker[] = ".partial-";
constexpr size_t kTailLetters = 6;

std::mutex g_keptLock;
std::vector<std::string> g_kept;
std::atomic<KeptFileNoteHook> g_keptHook{nullptr};

bool StatIn(int dir, const std::string& name, struct stat* st) {
  return ::fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameThing(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The writer is gone for certain: no process has its id any longer.
bool WriterGone(long pid) { return pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH; }

// An old file a run left aside beside the target: its whole name, the
// writer's id and "PID-TAIL", which its temporaries' names end with too.
struct Aside {
  std::string name;
  long writer;
  std::string tail;
};

// `name` as one of the two forms an old file waits under, or false.
bool ReadAside(const std::string& name, const std::string& stem, Aside* out) {
  const std::string head = "." + stem + kAsideMarker;
  std::string core = name;
  long writer = WriterOfTemporary(core, head);
  if (writer == 0) {
    const size_t end = sizeof kEarlierAsideEnd - 1;
    if (core.size() <= end || core.compare(core.size() - end, end, kEarlierAsideEnd) != 0) return false;
    core.resize(core.size() - end);
    writer = WriterOfTemporary(core, "." + stem + kEarlierTempMarker);
    if (writer == 0) return false;
  }
  const size_t dash = core.rfind('-');
  out->name = name;
  out->writer = writer;
  out->tail = core.substr(core.rfind('-', dash - 1) + 1);
  return true;
}

// A temporary of the writer that left `aside` (any marker): a name of the
// target's stem that ends with the same process id and tail.
bool TemporaryOfSameRun(const std::string& name, const std::string& stem, const Aside& aside) {
  if (name == aside.name || name.compare(0, stem.size() + 1, "." + stem) != 0) return false;
  const std::string end = "-" + aside.tail;
  return name.size() > end.size() && name.compare(name.size() - end.size(), end.size(), end) == 0;
}

// What a later run does with one old file a gone run left aside.
void TakeBack(const std::string& folder, const std::string& target, bool wholeName, const Aside& aside,
              const std::vector<std::string>& names, const std::string& stem) {
  const std::string path = folder + "/" + aside.name;
  struct stat mine {}, there {};
  if (!StatIn(AT_FDCWD, path, &mine)) return;
  // A second name of a file that stands at the target, or of the run's own
  // new file (made before the old one came out): that name alone goes.
  if (StatIn(AT_FDCWD, target, &there) && SameThing(mine, there)) {
    ::unlink(path.c_str());
    return;
  }
  for (const std::string& name : names) {
    struct stat st {};
    if (TemporaryOfSameRun(name, stem, aside) && StatIn(AT_FDCWD, folder + "/" + name, &st) && SameThing(st, mine)) {
      ::unlink(path.c_str());
      return;
    }
  }
  const std::string earlier = "an earlier run (process " + std::to_string(aside.writer) + ") ";
  // A name cut short may be that of another target beginning alike.
  if (!wholeName) {
    NoteKept(path + ": " + earlier + "left there the file that stood at " + target +
             " or at another name beginning as it does; it stays there, and no run removes it");
    return;
  }
  const std::string said = earlier + "had left the file that stood there aside as " + path + "; ";
  int e = EEXIST;
  if (!StatIn(AT_FDCWD, target, &there) && (e = MoveNoReplace(AT_FDCWD, path, target)) == 0) {
    NoteKept(target + " is back: " + said.substr(0, said.size() - 2));
    return;
  }
  std::string kept;
  if (e == EEXIST) {
    const std::string now = KindOfThingAt(AT_FDCWD, target) + " stands there now";
    e = MoveToKeptName(AT_FDCWD, target, path, &kept);
    if (e == 0) return NoteKept(target + ": " + said + now + ", so that file is kept beside it as " + kept);
    if (e == EEXIST)
      return NoteKept(target + ": " + said + now + " and every name from " + KeptName(target, 1) + " to " +
                      KeptName(target, kMostKeptNames) + " is taken, so that file stays where it is; no run removes it");
  }
  NoteKept(target + ": " + said + "it cannot be moved (" + std::strerror(e) +
           "), so it stays where it is; no run removes it");
}

// Every name beginning with the target's stem in its folder, read whole
// before any is touched.
std::vector<std::string> NamesOfStem(const std::string& folder, const std::string& stem) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return names;
  const std::string head = "." + stem;
  while (const dirent* entry = ::readdir(dir))
    if (std::strncmp(entry->d_name, head.c_str(), head.size()) == 0) names.emplace_back(entry->d_name);
  ::closedir(dir);
  return names;
}

// Old files first, while the temporaries that tell a second name of a run's
// new file from an old file are still there.
void TakeBackAll(const std::string& folder, const std::string& target, const std::vector<std::string>& names) {
  const std::string stem = TemporaryStem(BaseOfPath(target));
  for (const std::string& name : names) {
    Aside aside;
    if (ReadAside(name, stem, &aside) && WriterGone(aside.writer))
      TakeBack(folder, target, stem == BaseOfPath(target), aside, names, stem);
  }
  SayKeptFileNotes();
}

}  // namespace

long WriterOfTemporary(const std::string& name, const std::string& prefix) {
  if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
  size_t at = prefix.size();
  long pid = 0;
  const size_t digits = at;
  while (at < name.size() && std::isdigit(static_cast<unsigned char>(name[at])) && at - digits < 10)
    pid = pid * 10 + (name[at++] - '0');
  if (at == digits || pid <= 0 || at >= name.size() || name[at] != '-') return 0;
  ++at;
  if (name.size() - at != kTailLetters) return 0;
  for (; at < name.size(); ++at)
    if (!std::isalnum(static_cast<unsigned char>(name[at]))) return 0;
  return pid;
}

std::string AsideNameOf(const std::string& target, const std::string& temp) {
  const std::string base = BaseOfPath(temp);
  const size_t dash = base.rfind('-');
  const size_t start = dash == std::string::npos || dash == 0 ? std::string::npos : base.rfind('-', dash - 1);
  return "." + TemporaryStem(BaseOfPath(target)) + kAsideMarker +
         (start == std::string::npos ? base : base.substr(start + 1));
}

std::string KeptName(const std::string& target, int n) {
  std::string base = TemporaryStem(BaseOfPath(target)), extension;
  if (const size_t dot = base.rfind('.'); dot != std::string::npos && dot > 0) {
    extension = base.substr(dot);
    base.resize(dot);
  }
  return base + ".kept" + (n > 1 ? "-" + std::to_string(n) : "") + extension;
}

int RenameWithFlags(int dir, const char* from, const char* to, unsigned flags) {
  if (std::getenv("GYRELLE_TEST_NO_RENAME_FLAGS") != nullptr) {
    errno = EINVAL;
    return -1;
  }
  return ::renameat2(dir, from, dir, to, flags);
}

int MoveNoReplace(int dir, const std::string& from, const std::string& to) {
  if (RenameWithFlags(dir, from.c_str(), to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  int e = errno;
  if (e != EINVAL && e != ENOSYS && e != ENOTSUP) return e;
  if (::linkat(dir, from.c_str(), dir, to.c_str(), 0) == 0) {
    ::unlinkat(dir, from.c_str(), 0);
    return 0;
  }
  e = errno;
  if (e == EEXIST) return e;
  struct stat st {};
  if (StatIn(dir, to, &st)) return EEXIST;
  return ::renameat(dir, from.c_str(), dir, to.c_str()) == 0 ? 0 : errno;
}

int MoveToKeptName(int dir, const std::string& target, const std::string& name, std::string* kept) {
  const std::string folder = FolderOfPath(target);
  for (int n = 1; n <= kMostKeptNames; ++n) {
    const std::string base = KeptName(target, n);
    const int e = MoveNoReplace(dir, name, dir == AT_FDCWD ? folder + "/" + base : base);
    if (e == EEXIST) continue;
    if (e == 0) *kept = folder + "/" + base;
    return e;
  }
  return EEXIST;
}

std::string KindOfThingAt(int dir, const std::string& name) {
  struct stat st {};
  if (!StatIn(dir, name, &st)) return "nothing";
  if (S_ISLNK(st.st_mode)) return "a link";
  if (S_ISREG(st.st_mode)) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? "a file" : "a write-protected file";
  if (S_ISDIR(st.st_mode)) return "a folder";
  if (S_ISCHR(st.st_mode)) return "a character device";
  if (S_ISBLK(st.st_mode)) return "a block device";
  if (S_ISFIFO(st.st_mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(st.st_mode)) return "a socket";
  return "not a plain file";
}

void NoteKept(const std::string& words) {
  std::lock_guard<std::mutex> lock(g_keptLock);
  g_kept.push_back(words);
}

std::vector<std::string> TakeKeptFileNotes() {
  std::lock_guard<std::mutex> lock(g_keptLock);
  std::vector<std::string> notes;
  notes.swap(g_kept);
  return notes;
}

void SetKeptFileNoteHook(KeptFileNoteHook hook) { g_keptHook.store(hook); }

void SayKeptFileNotes() {
  if (const KeptFileNoteHook say = g_keptHook.load())
    for (const std::string& words : TakeKeptFileNotes()) say(words.c_str());
}

void PutBackFilesKeptAside(const std::string& path) {
  const std::string target = ResolveWriteTarget(path);
  const std::string folder = FolderOfPath(target);
  TakeBackAll(folder, target, NamesOfStem(folder, TemporaryStem(BaseOfPath(target))));
}

int RemoveDeadWritersTemporaries(const std::string& path, const char* marker) {
  const std::string target = ResolveWriteTarget(path);
  const std::string folder = FolderOfPath(target);
  const std::string stem = TemporaryStem(BaseOfPath(target));
  const std::vector<std::string> names = NamesOfStem(folder, stem);
  TakeBackAll(folder, target, names);
  // A name of any other form (an older one, or no temporary of ours) is
  // never taken for stale: it may be another program's.
  const std::string prefix = "." + stem + marker;
  int removed = 0;
  for (const std::string& name : names)
    if (WriterGone(WriterOfTemporary(name, prefix)) && ::unlink((folder + "/" + name).c_str()) == 0) ++removed;
  return removed;
}
