#include "export/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "frame/base/file_layer.h"
#include "frame/base/result_codes.h"
#include "platform/config.h"
#include "platform/file_replace.h"
#include "platform/temp_registry.h"
#include "platform/ui/services.h"

namespace {

std::atomic<int32_t> gFailingCommits{0};

// The files held until the saves of a set are all made (the exports run on
// the dialog's thread, one after the other).
bool gHolding = false;
std::vector<SafeOutput> gHeld;

// A failure of the file system (not a cancel or a refused layout) is told
// to the host, which reports it as a file that could not be written; a
// target the rule refuses is told as such, whenever it was found.
int32_t Told(int32_t e) {
  if (e == kTargetRefused && !LastPlaceRefusalWasAFolderMoved()) {
    PlatformNoteWriteRefusal();
    return e;
  }
  switch (e) {
    case kDiskFull:
    case kIOError:
    case kBadName:
    case kFileNotFound:
    case kTooManyOpenFiles:
    case kPermission:
    case kWritePermission:
    case kFolderNotFound:
    case kTargetRefused:
      PlatformNoteWriteFailure();
      break;
    default:
      break;
  }
  return e;
}

int32_t CodeOfErrno(int e) {
  switch (e) {
    case ENOSPC:
    case EDQUOT: return kDiskFull;
    case EACCES:
    case EPERM:
    case EROFS: return kPermission;
    case ENOENT:
    case ENOTDIR: return kFolderNotFound;
    case ENAMETOOLONG: return kBadName;
    case EMFILE: return kTooManyOpenFiles;
    default: return kIOError;
  }
}

// The temporary sits beside the target so that the rename never crosses a
// file system; its name starts with a dot so that no listing shows it, holds
// the writer's process id so that the next run can tell a killed writer's
// leftover, and is made unique on creation so that two writers beside one
// target never share it.
int32_t MakeTempSibling(const FSRef* target, FSRef* temp, int32_t* slot, int folder) {
  // An old file an earlier run left aside here is put back or kept first,
  // and told as a note: this save goes on.
  SetKeptFileNoteHook(&PlatformNote);
  std::string path;
  if (const int e = MakeTemporaryBeside(target->path, &path, slot, false, folder)) return CodeOfErrno(e);
  if (path.size() >= sizeof temp->path) {
    DropTemporary(path, *slot);
    *slot = -1;
    return kBadName;
  }
  std::snprintf(temp->path, sizeof temp->path, "%s", path.c_str());
  return 0;
}

// What putting a temporary in place answered, as the file layer says it.
int32_t CodeOfPlacing(int e) {
  if (e == kPlaceRefused) return kTargetRefused;
  if (e == kPlaceStopped) return kUserCancelled;
  return e == 0 ? 0 : CodeOfErrno(e);
}

int32_t WriteAll(int16_t fork, const uint8_t* p, size_t n) {
  constexpr size_t kChunk = size_t(1) << 30;
  while (n > 0) {
    const uint32_t ask = uint32_t(n < kChunk ? n : kChunk);
    uint32_t wrote = 0;
    if (const int16_t e = FSWriteFork(fork, ask, p, &wrote)) return e;
    if (wrote == 0) return kIOError;
    p += wrote;
    n -= wrote;
  }
  return 0;
}

}  // namespace

int32_t SafeOutputOpen(SafeOutput* out, const FSRef* target, int32_t kind, int folder) {
  if (!out || !target) return kBadParameter;
  // What the disk does not take while a document streams into the file is
  // told to the host as a failed write, as a failed commit is.
  FSSetWriteFailureHook(&PlatformNoteWriteFailure);
  const FSRef chosen = *target;  // may be out's own target
  std::memset(out, 0, sizeof *out);
  out->target = chosen;
  out->slot = -1;
  if (const int32_t e = MakeTempSibling(&out->target, &out->temp, &out->slot, folder)) return Told(e);
  out->made = 1;
  int16_t fork = 0;
  const int32_t e = OpenAFileRef(&out->temp, &fork, 1, kind);
  if (e != 0) {
    SafeOutputAbandon(out);
    return Told(e);
  }
  out->fork = fork;
  return 0;
}

int32_t SafeOutputClose(SafeOutput* out) {
  if (!out || out->fork == 0) return kBadParameter;
  const int32_t t = TruncateFile(out->fork);
  const int32_t c = ZorCloseFile(out->fork);
  out->fork = 0;
  if (t != 0) return t;
  return c;
}

int32_t SafeOutputCommit(SafeOutput* out) {
  if (!out || !out->made || out->fork != 0) return kBadParameter;
  if (gHolding) {
    gHeld.push_back(*out);
    out->made = 0;
    out->slot = -1;
    return 0;
  }
  // Flushed, the target checked again by the rule, and renamed; on
  // failure the temporary is gone already.
  const int32_t e = Told(CodeOfPlacing(PutTemporaryInPlace(out->temp.path, out->target.path, out->slot)));
  out->made = 0;
  out->slot = -1;
  if (e == 0) PlatformNoteFileWritten(out->target.path);
  return e;
}

namespace {

// The set put in place by the platform's one routine for sets; `failed` the
// index in `outs` of the file that failed.
int32_t CommitSet(SafeOutput* outs, int32_t count, int32_t e, int32_t* failed) {
  *failed = -1;
  std::vector<SetMember> members;
  std::vector<int32_t> place;
  for (int32_t k = 0; k < count && e == 0; ++k) {
    if (!outs[k].made) continue;
    members.push_back(SetMember{outs[k].temp.path, outs[k].target.path, outs[k].slot});
    place.push_back(k);
  }
  if (e == 0 && !members.empty()) {
    int32_t at = -1;
    // An old file another program's thing took the place of is kept, and
    // said whatever else the run says or leaves unsaid.
    SetKeptFileNoteHook([](const char* words) { UiSay(words); });
    e = Told(CodeOfPlacing(PutTemporariesInPlace(members.data(), int32_t(members.size()), &at)));
    if (at >= 0) *failed = place[size_t(at)];
    for (const int32_t k : place) {
      outs[k].made = 0;
      outs[k].slot = -1;
    }
    // Named only now: a file put in place and then put back was not written.
    if (e == 0)
      for (const int32_t k : place) PlatformNoteFileWritten(outs[k].target.path);
  }
  for (int32_t k = 0; k < count; ++k) SafeOutputAbandon(&outs[k]);  // nothing left once committed
  return e;
}

}  // namespace

int32_t SafeOutputCommitAll(SafeOutput* outs, int32_t count, int32_t e) {
  if (gHolding && e == 0) {
    for (int32_t k = 0; k < count; ++k)
      if (outs[k].made && outs[k].fork == 0) e = SafeOutputCommit(&outs[k]);
  }
  int32_t failed = -1;
  return CommitSet(outs, count, e, &failed);
}

void SafeOutputHoldCommits(bool hold) { gHolding = hold; }

int32_t SafeOutputPlaceHeld(int32_t e, FSRef* failed) {
  std::vector<SafeOutput> held;
  held.swap(gHeld);
  int32_t at = -1;
  e = CommitSet(held.data(), int32_t(held.size()), e, &at);
  if (failed && at >= 0) *failed = held[size_t(at)].target;
  return e;
}

void SafeOutputAbandon(SafeOutput* out) {
  if (!out) return;
  if (out->fork != 0) ZorCloseFile(out->fork);
  out->fork = 0;
  if (out->made) DropTemporary(out->temp.path, out->slot);
  out->made = 0;
  out->slot = -1;
}

void FailNextExportCommits(int32_t count) { gFailingCommits = count; }

int32_t StageExportFile(SafeOutput* out, const FSRef* file, const void* bytes, size_t length, int32_t kind,
                        int folder) {
  if (!out || !file || !file->path[0] || (!bytes && length)) return kBadParameter;
  if (const int32_t e = SafeOutputOpen(out, file, kind, folder)) return e;
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  int32_t e = 0;
  if (gFailingCommits.load() > 0) {
    --gFailingCommits;
    WriteAll(out->fork, p, length / 2);
    e = kDiskFull;
  } else {
    e = WriteAll(out->fork, p, length);
  }
  const int32_t c = SafeOutputClose(out);
  if (e == 0) e = c;
  if (e != 0) SafeOutputAbandon(out);
  return Told(e);
}

int32_t SafeOutputFinish(SafeOutput* out, int32_t kind, int32_t writeResult) {
  if (!out) return kBadParameter;
  int32_t e = writeResult;
  if (out->fork != 0) {
    const int32_t c = SafeOutputClose(out);
    if (e == 0) e = c;
  }
  if (e == 0) e = SafeOutputCommit(out);
  if (e != 0) {
    SafeOutputAbandon(out);
    return Told(e);
  }
  // A held file carries them from its opening; the file at the target now
  // is still the old one.
  if (gHolding) return 0;
  // The type and creator belong to the file now in place.
  FourCC type = 0, creator = 0;
  if (FinderTypeCreatorForKind(kind, &type, &creator)) MacApplyTypeCreator_ref(&out->target, type, creator);
  return 0;
}

int32_t CommitExportFile(const FSRef* file, const void* bytes, size_t length, int32_t kind) {
  SafeOutput out{};
  const int32_t e = StageExportFile(&out, file, bytes, length, kind);
  return SafeOutputFinish(&out, kind, e);
}

int32_t SiblingWithTag(const FSRef* file, const char* tag, FSRef* out) {
  if (!file || !tag || !out) return kBadParameter;
  char name[kFSRefPathBytes], extension[kFSRefPathBytes] = "", sibling[kFSRefPathBytes];
  FSRef parent;
  if (const int16_t e = FSGetName(file, name, sizeof name)) return e;
  if (const int16_t e = FSGetParentRef(file, &parent)) return e;
  if (char* dot = std::strrchr(name, '.'); dot && dot != name) {
    std::snprintf(extension, sizeof extension, "%s", dot);
    *dot = '\0';
  }
  const int n = std::snprintf(sibling, sizeof sibling, "%s%s%s", name, tag, extension);
  if (n < 0 || n >= 255) return kBadName;
  return FSMakeRefForName(&parent, sibling, out);
}

int32_t SiblingWithExtension(const FSRef* file, const char* extension, FSRef* out) {
  if (!file || !extension || !out) return kBadParameter;
  char path[kFSRefPathBytes];
  std::snprintf(path, sizeof path, "%s", file->path);
  char* slash = std::strrchr(path, '/');
  char* dot = std::strrchr(slash ? slash + 1 : path, '.');
  if (dot) *dot = 0;
  const int n = std::snprintf(out->path, sizeof out->path, "%s%s", path, extension);
  return (n < 0 || size_t(n) >= sizeof out->path) ? kBadName : 0;
}
