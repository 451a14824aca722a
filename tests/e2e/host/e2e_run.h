// Running the gyrelle binary and ImageMagick from end-to-end tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gyhost_e2e {

struct RunResult {
  int status = -1;  // exit status, or -1 when the process did not exit normally
  std::string out;
  std::string err;
};

// A fresh directory under /tmp, removed when the object goes.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }
  std::vector<std::string> Entries() const;
  // A home for the runs in this folder, beside it (so that what they keep
  // there is not among its entries), made when first asked for and removed
  // with the folder.
  std::string Home() const;

 private:
  std::string path_;
};

// Runs a shell command with SIGINT, SIGTERM and SIGHUP handled by default
// and not blocked, whatever the test was started with; the wait status.
int RunShell(const std::string& command);
// Runs a shell command (as RunShell) with stdout and stderr captured in `dir`.
RunResult RunCommand(const std::string& command, const ScratchDir& dir);

// The words that start a program with the stop signals handled by default:
// a shell starts a job it puts in the background (`&`) with SIGINT
// ignored, which a run keeps ignored.
constexpr const char* kDefaultStops = "env --default-signal=HUP,INT,TERM ";

// The words that start a command in folders of the test's own: the home of
// `dir` (where the run's cache folder is too) and the configuration folder
// `config` (dir/config unless a test names one). Nothing a run keeps reaches
// the user's folders, and nothing the user's runs cached reaches the test's.
// The stop signals are handled by default too (kDefaultStops), in the
// background as well.
std::string OwnFolders(const ScratchDir& dir, const std::string& config = "");

// gyrelle with the test plug-in (unless args name one) and --quiet, in
// folders of its own (OwnFolders).
RunResult RunGyrelle(const std::vector<std::string>& args, const ScratchDir& dir, const std::string& config = "");

// ImageMagick's `convert` with the given arguments; fails the test on error.
void Convert(const std::string& args, const ScratchDir& dir);

// The pixels of an image file as ImageMagick reads them, as unsigned samples
// of `depth` bits (8 or 16) in the channel order of `map` ("gray", "rgb", "rgba").
std::vector<uint32_t> Samples(const std::string& image, const std::string& map, int depth, const ScratchDir& dir);

inline bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

std::string Quote(const std::string& s);
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& contents);
bool Exists(const std::string& path);

}  // namespace gyhost_e2e
