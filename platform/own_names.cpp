#include "platform/own_names.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

constexpr char kOwnMarker[] = ".gyrelle-";
constexpr size_t kWhereDigits = 12;
constexpr size_t kTailDigits = 8;
constexpr size_t kEarlierTailDigits = 6;
constexpr size_t kMostPidDigits = 10;

// The first line of a small file, or empty.
std::string FirstLine(const char* path) {
  std::FILE* f = std::fopen(path, "re");
  if (!f) return "";
  char line[256] = "";
  const bool got = std::fgets(line, sizeof line, f) != nullptr;
  std::fclose(f);
  if (!got) return "";
  line[std::strcspn(line, "\n")] = '\0';
  return line;
}

// Where the process-id namespace is read from: /proc, or a folder a test
// stands in for it (GYRELLE_TEST_PROC).
std::string ProcRoot() {
  const char* test = std::getenv("GYRELLE_TEST_PROC");
  return test && test[0] == '/' ? test : "/proc";
}

struct Where {
  std::string digits;
  bool certain = false;
};

// The machine's id tells two machines sharing a folder apart; the host name
// too where an image shares one id between machines; the namespace's inode
// tells containers on one machine apart. A namespace that has ended may
// give its inode to a new one, but then every process of the old one is
// gone, and its names may be taken back as any gone writer's are. Without
// a /proc that shows this process (none mounted, an empty one, another
// namespace's), every namespace of the machine gives the same digits, so
// they do not tell this one for sure.
Where ComputeWhere() {
  std::string machine = FirstLine("/etc/machine-id");
  if (machine.empty()) machine = FirstLine("/var/lib/dbus/machine-id");
  char host[256] = "";
  ::gethostname(host, sizeof host - 1);
  struct stat ns {};
  const bool certain = ::stat((ProcRoot() + "/self/ns/pid").c_str(), &ns) == 0 && ns.st_ino != 0;
  if (!certain) ns = {};
  uint64_t h = OwnHash(machine.data(), machine.size() + 1);
  h = OwnHash(host, std::strlen(host) + 1, h);
  const uint64_t ids[2] = {uint64_t(ns.st_dev), uint64_t(ns.st_ino)};
  h = OwnHash(ids, sizeof ids, h);
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return {std::string(hex, kWhereDigits), certain};
}

const Where& ThisWhere() {
  static std::once_flag once;
  static Where where;
  // A test that stands a folder in for /proc may change it between cases.
  if (std::getenv("GYRELLE_TEST_PROC")) {
    static thread_local Where tested;
    tested = ComputeWhere();
    return tested;
  }
  std::call_once(once, [] { where = ComputeWhere(); });
  return where;
}

bool LowerHex(const std::string& s, size_t at, size_t n) {
  if (s.size() < at + n) return false;
  for (size_t i = at; i < at + n; ++i)
    if (!((s[i] >= '0' && s[i] <= '9') || (s[i] >= 'a' && s[i] <= 'f'))) return false;
  return true;
}

// A process id at `*at` (no leading zero, at most ten digits) followed by
// '-'; `*at` then points past the '-'. 0 when there is none.
long PidAt(const std::string& s, size_t* at) {
  size_t i = *at;
  long pid = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9' && i - *at < kMostPidDigits) pid = pid * 10 + (s[i++] - '0');
  if (i == *at || s[*at] == '0' || i >= s.size() || s[i] != '-' || pid <= 0 || pid > 0x7fffffffL) return 0;
  *at = i + 1;
  return pid;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

}  // namespace

std::string OwnWhere() {
  if (const char* test = std::getenv("GYRELLE_TEST_WHERE"); test && std::strlen(test) == kWhereDigits &&
                                                             LowerHex(test, 0, kWhereDigits))
    return test;
  return ThisWhere().digits;
}

bool OwnWhereCertain() { return ThisWhere().certain; }

std::string OwnNameOf(const std::string& stem, const OwnName& name) {
  return "." + stem + kOwnMarker + (name.kind == OwnKind::kOld ? "old-" : "partial-") + name.where + "-" +
         std::to_string(name.pid) + "-" + name.tail;
}

bool ReadOwnName(const std::string& name, const std::string& stem, OwnName* out) {
  const std::string head = "." + stem + kOwnMarker;
  if (!StartsWith(name, head)) return false;
  size_t at = head.size();
  OwnName own;
  if (name.compare(at, 8, "partial-") == 0) {
    own.kind = OwnKind::kPartial;
    at += 8;
  } else if (name.compare(at, 4, "old-") == 0) {
    own.kind = OwnKind::kOld;
    at += 4;
  } else {
    return false;
  }
  if (!LowerHex(name, at, kWhereDigits) || name.size() <= at + kWhereDigits || name[at + kWhereDigits] != '-')
    return false;
  own.where = name.substr(at, kWhereDigits);
  at += kWhereDigits + 1;
  if ((own.pid = PidAt(name, &at)) == 0) return false;
  if (name.size() != at + kTailDigits || !LowerHex(name, at, kTailDigits)) return false;
  own.tail = name.substr(at);
  *out = own;
  return true;
}

uint64_t OwnHash(const void* bytes, size_t n, uint64_t h) {
  const uint8_t* p = static_cast<const uint8_t*>(bytes);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

bool WriterGone(long pid) {
  return pid > 0 && pid != long(::getpid()) && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

OwnWriter WriterOf(const OwnName& name) {
  if (name.where != OwnWhere()) return OwnWriter::kElsewhere;
  // This run's own, or another namespace's process of the same number:
  // either way one that may still be writing.
  if (name.pid == long(::getpid())) return OwnWriter::kRunning;
  // A process id of another namespace may be gone from this one while its
  // run goes on there.
  if (!OwnWhereCertain()) return OwnWriter::kUnplaced;
  return WriterGone(name.pid) ? OwnWriter::kGone : OwnWriter::kRunning;
}

long EarlierAsideWriter(const std::string& name, const std::string& stem) {
  // ".STEM.old-PID-TAIL", or ".STEM.partial-PID-TAIL-old".
  for (const bool oldFirst : {true, false}) {
    const std::string head = "." + stem + (oldFirst ? ".old-" : ".partial-");
    if (!StartsWith(name, head)) continue;
    size_t at = head.size();
    const long pid = PidAt(name, &at);
    const size_t end = at + kEarlierTailDigits + (oldFirst ? 0 : 4);
    if (pid == 0 || name.size() != end || !LowerHex(name, at, kEarlierTailDigits)) continue;
    if (!oldFirst && name.compare(at + kEarlierTailDigits, 4, "-old") != 0) continue;
    return pid;
  }
  return 0;
}
