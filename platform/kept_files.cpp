#include "platform/kept_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/file_replace.h"
#include "platform/own_names.h"
#include "platform/temp_registry.h"

namespace {

std::mutex g_keptLock;
std::vector<std::string> g_kept;
std::atomic<KeptFileNoteHook> g_keptHook{nullptr};

bool StatIn(int dir, const std::string& name, struct stat* st) {
  return ::fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

bool SameThing(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What a line calls the target and the names beside it: the target as
// given (the user's own words for it), and a name beside it by that name
// alone; where the given path is a link, by the folder the file is in.
struct Spoken {
  std::string target;  // links followed
  std::string given;
  std::string Beside(const std::string& name) const {
    return given == target ? name : FolderOfPath(target) + "/" + name;
  }
};

// A temporary of the writer that left `aside`: the same writer and tail.
bool TemporaryOfSameRun(const std::string& name, const std::string& stem, const OwnName& aside) {
  OwnName own;
  return ReadOwnName(name, stem, &own) && own.kind == OwnKind::kPartial && own.where == aside.where &&
         own.pid == aside.pid && own.tail == aside.tail;
}

constexpr char kWayOn[] = ": rename it to keep it, or remove it";

// What a later run does with one old file a gone run of this machine and
// namespace left aside.
void TakeBack(const std::string& folder, const Spoken& said, bool wholeName, const std::string& name,
              const OwnName& aside, const std::vector<std::string>& names, const std::string& stem) {
  const std::string path = folder + "/" + name;
  const std::string& target = said.target;
  struct stat mine {}, there {};
  if (!StatIn(AT_FDCWD, path, &mine)) return;
  // A second name of a file that stands at the target, or of the run's own
  // new file (made before the old one came out): that name alone goes.
  if (StatIn(AT_FDCWD, target, &there) && SameThing(mine, there)) {
    ::unlink(path.c_str());
    return;
  }
  for (const std::string& other : names) {
    struct stat st {};
    if (TemporaryOfSameRun(other, stem, aside) && StatIn(AT_FDCWD, folder + "/" + other, &st) &&
        SameThing(st, mine)) {
      ::unlink(path.c_str());
      return;
    }
  }
  const std::string ended = "a run that was ended (process " + std::to_string(aside.pid) + ")";
  // A name cut short may be that of another target beginning alike.
  if (!wholeName)
    return NoteKeptOnce(path, said.Beside(name) + " holds the old file of " + said.given +
                                  " or of another name beginning as it does, left aside by " + ended +
                                  "; it is left as it is" + kWayOn);
  int e = EEXIST;
  if (!StatIn(AT_FDCWD, target, &there) && (e = MoveNoReplace(AT_FDCWD, path, target)) == 0)
    return NoteKeptOnce(path, said.given + ": the old file is back; " + ended + " had left it aside");
  const std::string head = said.given + ": " + ended + " had left the old file aside";
  std::string kept;
  if (e == EEXIST) {
    const std::string now = KindOfThingAt(AT_FDCWD, target) + " stands at " + said.given + " now";
    e = MoveToKeptName(AT_FDCWD, target, path, &kept);
    if (e == 0)
      return NoteKeptOnce(path, head + "; " + now + ", so the old file is kept beside it as " +
                                    said.Beside(BaseOfPath(kept)));
    if (e == EEXIST)
      return NoteKeptOnce(path, head + " as " + said.Beside(name) + "; " + now + " and " + KeptName(target, 1) +
                                    " to " + KeptName(target, kMostKeptNames) + " are all taken, so it stays there" +
                                    kWayOn);
  }
  NoteKeptOnce(path, head + " as " + said.Beside(name) + "; it cannot be moved (" + std::strerror(e) +
                         "), so it stays there" + kWayOn);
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

// A name of ours a run elsewhere left: its process id means nothing here,
// so it may be a run that still goes, and only a run there can tell. The
// same for a run this one cannot place: without a /proc of its own, every
// namespace of the machine reads alike, and a process id gone from this
// one may be a run still going in another.
void NameElsewhere(const std::string& folder, const Spoken& said, const std::string& name, const OwnName& own,
                   OwnWriter writer) {
  const std::string who =
      writer == OwnWriter::kUnplaced
          ? "gyrelle in a process-id namespace this run cannot tell from its own, as /proc is not its own "
            "(process " + std::to_string(own.pid) + " there)"
          : "gyrelle on another machine or in another container (process " + std::to_string(own.pid) + " there)";
  if (own.kind == OwnKind::kOld)
    return NoteKeptOnce(folder + "/" + name, said.given + ": " + said.Beside(name) + " holds an old file " + who +
                                                 " left aside; it is left as it is: a run there puts it back, or "
                                                 "rename it yourself once none is writing " + said.given);
  NoteKeptOnce(folder + "/" + name, said.given + ": " + said.Beside(name) + " is a file " + who +
                                        " is writing or left unfinished; it is left as it is: remove it once none "
                                        "is writing " + said.given);
}

// Old files first, while the temporaries that tell a second name of a run's
// new file from an old file are still there.
void TakeBackAll(const std::string& folder, const Spoken& said, const std::vector<std::string>& names) {
  const std::string stem = TemporaryStem(BaseOfPath(said.target));
  for (const std::string& name : names) {
    OwnName own;
    if (ReadOwnName(name, stem, &own)) {
      if (own.kind != OwnKind::kOld) continue;
      const OwnWriter writer = WriterOf(own);
      if (writer == OwnWriter::kGone)
        TakeBack(folder, said, stem == BaseOfPath(said.target), name, own, names, stem);
      else if (writer == OwnWriter::kElsewhere || writer == OwnWriter::kUnplaced)
        NameElsewhere(folder, said, name, own, writer);
      continue;
    }
    // The names an earlier version gave an old file carry no machine or
    // namespace, and a user's hidden file may have the same form: nothing
    // is moved, but an old file that may be waiting there is not hidden.
    if (WriterGone(EarlierAsideWriter(name, stem)))
      NoteKeptOnce(folder + "/" + name, said.given + ": " + said.Beside(name) +
                                            " may hold the old file, left aside by an earlier version of gyrelle; "
                                            "it is left as it is: rename it to " + BaseOfPath(said.target) +
                                            " to have it back, or remove it");
  }
  SayKeptFileNotes();
}

}  // namespace

std::string TemporaryNameFor(const std::string& target, const std::string& tail) {
  OwnName own;
  own.kind = OwnKind::kPartial;
  own.where = OwnWhere();
  own.pid = long(::getpid());
  own.tail = tail;
  return OwnNameOf(TemporaryStem(BaseOfPath(target)), own);
}

std::string AsideNameOf(const std::string& target, const std::string& temp) {
  const std::string stem = TemporaryStem(BaseOfPath(target));
  OwnName own;
  if (!ReadOwnName(BaseOfPath(temp), stem, &own)) {
    own.where = OwnWhere();
    own.pid = long(::getpid());
    own.tail = "00000000";
  }
  own.kind = OwnKind::kOld;
  return OwnNameOf(stem, own);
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

void NoteKeptOnce(const std::string& subject, const std::string& words) {
  // The host and the plug-in may spell one folder apart (relative, or
  // absolute): the file itself is the subject where it is still there.
  struct stat st {};
  std::string key = subject;
  if (StatIn(AT_FDCWD, subject, &st))
    key = std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino) + ":" + BaseOfPath(subject);
  if (TempRegistryFirstTelling(OwnHash(key.data(), key.size()))) NoteKept(words);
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
  const Spoken said{ResolveWriteTarget(path), path};
  const std::string folder = FolderOfPath(said.target);
  TakeBackAll(folder, said, NamesOfStem(folder, TemporaryStem(BaseOfPath(said.target))));
}

int RemoveDeadWritersTemporaries(const std::string& path) {
  const Spoken said{ResolveWriteTarget(path), path};
  const std::string folder = FolderOfPath(said.target);
  const std::string stem = TemporaryStem(BaseOfPath(said.target));
  const std::vector<std::string> names = NamesOfStem(folder, stem);
  TakeBackAll(folder, said, names);
  // Only a temporary of ours, whatever wrote it, by a writer of this
  // machine and namespace that is gone: a name of any other form may be
  // the user's or another program's.
  int removed = 0;
  for (const std::string& name : names) {
    OwnName own;
    if (!ReadOwnName(name, stem, &own) || own.kind != OwnKind::kPartial) continue;
    const OwnWriter writer = WriterOf(own);
    if (writer == OwnWriter::kGone && ::unlink((folder + "/" + name).c_str()) == 0) ++removed;
    if (writer == OwnWriter::kElsewhere || writer == OwnWriter::kUnplaced)
      NameElsewhere(folder, said, name, own, writer);
  }
  SayKeptFileNotes();
  return removed;
}
