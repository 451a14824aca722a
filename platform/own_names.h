// The names the program leaves beside a target, and how a later run tells
// them from everyone else's. A hidden name of the user's may begin as ours
// does (".o.png.old-2024-backup"), and a folder may be shared by runs on
// other machines or in other process-id namespaces, whose process ids mean
// nothing here; so a name of ours carries all that tells its writer apart:
//   ".NAME.gyrelle-partial-WHERE-PID-TAIL"  a file being written
//   ".NAME.gyrelle-old-WHERE-PID-TAIL"      an old file waiting aside
// WHERE is 12 lowercase hex digits that differ between machines and
// between process-id namespaces, PID the writer's id there (decimal, no
// leading zero) and TAIL 8 lowercase hex digits; nothing comes after.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum class OwnKind { kPartial, kOld };

struct OwnName {
  OwnKind kind = OwnKind::kPartial;
  std::string where;  // 12 hex digits
  long pid = 0;
  std::string tail;  // 8 hex digits
};

// This process's machine and namespace, as a name carries it: a hash of
// the machine's id, its host name and the inode of its process-id
// namespace. (GYRELLE_TEST_WHERE, 12 lowercase hex digits, stands in for
// it in tests that play a run elsewhere.)
std::string OwnWhere();
// Whether OwnWhere tells this process-id namespace from every other one of
// the machine: false where /proc does not show this process (none, an
// empty one), so that every namespace there carries the same digits.
// (GYRELLE_TEST_PROC, a folder, stands in for /proc in tests.)
bool OwnWhereCertain();

// The name (without its folder) of `kind` beside a target whose name
// carries `stem` (see TemporaryStem).
std::string OwnNameOf(const std::string& stem, const OwnName& name);

// True when `name` is a name of ours beside a target of `stem`, of exactly
// the form above; `out` then holds its parts.
bool ReadOwnName(const std::string& name, const std::string& stem, OwnName* out);

// Whose a name of ours is, as this run can tell.
enum class OwnWriter {
  kGone,       // written here, by a process that no longer is
  kRunning,    // written here, by a process that still is (or this one)
  kElsewhere,  // written on another machine or in another namespace
  kUnplaced,   // written here or in another namespace this run cannot tell
               // from its own, by a process that is not this one
};
OwnWriter WriterOf(const OwnName& name);
// Whether the process `pid` of this machine and namespace has ended (never
// this one).
bool WriterGone(long pid);

// FNV-1a over `n` bytes, going on from `h`: the hash a name's WHERE and a
// kept file's note are told by.
constexpr uint64_t kOwnHashStart = 0xcbf29ce484222325ull;
uint64_t OwnHash(const void* bytes, size_t n, uint64_t h = kOwnHashStart);

// An old file an earlier version of the program may have left aside: the
// exact names it made (".NAME.old-PID-TAIL" and ".NAME.partial-PID-TAIL-old",
// TAIL six lowercase hex digits), which carry no machine or namespace; the
// writer's id, or 0.
long EarlierAsideWriter(const std::string& name, const std::string& stem);
