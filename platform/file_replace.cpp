#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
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
#include <vector>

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
// dot, the marker, the process id and the unique tail would then pass the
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

int FlushToDisk(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd < 0) return errno;
  const int e = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return e;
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
// every target of the set checked already; its kind "stop" asks the run to
// stop there, as a first Ctrl-C would.
bool SameFile(const std::string& a, const std::string& b) {
  return BaseOfPath(a) == BaseOfPath(b) && SameFolder(FolderOfPath(a), FolderOfPath(b));
}

void MakeSwap(const std::string& kind, const std::string& target) {
  if (kind == "stop") {
    TempRegistryNoteStop();
    return;
  }
  ::unlink(target.c_str());
  if (kind == "fifo") {
    ::mkfifo(target.c_str(), 0644);
  } else if (kind == "readonly") {
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0444);
    if (fd >= 0) {
      (void)!::write(fd, "old", 3);
      ::fchmod(fd, 0444);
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
  std::string kind, path;
  if (!when || !SameFile(when, landing) || !SwapForTest("GYRELLE_TEST_SWAP_LANDING", &kind, &path)) return;
  MakeSwap(kind, ResolveWriteTarget(path));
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

int MakeTemporaryBeside(const std::string& path, const char* marker, std::string* temp, int32_t* slot,
                        bool privateFile) {
  *slot = -1;
  const std::string target = ResolveWriteTarget(path);
  RemoveDeadWritersTemporaries(target, marker);
  std::string name =
      FolderOfPath(target) + "/." + TemporaryStem(BaseOfPath(target)) + marker + std::to_string(::getpid()) + "-";
  // The name is made here, not by mkstemp, so that it is in the table before
  // the file exists: a handler never misses a file of ours.
  static std::atomic<uint32_t> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    char tail[16];
    const uint32_t n = counter.fetch_add(1) * 2654435761u ^ uint32_t(uintptr_t(temp)) ^ uint32_t(attempt * 40503);
    std::snprintf(tail, sizeof tail, "%06x", n & 0xFFFFFF);
    const std::string candidate = name + tail;
    if (candidate.size() >= kTempRegistryPathBytes || BaseOfPath(candidate).size() > NAME_MAX) return ENAMETOOLONG;
    const int32_t s = TempRegistryAdd(candidate.c_str());
    if (s < 0) return EMFILE;
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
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

void DropTemporary(const std::string& temp, int32_t slot) {
  if (!temp.empty()) ::unlink(temp.c_str());
  TempRegistryRemove(slot);
}

int PutTemporaryInPlace(const std::string& temp, const std::string& path, int32_t slot, bool privateFile) {
  const std::string target = ResolveWriteTarget(path);
  // The rename is only safe once the bytes are on the disk: a crash after it
  // must not leave an empty or short file where the old one stood.
  if (const int e = FlushToDisk(temp)) {
    DropTemporary(temp, slot);
    return e;
  }
  HoldForTest();
  if (const int e = CheckPlaceable(path)) {
    DropTemporary(temp, slot);
    return e;
  }
  // The target's mode may have changed since the temporary was made.
  if (!privateFile) ::chmod(temp.c_str(), ModeForTarget(target));
  if (std::rename(temp.c_str(), target.c_str()) != 0) {
    const int e = errno;
    DropTemporary(temp, slot);
    return e;
  }
  TempRegistryRemove(slot);
  FlushFolder(FolderOfPath(target));
  return 0;
}

namespace {

// How one file of a set went in place, so that it can be put back.
enum class Placed { kNot, kNew, kExchanged, kMovedAside };

struct Placing {
  std::string target;  // links followed
  std::string aside;   // where the old file waits, when it was moved aside
  Placed how = Placed::kNot;
  dev_t device = 0;  // the new file, to tell it from another one later
  ino_t inode = 0;
};

// What an exchange or a move took from the target is judged by the rule as
// the target itself was, in words that name the target.
bool DisplacedAllowed(const std::string& displaced, const std::string& path, std::string* why) {
  struct stat st {};
  if (::stat(displaced.c_str(), &st) != 0) return true;  // a link to nothing
  return StatAllowed(displaced, st, NamedTarget(path), why);
}

// For a file system without the exchanging rename: the old file is moved
// aside first, judged, and the new one takes its name.
int PlaceMovingAside(const std::string& temp, const std::string& path, Placing* p) {
  struct stat st {};
  if (::lstat(p->target.c_str(), &st) != 0) {
    if (std::rename(temp.c_str(), p->target.c_str()) != 0) return errno;
    p->how = Placed::kNew;
    return 0;
  }
  // Hidden beside it and named after the temporary, so that a run killed
  // here leaves what the next one clears away.
  p->aside = temp + "-old";
  if (std::rename(p->target.c_str(), p->aside.c_str()) != 0) return errno;
  std::string why;
  if (!DisplacedAllowed(p->aside, path, &why)) {
    std::rename(p->aside.c_str(), p->target.c_str());
    NotePlaceRefusal(why);
    return kPlaceRefused;
  }
  if (std::rename(temp.c_str(), p->target.c_str()) != 0) {
    const int e = errno;
    std::rename(p->aside.c_str(), p->target.c_str());
    return e;
  }
  p->how = Placed::kMovedAside;
  return 0;
}

// The temporary takes the target's name in one step: over nothing, or in
// exchange for what is there, which then waits under the temporary's name.
// What was taken is judged by the rule: a target swapped by another program
// since it was checked is given back at once.
int PlaceMember(const std::string& temp, const std::string& path, Placing* p) {
  struct stat mine {};
  if (::lstat(temp.c_str(), &mine) != 0) return errno;
  p->device = mine.st_dev;
  p->inode = mine.st_ino;
  if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, p->target.c_str(), RENAME_NOREPLACE) == 0) {
    p->how = Placed::kNew;
    return 0;
  }
  int e = errno;
  if (e == EEXIST) {
    if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, p->target.c_str(), RENAME_EXCHANGE) == 0) {
      p->how = Placed::kExchanged;
      std::string why;
      if (DisplacedAllowed(temp, path, &why)) return 0;
      if (::renameat2(AT_FDCWD, temp.c_str(), AT_FDCWD, p->target.c_str(), RENAME_EXCHANGE) == 0)
        p->how = Placed::kNot;
      NotePlaceRefusal(why);
      return kPlaceRefused;
    }
    e = errno;
  }
  if (e == EINVAL || e == ENOSYS || e == ENOTSUP) return PlaceMovingAside(temp, path, p);
  return e;
}

// What stood at the target before stands there again.
void PutBack(const std::string& temp, Placing* p) {
  struct stat st {};
  switch (p->how) {
    case Placed::kNew:
      // Only the file this set put there: not one another program put over it.
      if (::lstat(p->target.c_str(), &st) == 0 && st.st_dev == p->device && st.st_ino == p->inode)
        ::unlink(p->target.c_str());
      break;
    case Placed::kExchanged: std::rename(temp.c_str(), p->target.c_str()); break;
    case Placed::kMovedAside: std::rename(p->aside.c_str(), p->target.c_str()); break;
    case Placed::kNot: break;
  }
  p->how = Placed::kNot;
}

// The set is whole: the old file kept aside goes.
void LetOldGo(const std::string& temp, const Placing& p) {
  if (p.how == Placed::kExchanged) ::unlink(temp.c_str());
  if (p.how == Placed::kMovedAside) ::unlink(p.aside.c_str());
}

}  // namespace

int PutTemporariesInPlace(const SetMember* members, int32_t count, int32_t* failed) {
  *failed = -1;
  std::vector<Placing> placing(size_t(count > 0 ? count : 0));
  for (int32_t k = 0; k < count; ++k) placing[size_t(k)].target = ResolveWriteTarget(members[k].path);
  // Each file whole on the disk, and every target taking one, before the
  // first goes in place.
  int e = 0;
  for (int32_t k = 0; k < count && e == 0; ++k)
    if ((e = FlushToDisk(members[k].temp)) != 0) *failed = k;
  if (e == 0) HoldForTest();
  for (int32_t k = 0; k < count && e == 0; ++k)
    if ((e = CheckPlaceable(members[k].path)) == kPlaceRefused) *failed = k;
  if (e == 0) {
    // A stop signal waits until the set is whole or put back: its handler
    // would take an old file kept aside for a temporary.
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
      // The target's mode may have changed since the temporary was made.
      ::chmod(members[k].temp, ModeForTarget(p.target));
      if ((e = PlaceMember(members[k].temp, members[k].path, &p)) != 0) *failed = k;
    }
    if (e == 0 && TempRegistryStopping()) e = kPlaceStopped;
    for (int32_t k = count - 1; k >= 0; --k) {
      if (e != 0) {
        PutBack(members[k].temp, &placing[size_t(k)]);
      } else {
        LetOldGo(members[k].temp, placing[size_t(k)]);
        TempRegistryRemove(members[k].slot);
      }
    }
    TempRegistryEndPlacing();
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  }
  if (e != 0) {
    for (int32_t k = 0; k < count; ++k) DropTemporary(members[k].temp, members[k].slot);
    return e;
  }
  std::vector<std::string> folders;
  for (const Placing& p : placing) {
    const std::string folder = FolderOfPath(p.target);
    if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
  }
  for (const std::string& folder : folders) FlushFolder(folder);
  return 0;
}

int ReplaceFileWith(const std::string& path, const char* marker, const void* bytes, size_t length,
                    bool privateFile) {
  std::string temp;
  int32_t slot = -1;
  if (const int e = MakeTemporaryBeside(path, marker, &temp, &slot, privateFile)) return e;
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

void NotePlaceRefusal(const std::string& why) {
  std::lock_guard<std::mutex> lock(g_refusalLock);
  g_lastRefusal = why;
}

int RemoveDeadWritersTemporaries(const std::string& path, const char* marker) {
  const std::string target = ResolveWriteTarget(path);
  const std::string folder = FolderOfPath(target);
  const std::string prefix = "." + TemporaryStem(BaseOfPath(target)) + marker;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const char* rest = entry->d_name + prefix.size();
    char* end = nullptr;
    const long pid = std::strtol(rest, &end, 10);
    // A name without a process id (an older form, or no temporary of ours)
    // is never taken for stale: it may be another program's.
    if (end == rest || *end != '-' || pid <= 0) continue;
    if (pid == long(::getpid()) || ::kill(pid_t(pid), 0) == 0 || errno != ESRCH) continue;
    if (::unlink((folder + "/" + entry->d_name).c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  return removed;
}
