#include "platform/file_replace.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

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
void SwapTargetForTest(const std::string& target) {
  const char* spec = std::getenv("GYRELLE_TEST_SWAP_TARGET");
  if (!spec) return;
  const char* colon = std::strchr(spec, ':');
  if (!colon) return;
  const std::string kind(spec, size_t(colon - spec)), path(colon + 1);
  if (BaseOfPath(path) != BaseOfPath(target) || !SameFolder(FolderOfPath(path), FolderOfPath(target))) return;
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

bool WriteTargetAllowed(const std::string& path, std::string* why) {
  const std::string target = ResolveWriteTarget(path);
  struct stat st {};
  // A link is named with its target, unless that is no name at all
  // (/dev/stdout on a pipe leads to "pipe:[...]").
  const std::string named =
      target == path || ::lstat(target.c_str(), &st) != 0 ? path : path + " (a link to " + target + ")";
  // The system follows the links itself, so even such a one shows what it
  // leads to.
  if (::stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return true;  // nothing there yet
    *why = named + " cannot be examined (" + std::strerror(errno) + ")";
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *why = named + " is a folder";
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    *why = named + " is " + KindOfNonFile(st.st_mode) +
           ", not a plain file; gyrelle writes only plain files and never replaces anything else";
    return false;
  }
  if (!MayWrite(path, st)) {
    char mode[8];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    *why = named + " is write-protected (mode " + mode +
           "), so it is not replaced; make it writable (chmod u+w) or choose another name";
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
  std::lock_guard<std::mutex> lock(g_refusalLock);
  g_lastRefusal = why;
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
