#include "host/readable_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gyhost {

std::string UnreadableReason(const std::string& path) {
  if (path.empty()) return "no file is named";
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return "there is no such file";
    return std::strerror(errno);
  }
  if (S_ISDIR(st.st_mode)) return "it is a folder";
  // Opening a pipe to look would wait for its writer: the permission says
  // enough, and the read itself tells the rest.
  if (access(path.c_str(), R_OK) != 0) return errno == EACCES ? "permission denied" : std::strerror(errno);
  return "";
}

}  // namespace gyhost
