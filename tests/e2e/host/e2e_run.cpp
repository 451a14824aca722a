/*
 * Helpers that run shell commands and gyrelle inside a private temporary folder and turn their
 * results into strings and sample vectors. ScratchDir owns a fresh folder under /tmp plus a
 * sibling "-home" folder and removes both when destroyed. RunShell spawns /bin/sh and waits for
 * it; RunCommand sends its output streams to files in the scratch folder and reads them back.
 * RunGyrelle and Convert build their command lines on RunCommand, and Samples uses Convert to dump
 * raw pixels.
 */
#include "e2e_run.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/support/default_stops.h"

namespace gyhost_e2e {

ScratchDir::ScratchDir() {
  char pattern[] = "/tmp/gyrelle-e2e-XXXXXX";
  const char* made = mkdtemp(pattern);
  EXPECT_NE(made, nullptr);
  // If mkdtemp fails the folder falls back to /tmp, which the destructor then declines to remove.
  path_ = made ? made : "/tmp";
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  if (path_ == "/tmp") return;
  std::filesystem::remove_all(path_, ignored);
  std::filesystem::remove_all(path_ + "-home", ignored);
}

// The folder is created on each call; an existing one is left as it is.
std::string ScratchDir::Home() const {
  const std::string home = path_ + "-home";
  std::error_code ignored;
  std::filesystem::create_directory(home, ignored);
  return home;
}

std::vector<std::string> ScratchDir::Entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_)) names.push_back(e.path().filename().string());
  return names;
}

// Wraps the text in single quotes and writes each embedded quote as '\'' so the shell rejoins it:
// it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary);
  out << contents;
}

bool Exists(const std::string& path) { return std::filesystem::exists(path); }

int RunShell(const std::string& command) {
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  posix_spawnattr_setflags(&attr, DefaultStopsFor(&attr));
  const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
  pid_t pid = 0;
  const int failed = posix_spawn(&pid, "/bin/sh", nullptr, &attr, const_cast<char* const*>(argv), environ);
  posix_spawnattr_destroy(&attr);
  if (failed != 0) return -1;
  int raw = 0;
  // A wait interrupted by a signal is retried; any other failure, like a failed spawn, gives -1.
  while (waitpid(pid, &raw, 0) < 0)
    if (errno != EINTR) return -1;
  return raw;
}

RunResult RunCommand(const std::string& command, const ScratchDir& dir) {
  const std::string out = dir / ".stdout", err = dir / ".stderr";
  const int raw = RunShell(command + " >" + Quote(out) + " 2>" + Quote(err));
  RunResult r;
  // A child killed by a signal, or one never started, reports -1 instead of an exit code.
  r.status = (raw != -1 && WIFEXITED(raw)) ? WEXITSTATUS(raw) : -1;
  r.out = ReadFile(out);
  r.err = ReadFile(err);
  std::filesystem::remove(out);
  std::filesystem::remove(err);
  return r;
}

// The XDG cache, data and state variables are unset, and HOME and XDG_CONFIG_HOME are pointed into
// the scratch area, or at the given config folder when one is passed.
std::string OwnFolders(const ScratchDir& dir, const std::string& config) {
  return std::string(kDefaultStops) + "-u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_STATE_HOME HOME=" +
         Quote(dir.Home()) +
         " XDG_CONFIG_HOME=" + Quote(config.empty() ? dir / "config" : config) + " ";
}

RunResult RunGyrelle(const std::vector<std::string>& args, const ScratchDir& dir, const std::string& config) {
  std::string command = OwnFolders(dir, config) + Quote(GYRELLE_EXE) + " --quiet";
  bool namesPlugin = false;
  for (const std::string& a : args) namesPlugin = namesPlugin || a == "--plugin";
  // The test negate plug-in is added unless the caller names a plug-in itself.
  if (!namesPlugin) command += " --plugin " + Quote(GYRELLE_NEGATE_PLUGIN);
  for (const std::string& a : args) command += " " + Quote(a);
  RunResult r = RunCommand(command, dir);
  // In a sanitizer build a report may come with any exit status.
  for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"}) {
    // Checked whatever the exit status, since a sanitizer report may come with a success code.
    EXPECT_EQ(r.err.find(report), std::string::npos) << command << "\n" << r.err;
  }
  return r;
}

void Convert(const std::string& args, const ScratchDir& dir) {
  const RunResult r = RunCommand("convert " + args, dir);
  ASSERT_EQ(r.status, 0) << "convert " << args << "\n" << r.err;
}

std::vector<uint32_t> Samples(const std::string& image, const std::string& map, int depth, const ScratchDir& dir) {
  const std::string raw = dir / ".raw";
  Convert(Quote(image) + " -depth " + std::to_string(depth) + " -endian MSB " + map + ":" + Quote(raw), dir);
  const std::string bytes = ReadFile(raw);
  std::filesystem::remove(raw);
  std::vector<uint32_t> samples;
  if (depth == 8) {
    for (unsigned char c : bytes) samples.push_back(c);
  } else {
    // Samples are read as big-endian pairs, so bytes 0x01 0x02 give 258; an odd last byte is
    // dropped.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {  // -endian MSB above
      samples.push_back(uint32_t(uint8_t(bytes[i])) << 8 | uint8_t(bytes[i + 1]));
    }
  }
  return samples;
}

}  // namespace gyhost_e2e
