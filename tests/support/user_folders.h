// Stand-ins for the user's own folders while a test runs: HOME (holding a
// file of the user's) and the XDG configuration, cache, data and state
// folders point at fresh folders of their own, so that a test can tell
// whether a run it starts reaches any of them. Everything is put back and
// removed afterwards.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

class StandInUserFolders {
 public:
  StandInUserFolders() {
    char pattern[] = "/tmp/gyrelle-user-XXXXXX";
    if (const char* made = mkdtemp(pattern)) root_ = made;
    if (root_.empty()) return;
    for (const auto& [name, sub] : kFolders) {
      std::error_code ignored;
      std::filesystem::create_directories(root_ + "/" + sub, ignored);
      if (const char* old = std::getenv(name)) saved_.emplace_back(name, old);
      else unset_.push_back(name);
      setenv(name, (root_ + "/" + sub).c_str(), 1);
    }
    std::ofstream(root_ + "/home/notes.txt") << "the user's own\n";
    before_ = Snapshot();
  }
  ~StandInUserFolders() {
    for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
    for (const std::string& name : unset_) unsetenv(name.c_str());
    std::error_code ignored;
    if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
  }
  StandInUserFolders(const StandInUserFolders&) = delete;
  StandInUserFolders& operator=(const StandInUserFolders&) = delete;

  bool Made() const { return !root_.empty(); }
  // What runs put, changed or took away there since the start, a line each
  // (a folder's time changes too when something was made and removed in it);
  // empty while they are as they were.
  std::string Changes() const {
    const std::vector<std::string> after = Snapshot();
    std::string changes;
    for (const std::string& line : after)
      if (!std::binary_search(before_.begin(), before_.end(), line)) changes += "now:    " + line + "\n";
    for (const std::string& line : before_)
      if (!std::binary_search(after.begin(), after.end(), line)) changes += "before: " + line + "\n";
    return changes;
  }

 private:
  static constexpr std::pair<const char*, const char*> kFolders[] = {{"HOME", "home"},
                                                                     {"XDG_CONFIG_HOME", "config"},
                                                                     {"XDG_CACHE_HOME", "cache"},
                                                                     {"XDG_DATA_HOME", "data"},
                                                                     {"XDG_STATE_HOME", "state"}};

  // Every path below the root with its size and time, sorted.
  std::vector<std::string> Snapshot() const {
    std::vector<std::string> lines;
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      const std::filesystem::path& p = it->path();
      const bool folder = it->is_directory(ignored);
      const auto size = folder ? 0 : it->file_size(ignored);
      const auto time = std::filesystem::last_write_time(p, ignored).time_since_epoch().count();
      lines.push_back(p.string().substr(root_.size() + 1) + (folder ? "/" : "") + " " + std::to_string(size) + " " +
                      std::to_string(time));
    }
    std::sort(lines.begin(), lines.end());
    return lines;
  }

  std::string root_;
  std::vector<std::string> before_;
  std::vector<std::pair<std::string, std::string>> saved_;
  std::vector<std::string> unset_;
};
