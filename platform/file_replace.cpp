#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/kept_files.h"
#include "platform/own_names.h"
#include "platform/temp_registry.h"

int16_t FSReplaceObject(const FSRef* from, const FSRef* to) {
  if (!from || !to || !from->path[0] || !to->path[0]) return kBadParameter;
  if (std::rename(from->path, to->path) == 0) return kFileOK;
  switch (errno) {
    case ENOENT: return kFileNotFound;
    case EACCES:
    case EPERM:
    case EROFS: return kPermission;
    case ENOSPC: return kDiskFull;
    case EISDIR: return kNotAFile;
    default: return kIOError;
  }
}

int16_t FSMakeRefForName(const FSRef* folder, const char* utf8Name, FSRef* out) {
  if (!folder || !utf8Name || !out) return kBadParameter;
  if (!utf8Name[0] || std::strcmp(utf8Name, ".") == 0 || std::strcmp(utf8Name, "..") == 0) return kBadName;
  char name[kFSRefPathBytes];
  std::snprintf(name, sizeof name, "%s", utf8Name);
  // As the rest of the layer stores them: a '/' inside a name becomes ':'.
  for (char* c = name; *c; ++c)
    if (*c == '/') *c = ':';
  const int n = std::snprintf(out->path, sizeof out->path, "%s/%s", folder->path, name);
  if (n < 0 || size_t(n) >= sizeof out->path) {
    out->path[0] = '\0';
    return kBadName;
  }
  return kFileOK;
}

std::string FolderOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
}

std::string BaseOfPath(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The part of the target's name its temporary carries: all of it, unless the
// dot, the form's words, the process id and the unique tail would then pass the
// 255 bytes a name may hold; a cut never splits a UTF-8 character.
std::string TemporaryStem(const std::string& name) {
  constexpr size_t kMostStem = 200;
  if (name.size() <= kMostStem) return name;
  size_t cut = kMostStem;
  while (cut > 0 && (uint8_t(name[cut]) & 0xC0) == 0x80) --cut;
  return name.substr(0, cut);
}

namespace {

std::mutex g_refusalLock;
std::string g_lastRefusal;
bool g_lastRefusalFolderMoved = false;

void NoteRefusal(bool folderMoved, const std::string& why) {
  std::lock_guard<std::mutex> lock(g_refusalLock);
  g_lastRefusal = why;
  g_lastRefusalFolderMoved = folderMoved;
}

const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a pipe (FIFO)";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a plain file";
}

// Root may write any file, so access(2) would let it replace a file its
// owner protected: the mode bits decide for root, and a file without any
// write bit is left alone.
bool MayWrite(const std::string& path, const struct stat& st) {
  if (geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
  return access(path.c_str(), W_OK) == 0;
}

// The mode the file in place will have: that of the file it replaces, so
// that a document kept private stays private, else what a new file gets.
mode_t ModeForTarget(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

void FlushFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool SameFolder(const std::string& a, const std::string& b) {
  struct stat sa {}, sb {};
  return ::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0 && sa.st_dev == sb.st_dev &&
         sa.st_ino == sb.st_ino;
}

// For tests of the rule at its last moment: GYRELLE_TEST_SWAP_TARGET set to
// "fifo:PATH" or "readonly:PATH" puts a pipe, or a write-protected file
// holding "old", where PATH was, just before the file staged for PATH is
// put in place, as another program could while the run worked.
// GYRELLE_TEST_SWAP_LANDING set the same way makes that swap later, just as
// the file staged for GYRELLE_TEST_SWAP_WHEN goes in place with its set,
// every target of the set checked already; it may name several swaps, split
// by '|', made in that order. Its kinds besides: "file" (a writable file
// holding "theirs"), "link" (a link to "their-file"), "folder" (an empty
// folder), "movefolder" (the folder at PATH moved to PATH.moved and an
// empty one made in its place), "takeaside" (an old file waiting aside
// beside PATH taken to PATH.taken, as a run elsewhere could), "stop", which asks the run to stop there,
// as a first Ctrl-C would, and "signal", which sends the process a SIGINT
// and waits until its handler has asked for the stop.
bool SameFile(const std::string& a, const std::string& b) {
  return BaseOfPath(a) == BaseOfPath(b) && SameFolder(FolderOfPath(a), FolderOfPath(b));
}

void MakeSwap(const std::string& kind, const std::string& target) {
  if (kind == "stop") {
    TempRegistryNoteStop();
    return;
  }
  if (kind == "signal") {
    ::kill(::getpid(), SIGINT);
    for (int waited = 0; !TempRegistryStopping() && waited < 5000; ++waited) ::poll(nullptr, 0, 1);
    return;
  }
  if (kind == "takeaside") {
    const std::string folder = FolderOfPath(target), stem = TemporaryStem(BaseOfPath(target));
    std::vector<std::string> asides;
    if (DIR* dir = ::opendir(folder.c_str())) {
      OwnName own;
      while (const dirent* entry = ::readdir(dir))
        if (ReadOwnName(entry->d_name, stem, &own) && own.kind == OwnKind::kOld) asides.emplace_back(entry->d_name);
      ::closedir(dir);
    }
    for (const std::string& name : asides) std::rename((folder + "/" + name).c_str(), (target + ".taken").c_str());
    return;
  }
  if (kind == "movefolder") {
    if (std::rename(target.c_str(), (target + ".moved").c_str()) == 0) ::mkdir(target.c_str(), 0755);
    return;
  }
  ::unlink(target.c_str());
  if (kind == "fifo") {
    ::mkfifo(target.c_str(), 0644);
  } else if (kind == "folder") {
    ::mkdir(target.c_str(), 0755);
  } else if (kind == "link") {
    (void)!::symlink("their-file", target.c_str());
  } else if (kind == "readonly" || kind == "file") {
    const bool locked = kind == "readonly";
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, locked ? 0444 : 0644);
    if (fd >= 0) {
      (void)!::write(fd, locked ? "old" : "theirs", locked ? 3 : 6);
      ::fchmod(fd, locked ? 0444 : 0644);
      ::close(fd);
    }
  }
}

// The swap's kind and path, when `variable` asks for one.
bool SwapForTest(const char* variable, std::string* kind, std::string* path) {
  const char* spec = std::getenv(variable);
  const char* colon = spec ? std::strchr(spec, ':') : nullptr;
  if (!colon) return false;
  *kind = std::string(spec, size_t(colon - spec));
  *path = colon + 1;
  return true;
}

void SwapTargetForTest(const std::string& target) {
  std::string kind, path;
  if (!SwapForTest("GYRELLE_TEST_SWAP_TARGET", &kind, &path) || !SameFile(path, target)) return;
  MakeSwap(kind, target);
}

void SwapAsItLandsForTest(const std::string& landing) {
  const char* when = std::getenv("GYRELLE_TEST_SWAP_WHEN");
  const char* swaps = std::getenv("GYRELLE_TEST_SWAP_LANDING");
  if (!when || !swaps || !SameFile(when, landing)) return;
  for (const char* at = swaps; *at;) {
    const char* end = std::strchr(at, '|');
    const std::string swap(at, end ? size_t(end - at) : std::strlen(at));
    at = end ? end + 1 : at + swap.size();
    const size_t colon = swap.find(':');
    if (colon == std::string::npos) continue;
    const std::string kind = swap.substr(0, colon), path = swap.substr(colon + 1);
    MakeSwap(kind, kind == "movefolder" ? path : ResolveWriteTarget(path));
  }
}

// For tests of stops at that moment: GYRELLE_TEST_HOLD_BEFORE_PLACE set to
// a number of seconds keeps every whole temporary that long before it is
// put in place, so that a signal surely finds it there.
void HoldForTest() {
  const char* hold = std::getenv("GYRELLE_TEST_HOLD_BEFORE_PLACE");
  if (!hold) return;
  const double seconds = std::atof(hold);
  if (seconds <= 0 || seconds > 60) return;
  struct timespec left {time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
  while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::string ResolveWriteTarget(const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
    std::vector<char> target(PATH_MAX + 1);
    const ssize_t n = ::readlink(current.c_str(), target.data(), PATH_MAX);
    if (n <= 0) return current;
    const std::string link(target.data(), size_t(n));
    current = link[0] == '/' ? link : FolderOfPath(current) + "/" + link;
  }
  return current;
}

namespace {

// How the rule names a path: with the file its links lead to, unless that
// is no name at all (/dev/stdout on a pipe leads to "pipe:[...]").
std::string NamedTarget(const std::string& path) {
  const std::string target = ResolveWriteTarget(path);
  struct stat st {};
  return target == path || ::lstat(target.c_str(), &st) != 0 ? path : path + " (a link to " + target + ")";
}

// The rule for what stands at `probe` (described by `st`, links followed),
// in words that name it `named`.
bool StatAllowed(const std::string& probe, const struct stat& st, const std::string& named, std::string* why) {
  if (S_ISDIR(st.st_mode)) {
    *why = named + " is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = named + " is " + KindOfNonFile(st.st_mode) +
           ", not a plain file; gyrelle writes only plain files and never replaces anything else";
    return false;
  }
  if (!MayWrite(probe, st)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    *why = named + " is write-protected (mode " + mode +
           "), so it is not replaced; make it writable (chmod u+w) or choose another name";
    return false;
  }
  return true;
}

}  // namespace

bool WriteTargetAllowed(const std::string& path, std::string* why) {
  struct stat st {};
  // The system follows the links itself, so even such a one shows what it
  // leads to.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;  // nothing there yet
    *why = NamedTarget(path) + " cannot be examined (" + std::strerror(errno) + ")";
    return false;
  }
  return StatAllowed(path, st, NamedTarget(path), why);
}

bool FolderTargetAllowed(const std::string& path, std::string* what) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return true;
    *what = S_ISREG(st.st_mode) ? "a file" : KindOfNonFile(st.st_mode);
    return false;
  }
  // A link that leads nowhere takes the name a folder would be made under.
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    *what = "a link to nothing";
    return false;
  }
  return true;
}

namespace {

// Where a file lies for the calls that reach it: in a folder its writer
// holds open (by its last name), or by its whole path.
struct Spot {
  int dir;
  std::string name;
};

Spot SpotIn(int folder, const std::string& path) {
  return folder >= 0 ? Spot{folder, BaseOfPath(path)} : Spot{AT_FDCWD, path};
}

int FlushToDiskAt(const Spot& file) {
  const int fd = ::openat(file.dir, file.name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return e;
}

// A held folder's own descriptor may be one a flush cannot take (opened
// only to hold the folder): the folder is then flushed by its path.
void FlushHeldFolder(int folder, const std::string& path) {
  if (folder < 0 || ::fsync(folder) != 0) FlushFolder(path);
}

// The folder held open is still the one its path names: another program
// may have moved it away, or put another folder in its place.
bool HeldFolderInPlace(int folder, const std::string& target) {
  if (folder < 0) return true;
  struct stat held {}, named {};
  return ::fstat(folder, &held) == 0 && ::stat(FolderOfPath(target).c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

// Where a held folder is now, when it still has a name.
std::string WhereHeldFolderIs(int folder) {
  char link[64], where[PATH_MAX + 1];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", folder);
  const ssize_t n = ::readlink(link, where, PATH_MAX);
  if (n <= 0 || where[0] != '/') return "";
  const std::string path(where, size_t(n));
  struct stat there {}, held {};
  if (::stat(path.c_str(), &there) != 0 || ::fstat(folder, &held) != 0 || there.st_dev != held.st_dev ||
      there.st_ino != held.st_ino)
    return "";
  return path;
}

void NoteFolderMoved(int folder, const std::string& target) {
  const std::string now = WhereHeldFolderIs(folder);
  NoteRefusal(true, "the folder " + FolderOfPath(target) + " was moved away" + (now.empty() ? "" : " (to " + now + ")") +
                   " or replaced by another while its files were written; none of them was put into either folder, "
                   "and nothing of them is left in the one moved away");
}

}  // namespace

int MakeTemporaryBeside(const std::string& path, std::string* temp, int32_t* slot, bool privateFile, int folder) {
  *slot = -1;
  const std::string target = ResolveWriteTarget(path);
  // Every temporary has the one form a later run's sweep knows, whatever
  // writes it.
  RemoveDeadWritersTemporaries(path);
  const std::string folderPath = FolderOfPath(target) + "/";
  // The name is made here, not by mkstemp, so that it is in the table before
  // the file exists: a handler never misses a file of ours.
  static std::atomic<uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[16];
    uint32_t n = counter.fetch_add(1) * 2654435761u ^ uint32_t(uintptr_t(temp)) ^ uint32_t(attempt * 40503);
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    n ^= uint32_t(now.tv_nsec) * 2246822519u;
    std::snprintf(tail, sizeof tail, "%08x", n);
    const std::string candidate = folderPath + TemporaryNameFor(target, tail);
    if (candidate.size() >= kTempRegistryPathBytes || BaseOfPath(candidate).size() > NAME_MAX) return ENAMETOOLONG;
    const int32_t s = TempRegistryAddIn(folder, candidate.c_str());
    if (s < 0) return EMFILE;
    const Spot spot = SpotIn(folder, candidate);
    const int fd = ::openat(spot.dir, spot.name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      const int e = errno;
      TempRegistryRemove(s);
      if (e == EEXIST) continue;
      return e;
    }
    if (!privateFile) ::fchmod(fd, ModeForTarget(target));
    ::close(fd);
    *temp = candidate;
    *slot = s;
    return 0;
  }
  return EEXIST;
}

int CheckPlaceable(const std::string& path) {
  SwapTargetForTest(ResolveWriteTarget(path));
  // The run was stopped: what it was writing is not wanted.
  if (TempRegistryStopping()) return kPlaceStopped;
  // Checked again at the last moment: a pipe, a device or a protected file
  // that appeared while the file was made is not replaced either.
  std::string why;
  if (WriteTargetAllowed(path, &why)) return 0;
  NotePlaceRefusal(why);
  return kPlaceRefused;
}

namespace {

// The pages of a large file are freed with its last descriptor, which takes
// a while (a second for gigabytes under load): closed on a thread of its
// own, so that what drops the file goes on at once. A process that ends
// meanwhile closes it as it ends.
void CloseAside(int fd) {
  try {
    std::thread([fd] { ::close(fd); }).detach();
  } catch (...) {
    ::close(fd);
  }
}

}  // namespace

void DropTemporary(const std::string& temp, int32_t slot) {
  if (!temp.empty()) {
    const Spot spot = SpotIn(TempRegistryFolder(slot), temp);
    // Held open across the unlink: the name goes at once, the pages later.
    const int fd = ::openat(spot.dir, spot.name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    ::unlinkat(spot.dir, spot.name.c_str(), 0);
    if (fd >= 0) CloseAside(fd);
  }
  TempRegistryRemove(slot);
}

int PutTemporaryInPlace(const std::string& temp, const std::string& path, int32_t slot, bool privateFile) {
  const std::string target = ResolveWriteTarget(path);
  const int folder = TempRegistryFolder(slot);
  const Spot from = SpotIn(folder, temp), to = SpotIn(folder, target);
  // The rename is only safe once the bytes are on the disk: a crash after it
  // must not leave an empty or short file where the old one stood.
  if (const int e = FlushToDiskAt(from)) {
    DropTemporary(temp, slot);
    return e;
  }
  HoldForTest();
  int e = CheckPlaceable(path);
  if (e == 0 && !HeldFolderInPlace(folder, target)) {
    NoteFolderMoved(folder, target);
    e = kPlaceRefused;
  }
  if (e != 0) {
    DropTemporary(temp, slot);
    return e;
  }
  // The target's mode may have changed since the temporary was made.
  if (!privateFile) ::fchmodat(from.dir, from.name.c_str(), ModeForTarget(target), 0);
  const bool renamed = folder < 0 ? std::rename(temp.c_str(), target.c_str()) == 0
                                  : ::renameat(from.dir, from.name.c_str(), to.dir, to.name.c_str()) == 0;
  if (!renamed) {
    e = errno;
    DropTemporary(temp, slot);
    return e;
  }
  TempRegistryRemove(slot);
  FlushHeldFolder(folder, FolderOfPath(target));
  return 0;
}

namespace {

// How one file of a set went in place, so that it can be put back.
enum class Placed { kNot, kNew, kExchanged, kMovedAside };

// Each file of a set has three names beside its target: the temporary,
// which only ever holds the set's new file (a sweep may take it once the
// run is gone), the target, and the aside name, where the old file waits
// while the set goes in place. Whatever a run killed at any step leaves
// under the aside name is either the old file or a second name of the new
// one, still under the temporary's name or the target's too: a later run
// tells which by the file itself (see RemoveDeadWritersTemporaries).
struct Placing {
  int dir = AT_FDCWD;  // the held folder, or AT_FDCWD: the names below are whole paths
  std::string target;  // links followed
  std::string targetName, tempName, asideName;  // as the calls in `dir` reach them
  Placed how = Placed::kNot;
  dev_t device = 0;  // the new file, to tell it from another one later
  ino_t inode = 0;
  int pin = -1;      // the new file held open, so that its inode number goes to no other file meanwhile
};

bool StatIn(int dir, const std::string& name, struct stat* st) {
  return ::fstatat(dir, name.c_str(), st, AT_SYMLINK_NOFOLLOW) == 0;
}

// The name holds the very file this set put there.
bool HoldsMine(const Placing& p, const std::string& name) {
  struct stat st {};
  return StatIn(p.dir, name, &st) && st.st_dev == p.device && st.st_ino == p.inode;
}

// The set's new file, now at the target, gets its temporary's name back as
// a second name, so that whatever the next step moves under the aside name
// is told from an old file should the run be killed meanwhile. False where
// the name at the target is no longer the set's file (or no hard link can
// be made there).
bool SecondNameAtTemp(const Placing& p) {
  if (::linkat(p.dir, p.targetName.c_str(), p.dir, p.tempName.c_str(), 0) != 0) return false;
  if (HoldsMine(p, p.tempName)) return true;
  ::unlinkat(p.dir, p.tempName.c_str(), 0);  // another program's file, which keeps its own name
  return false;
}

bool NoRenameFlags(int e) { return e == EINVAL || e == ENOSYS || e == ENOTSUP; }

// For a test of a run killed while an old file waits aside:
// GYRELLE_TEST_KILL_ASIDE set to a path ends the process with SIGKILL the
// moment the old file of that path has gone aside, before anything else.
void KillAsideForTest(const Placing& p) {
  const char* at = std::getenv("GYRELLE_TEST_KILL_ASIDE");
  if (at && SameFile(at, p.target)) ::kill(::getpid(), SIGKILL);
}

// The file at the aside name (the old one, or when `theirs`, another
// program's) goes under a kept name beside the target, and the run is told
// where: nothing at the target is destroyed, and nothing is lost. With
// every kept name taken, it stays under the aside name, which no sweep
// takes.
void KeepBeside(Placing* p, bool theirs) {
  const std::string folder = FolderOfPath(p->target);
  const std::string aside = folder + "/" + BaseOfPath(p->asideName);
  // Where the exchanging rename is refused (NFS, or runs of two namespaces
  // sharing the folder), something else may have taken the file from under
  // its aside name meanwhile: no line names a file that is not there.
  struct stat st {};
  if (!StatIn(p->dir, p->asideName, &st))
    return NoteKept(p->target + ": " + (theirs ? "what another program put there" : "the file that stood there before") +
                    " waited aside as " + aside +
                    " while its set went in place, and something else moved it away meanwhile; this run cannot tell "
                    "where it is now");
  std::string now = KindOfThingAt(p->dir, p->targetName);
  if (now == "a file") now = "a file of its own";
  const std::string head =
      theirs ? p->target + " changed while its set was put back: what another program put there"
             : p->target + " changed after its new file went in place: another program put " + now +
                   " there, which is left as it is; the file that stood there before";
  std::string kept;
  const int e = MoveToKeptName(p->dir, p->target, p->asideName, &kept);
  if (e == 0) return NoteKept(head + " is kept beside it as " + kept);
  if (e == EEXIST)
    return NoteKept(head + " is kept beside it as " + aside + " (every name from " + KeptName(p->target, 1) +
                    " to " + KeptName(p->target, kMostKeptNames) + " is taken); no run removes it");
  NoteKept(head + " is kept beside it as " + aside + "; no run removes it");
}

// The old file, waiting aside, takes its name again, but only where that
// name still holds the file this set put there (or nothing): what another
// program put there since is left, and the old file kept beside it.
void PutOldBack(Placing* p) {
  const char* aside = p->asideName.c_str();
  const char* target = p->targetName.c_str();
  struct stat st {};
  if (!StatIn(p->dir, p->targetName, &st)) {
    if (MoveNoReplace(p->dir, p->asideName, p->targetName) != 0) KeepBeside(p, false);
    return;
  }
  if (st.st_dev != p->device || st.st_ino != p->inode) return KeepBeside(p, false);
  const bool twin = SecondNameAtTemp(*p);
  // One step that shows what it took: another program's file, put there
  // since the look above, goes straight back.
  if (RenameWithFlags(p->dir, aside, target, RENAME_EXCHANGE) == 0) {
    if (HoldsMine(*p, p->asideName)) {
      ::unlinkat(p->dir, aside, 0);
    } else if (RenameWithFlags(p->dir, aside, target, RENAME_EXCHANGE) == 0) {
      KeepBeside(p, false);
    } else {
      KeepBeside(p, true);  // the old file stands at its name; theirs goes beside it
    }
    if (twin) ::unlinkat(p->dir, p->tempName.c_str(), 0);
    return;
  }
  const int e = errno;
  if (twin) ::unlinkat(p->dir, p->tempName.c_str(), 0);
  if (!NoRenameFlags(e)) return KeepBeside(p, false);
  // No exchange on this file system: the new file goes, then the old one
  // comes back where nothing took the name meanwhile.
  if (HoldsMine(*p, p->targetName)) ::unlinkat(p->dir, target, 0);
  if (MoveNoReplace(p->dir, p->asideName, p->targetName) != 0) KeepBeside(p, false);
}

// What an exchange or a move took from the target is judged by the rule as
// the target itself was, in words that name the target.
bool DisplacedAllowed(const Placing& p, const std::string& displaced, const std::string& path, std::string* why) {
  struct stat st {};
  if (::fstatat(p.dir, displaced.c_str(), &st, 0) != 0) return true;  // a link to nothing
  const std::string probe = p.dir == AT_FDCWD ? displaced : FolderOfPath(p.target) + "/" + displaced;
  return StatAllowed(probe, st, NamedTarget(path), why);
}

// For a file system without the exchanging rename: the old file is moved
// aside first, judged, and the new one takes its name. A run killed between
// the two leaves the target empty and the old file aside, which the next
// run puts back.
int PlaceMovingAside(const std::string& path, Placing* p) {
  struct stat st {};
  if (!StatIn(p->dir, p->targetName, &st)) {
    if (::renameat(p->dir, p->tempName.c_str(), p->dir, p->targetName.c_str()) != 0) return errno;
    p->how = Placed::kNew;
    return 0;
  }
  if (const int e = MoveNoReplace(p->dir, p->targetName, p->asideName)) return e;
  KillAsideForTest(*p);
  std::string why;
  if (!DisplacedAllowed(*p, p->asideName, path, &why)) {
    ::renameat(p->dir, p->asideName.c_str(), p->dir, p->targetName.c_str());
    NotePlaceRefusal(why);
    return kPlaceRefused;
  }
  if (::renameat(p->dir, p->tempName.c_str(), p->dir, p->targetName.c_str()) != 0) {
    const int e = errno;
    ::renameat(p->dir, p->asideName.c_str(), p->dir, p->targetName.c_str());
    return e;
  }
  p->how = Placed::kMovedAside;
  return 0;
}

// The temporary takes the target's name in one step: over nothing, or in
// exchange for what is there, which then waits under the aside name. What
// was taken is judged by the rule: a target swapped by another program
// since it was checked is given back at once.
int PlaceMember(const std::string& path, Placing* p) {
  struct stat mine {};
  // A file another program makes at the name once the set's file is gone
  // from it could be given the same inode number, and be taken for ours.
  p->pin = ::openat(p->dir, p->tempName.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  if (!StatIn(p->dir, p->tempName, &mine)) return errno;
  p->device = mine.st_dev;
  p->inode = mine.st_ino;
  const char* temp = p->tempName.c_str();
  const char* aside = p->asideName.c_str();
  const char* target = p->targetName.c_str();
  if (RenameWithFlags(p->dir, temp, target, RENAME_NOREPLACE) == 0) {
    p->how = Placed::kNew;
    return 0;
  }
  int e = errno;
  if (e == EEXIST) {
    // The new file is given the aside name as a second name and exchanged
    // from there, so that the old file comes out under the aside name, never
    // under the temporary's. Without hard links the new file moves there
    // instead; a run killed before the exchange then leaves it to be kept
    // as though it were the old one.
    const bool twin = ::linkat(p->dir, temp, p->dir, aside, 0) == 0;
    if (!twin && MoveNoReplace(p->dir, p->tempName, p->asideName) != 0) return PlaceMovingAside(path, p);
    if (RenameWithFlags(p->dir, aside, target, RENAME_EXCHANGE) == 0) {
      p->how = Placed::kExchanged;
      KillAsideForTest(*p);
      std::string why;
      if (DisplacedAllowed(*p, p->asideName, path, &why)) {
        if (twin) ::unlinkat(p->dir, temp, 0);
        return 0;
      }
      if (RenameWithFlags(p->dir, aside, target, RENAME_EXCHANGE) == 0) {
        p->how = Placed::kNot;
        if (twin)
          ::unlinkat(p->dir, aside, 0);
        else
          ::renameat(p->dir, aside, p->dir, temp);
      }
      NotePlaceRefusal(why);
      return kPlaceRefused;
    }
    e = errno;
    if (twin)
      ::unlinkat(p->dir, aside, 0);
    else
      ::renameat(p->dir, aside, p->dir, temp);
  }
  if (NoRenameFlags(e)) return PlaceMovingAside(path, p);
  return e;
}

// What stood at the target before stands there again, where the target
// still holds what the set put there.
void PutBack(Placing* p) {
  switch (p->how) {
    case Placed::kNew: {
      // Only the file this set put there: taken by a move that shows what
      // it took, so that another program's file is never removed. Its
      // temporary's name holds it too meanwhile, so that a run killed here
      // leaves a second name to go, not a file to keep.
      if (!HoldsMine(*p, p->targetName)) break;
      const bool twin = SecondNameAtTemp(*p);
      if (MoveNoReplace(p->dir, p->targetName, p->asideName) == 0) {
        if (HoldsMine(*p, p->asideName))
          ::unlinkat(p->dir, p->asideName.c_str(), 0);
        else if (MoveNoReplace(p->dir, p->asideName, p->targetName) != 0)
          KeepBeside(p, true);
      }
      if (twin) ::unlinkat(p->dir, p->tempName.c_str(), 0);
      break;
    }
    case Placed::kExchanged:
    case Placed::kMovedAside: PutOldBack(p); break;
    case Placed::kNot: break;
  }
  p->how = Placed::kNot;
}

// The set is whole: the old file waiting aside goes.
void LetOldGo(const Placing& p) {
  if (p.how == Placed::kExchanged || p.how == Placed::kMovedAside) ::unlinkat(p.dir, p.asideName.c_str(), 0);
}

}  // namespace

int PutTemporariesInPlace(const SetMember* members, int32_t count, int32_t* failed) {
  *failed = -1;
  std::vector<Placing> placing(size_t(count > 0 ? count : 0));
  for (int32_t k = 0; k < count; ++k) {
    Placing& p = placing[size_t(k)];
    p.target = ResolveWriteTarget(members[k].path);
    const int folder = TempRegistryFolder(members[k].slot);
    if (folder >= 0) p.dir = folder;
    p.targetName = SpotIn(folder, p.target).name;
    p.tempName = SpotIn(folder, members[k].temp).name;
    const std::string aside = AsideNameOf(p.target, members[k].temp);
    p.asideName = folder >= 0 ? aside : FolderOfPath(p.target) + "/" + aside;
  }
  // Each file whole on the disk, and every target taking one, before the
  // first goes in place.
  int e = 0;
  for (int32_t k = 0; k < count && e == 0; ++k)
    if ((e = FlushToDiskAt(Spot{placing[size_t(k)].dir, placing[size_t(k)].tempName})) != 0) *failed = k;
  if (e == 0) HoldForTest();
  for (int32_t k = 0; k < count && e == 0; ++k)
    if ((e = CheckPlaceable(members[k].path)) == kPlaceRefused) *failed = k;
  if (e == 0) {
    // A stop signal waits until the set is whole or put back: a run ended
    // at once in between would leave it half in place.
    sigset_t stops, previous;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    pthread_sigmask(SIG_BLOCK, &stops, &previous);
    TempRegistryBeginPlacing();
    for (int32_t k = 0; k < count && e == 0; ++k) {
      Placing& p = placing[size_t(k)];
      SwapAsItLandsForTest(p.target);
      // A stop asked for from another thread meanwhile.
      if (TempRegistryStopping()) {
        e = kPlaceStopped;
        break;
      }
      // A folder held open that another program moved away takes nothing
      // more, and what went into it goes back out.
      if (p.dir != AT_FDCWD && !HeldFolderInPlace(p.dir, p.target)) {
        NoteFolderMoved(p.dir, p.target);
        e = kPlaceRefused;
        *failed = k;
        break;
      }
      // The target's mode may have changed since the temporary was made.
      ::fchmodat(p.dir, p.tempName.c_str(), ModeForTarget(p.target), 0);
      if ((e = PlaceMember(members[k].path, &p)) != 0) *failed = k;
    }
    if (e == 0 && TempRegistryStopping()) e = kPlaceStopped;
    for (int32_t k = count - 1; k >= 0; --k) {
      Placing& p = placing[size_t(k)];
      if (e != 0) {
        PutBack(&p);
      } else {
        LetOldGo(p);
        TempRegistryRemove(members[k].slot);
      }
      if (p.pin >= 0) ::close(p.pin);
      p.pin = -1;
    }
    // Said while a handler still waits: a second signal ends the run at
    // once when the set is put back.
    SayKeptFileNotes();
    TempRegistryEndPlacing();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  if (e != 0) {
    // The temporaries' names hold nothing but the set's new files.
    for (int32_t k = 0; k < count; ++k) DropTemporary(members[k].temp, members[k].slot);
    return e;
  }
  std::vector<std::pair<int, std::string>> folders;
  for (const Placing& p : placing) {
    const std::pair<int, std::string> folder{p.dir, FolderOfPath(p.target)};
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const auto& [dir, folder] : folders) FlushHeldFolder(dir == AT_FDCWD ? -1 : dir, folder);
  return 0;
}

int ReplaceFileWith(const std::string& path, const void* bytes, size_t length, bool privateFile) {
  std::string temp;
  int32_t slot = -1;
  if (const int e = MakeTemporaryBeside(path, &temp, &slot, privateFile)) return e;
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CLOEXEC);
  int e = fd < 0 ? errno : 0;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  while (e == 0 && length > 0) {
    const ssize_t w = ::write(fd, p, length);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      e = w < 0 ? errno : EIO;
      break;
    }
    p += w;
    length -= size_t(w);
  }
  if (fd >= 0 && ::close(fd) != 0 && e == 0) e = errno;
  if (e != 0) {
    DropTemporary(temp, slot);
    return e;
  }
  return PutTemporaryInPlace(temp, path, slot, privateFile);
}

std::string LastPlaceRefusal() {
  std::lock_guard<std::mutex> lock(g_refusalLock);
  return g_lastRefusal;
}

void NotePlaceRefusal(const std::string& why) { NoteRefusal(false, why); }

bool LastPlaceRefusalWasAFolderMoved() {
  std::lock_guard<std::mutex> lock(g_refusalLock);
  return g_lastRefusalFolderMoved;
}
