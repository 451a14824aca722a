#include "platform/ui/png_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/file_replace.h"
#include "platform/png_bytes.h"

namespace {

// The file a write to `path` replaces: the target of its links.
std::string Resolved(const char* path) {
  char* real = ::realpath(path, nullptr);
  if (real) {
    std::string out = real;
    std::free(real);
    return out;
  }
  // Not there yet (or a dangling link): the name itself, in its folder.
  char link[PATH_MAX];
  const ssize_t n = ::readlink(path, link, sizeof link - 1);
  if (n <= 0) return path;
  link[n] = 0;
  if (link[0] == '/') return link;
  std::string folder = path;
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string(link) : folder.substr(0, slash + 1) + link;
}

// Why `target` may not be written, or empty.
std::string Refusal(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0) return errno == ENOENT ? "" : target + " cannot be examined";
  if (S_ISDIR(st.st_mode)) return target + " is a folder";
  if (!S_ISREG(st.st_mode)) return target + " is a device, a pipe or a socket, not a file; it is never written into";
  // Root may write anything: a file with no write bit at all is protected all the same.
  if (::access(target.c_str(), W_OK) != 0 || (st.st_mode & 0222) == 0)
    return target + " is write-protected; it is never replaced";
  return "";
}

mode_t ModeFor(const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 07777;
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

bool WriteAll(int fd, const uint8_t* p, size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= size_t(w);
  }
  return true;
}

bool Fail(std::string* why, const std::string& text) {
  if (why) *why = text;
  return false;
}

}  // namespace

bool UiWritePNG(const char* path, const uint8_t* pixels, int32_t width, int32_t height, int32_t rowBytes,
                int32_t channels, std::string* why) {
  if (!path || !*path) return Fail(why, "no file name");
  const std::vector<uint8_t> file = EncodePNG(pixels, width, height, rowBytes, channels);
  if (file.empty()) return Fail(why, "the picture is empty");
  const std::string target = Resolved(path);
  if (std::string refused = Refusal(target); !refused.empty()) return Fail(why, refused);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp = folder + "/." + name.substr(0, 64) + ".gyrelle-" + std::to_string(::getpid()) + "-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(why, "cannot write in " + folder + ": " + std::strerror(errno));
  const bool whole = WriteAll(fd, file.data(), file.size()) && ::fchmod(fd, ModeFor(target)) == 0 && ::fsync(fd) == 0;
  const int err = errno;
  if (::close(fd) != 0 || !whole) {
    ::unlink(temp.c_str());
    return Fail(why, "cannot write " + target + ": " + std::strerror(whole ? errno : err));
  }
  FSRef from{}, to{};
  std::snprintf(from.path, sizeof from.path, "%s", temp.c_str());
  std::snprintf(to.path, sizeof to.path, "%s", target.c_str());
  if (FSReplaceObject(&from, &to) != kFileOK) {
    ::unlink(temp.c_str());
    return Fail(why, "cannot put " + target + " in place");
  }
  return true;
}
