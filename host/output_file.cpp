#include "host/output_file.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "export/save_names.h"
#include "host/callbacks.h"
#include "host/io/image_io.h"
#include "host/progress.h"
#include "platform/file_replace.h"

namespace gyhost {

namespace {

// Below this much free space a failed write is put down to a full disk.
constexpr unsigned long long kNearlyFullBytes = 1 << 20;

}  // namespace

void SetWriteCancelNotice(const std::string& text) { SetCancelNotice(text); }

std::string ResolveOutputPath(const std::string& path) { return ResolveWriteTarget(path); }

OutputCheck CheckOutputTarget(const std::string& path, std::string* error) {
  return WriteTargetAllowed(path, error) ? OutputCheck::Writable : OutputCheck::TargetRefused;
}

OutputCheck CheckOutputPlace(const std::string& path, std::string* error) {
  // What is there decides first: a pipe is a pipe wherever it lives.
  if (const OutputCheck there = CheckOutputTarget(path, error); there != OutputCheck::Writable) return there;
  const std::string target = ResolveOutputPath(path);
  const std::string folder = FolderOfPath(target);
  struct stat st {};
  if (stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = "the folder " + folder + " does not exist";
    return OutputCheck::FolderUnusable;
  }
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    const int e = errno;
    if (e == EROFS)
      *error = "the folder " + folder + " is read-only: its disk is mounted read-only";
    else if (e == EACCES || e == EPERM)
      *error = "the folder " + folder + " is read-only for you (permission denied)";
    else
      *error = "the folder " + folder + " cannot be written to (" + std::strerror(e) + ")";
    return OutputCheck::FolderUnusable;
  }
  return OutputCheck::Writable;
}

bool CheckOutputWritable(const std::string& path, std::string* error) {
  return CheckOutputPlace(path, error) == OutputCheck::Writable;
}

bool CheckPlannedWrites(const std::vector<PlannedWrite>& writes, const std::string& input, std::string* error) {
  for (size_t i = 0; i < writes.size(); ++i) {
    const size_t nameBytes = BaseOfPath(writes[i].path).size();
    if (nameBytes > NAME_MAX) {
      *error = writes[i].what + " would write a file whose name is " + std::to_string(nameBytes) +
               " bytes long: " + BaseOfPath(writes[i].path).substr(0, 40) + "...; the file system takes at most " +
               std::to_string(NAME_MAX) + " bytes";
      return false;
    }
    if (std::string refusal = OverInputRefusal(writes[i].what, writes[i].path, input); !refusal.empty()) {
      *error = refusal;
      return false;
    }
    if (const std::string why = writes[i].withPictures ? PagePicturesRefusal(writes[i].path) : "";
        !why.empty()) {
      *error = writes[i].what + "=" + writes[i].path + ": " + why + "; nothing was written";
      return false;
    }
    for (size_t j = 0; j < i; ++j)
      if (NamesOneFile(writes[i].path, writes[j].path)) {
        *error = writes[j].what + " and " + writes[i].what + " would both write " + writes[i].path +
                 "; give each its own name";
        return false;
      }
  }
  return true;
}

namespace {

void SayKeptFiles() {
  for (const std::string& words : TakeKeptFileNotes()) WriteMessageLine(("gyrelle: " + words).c_str());
}

}  // namespace

void PutBackFilesLeftAside(const std::vector<PlannedWrite>& writes) {
  for (const PlannedWrite& w : writes) ::PutBackFilesKeptAside(w.path);
  SayKeptFiles();
}

int RemoveStaleTemporaries(const std::string& path) {
  // A name of an earlier form (no machine or namespace in it, or no process
  // id at all) may as well be the user's: it stays, however old.
  const int removed = RemoveDeadWritersTemporaries(path);
  SayKeptFiles();
  return removed;
}

std::string DescribeWriteFailure(const std::string& folder, int errorNumber, const std::string& detail) {
  bool full = errorNumber == ENOSPC || errorNumber == EDQUOT;
  struct statvfs fs {};
  // A pseudo file system (/dev/pts, /proc) has no blocks at all: it is not full.
  if (!full && statvfs(folder.c_str(), &fs) == 0 && fs.f_blocks > 0)
    full = (unsigned long long)fs.f_bavail * fs.f_frsize < kNearlyFullBytes;
  if (full) return "the disk holding " + folder + " is full (" + detail + ")";
  return detail;
}

namespace {

bool StandardOutputOnFullDisk() {
  struct stat st {};
  struct statvfs fs {};
  return fstat(STDOUT_FILENO, &st) == 0 && S_ISREG(st.st_mode) && fstatvfs(STDOUT_FILENO, &fs) == 0 &&
         fs.f_blocks > 0 && (unsigned long long)fs.f_bavail * fs.f_frsize < kNearlyFullBytes;
}

// Why the first write to the standard output failed (0: none did). The
// stream drops what it could not write, so a later flush may answer with
// no reason at all, and a product large enough to fill the buffer would be
// told otherwise than a small one.
int g_firstStdoutError = 0;

}  // namespace

bool WriteStandardOutput(const std::string& text) {
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), stdout) == text.size()) return true;
  if (g_firstStdoutError == 0) g_firstStdoutError = errno;
  return false;
}

bool FlushStandardOutput(std::string* why) {
  errno = 0;
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
  const int e = errno != 0 ? errno : g_firstStdoutError;
  // An earlier write failed (its errno is long gone): what the descriptor
  // is now tells why.
  struct pollfd out {};
  out.fd = STDOUT_FILENO;
  out.events = POLLOUT;
  const int flags = fcntl(STDOUT_FILENO, F_GETFL);
  // The stand-in of a stream the run was started without takes no writes.
  const bool closed = e == EBADF || flags < 0 || (flags & O_ACCMODE) == O_RDONLY;
  if (e == EPIPE || (!closed && poll(&out, 1, 0) == 1 && (out.revents & POLLERR) != 0))
    *why = "its reader has gone (the pipe is closed)";
  else if (closed)
    *why = "it is closed";
  else if (e == ENOSPC || e == EDQUOT || (e == 0 && StandardOutputOnFullDisk()))
    *why = "its disk is full";
  else if (e != 0)
    *why = std::strerror(e);
  else
    *why = "a write to it failed";
  return false;
}

namespace {

// A writer's words name the file it was given, the hidden temporary beside
// the target, which the user never asked for and will not find: they name
// the target instead.
std::string NamingTheTarget(std::string words, const std::string& temp, const std::string& path) {
  const std::string tempName = BaseOfPath(temp), name = BaseOfPath(path);
  for (const auto& [from, to] : {std::pair<const std::string&, const std::string&>{temp, path}, {tempName, name}}) {
    if (from.empty()) continue;
    for (size_t at = 0; (at = words.find(from, at)) != std::string::npos; at += to.size()) words.replace(at, from.size(), to);
  }
  return words;
}

bool WriterOutOfMemory(int errorNumber, const std::string& error) {
  return errorNumber == ENOMEM || SaysOutOfMemory(error) || error.find("bad_alloc") != std::string::npos;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, const FileWriter& writer, std::string* error, bool* refused,
                         bool* outOfMemory) {
  bool outOfMemoryHere = false;
  if (!outOfMemory) outOfMemory = &outOfMemoryHere;
  *outOfMemory = false;
  // A stop during the write abandons it, whoever calls.
  InstallInterruptHandler();
  const std::string target = ResolveOutputPath(path);
  const std::string dir = FolderOfPath(target);
  bool refusedHere = false;
  if (!refused) refused = &refusedHere;
  *refused = false;
  // Checked before the work as well as at the end: a file that cannot be
  // put in place is not coded.
  if (CheckOutputTarget(path, error) != OutputCheck::Writable) {
    *refused = true;
    return false;
  }
  RemoveStaleTemporaries(path);
  // The coders do not ask whether to stop: a stop while they work ends the
  // run at once, the temporary removed.
  EndStopsAtOnce(true);
  std::string temp;
  int32_t slot = -1;
  int e = MakeTemporaryBeside(target, &temp, &slot);
  SayKeptFiles();
  if (e != 0) {
    EndStopsAtOnce(false);
    *error = e == ENAMETOOLONG ? "the file name is too long"
                               : DescribeWriteFailure(dir, e, "cannot create a file in " + dir + ": " + std::strerror(e));
    return false;
  }
  errno = 0;
  bool ok = false;
  try {
    ok = writer(temp, error);
    e = errno;
  } catch (const std::bad_alloc&) {
    // Nothing of the file is kept: it goes as any failed write's.
    e = ENOMEM;
    *error = "std::bad_alloc";
  }
  if (!ok) {
    DropTemporary(temp, slot);
    EndStopsAtOnce(false);
    *error = NamingTheTarget(*error, temp, path);
    *outOfMemory = WriterOutOfMemory(e, *error);
    if (!*outOfMemory) *error = DescribeWriteFailure(dir, e, *error);
    return false;
  }
  e = PutTemporaryInPlace(temp, path, slot);
  EndStopsAtOnce(false);
  *refused = e == kPlaceRefused;
  if (e == kPlaceRefused)
    *error = LastPlaceRefusal();
  else if (e == kPlaceStopped)
    *error = "cancelled";
  else if (e != 0)
    *error = DescribeWriteFailure(dir, e, std::strerror(e));
  return e == 0;
}

}  // namespace gyhost
