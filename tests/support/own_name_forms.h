// The names the program gives its own files beside a target (a temporary
// being written, an old file set aside), as tests write them by hand to
// play what a run left: a writer that is gone, a run elsewhere.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "platform/own_names.h"

// A process id that is certainly gone: a child that has been reaped.
inline std::string GonePid() {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  return std::to_string(gone);
}

// The name a run of ours gives an old file (kOld) or a temporary beside
// `stem`'s target, with `where` and `pid`.
inline std::string OursBeside(const std::string& stem, OwnKind kind, const std::string& where,
                              const std::string& pid, const std::string& tail = "a1b2c3d4") {
  return "." + stem + ".gyrelle-" + (kind == OwnKind::kOld ? "old-" : "partial-") + where + "-" + pid + "-" + tail;
}

// Another machine's or namespace's: this one's, one digit changed.
inline std::string OtherWhere() {
  std::string where = OwnWhere();
  where.back() = where.back() == '0' ? '1' : '0';
  return where;
}
