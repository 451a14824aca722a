// Every test program keeps to folders of its own. Before any test runs, HOME
// and the XDG configuration, cache, data and state folders name fresh
// folders of the program's, removed when it ends: the plug-in's code that
// the suites run in process, and every program a test starts without a home
// of the run's own (gyrelle, the GL driver a real window loads, a browser),
// keep their settings, thumbnails and caches there, and read nothing that
// the user's own runs left. A test that needs a folder of its own still sets
// it. Linked into each test program by tests/CMakeLists.txt.
#include <errno.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

class OwnFolders {
 public:
  OwnFolders() {
    char pattern[] = "/tmp/gyrelle-tests-XXXXXX";
    if (!mkdtemp(pattern)) {
      // Better no run at all than one that writes into the user's folders.
      std::fprintf(stderr, "cannot make the tests' own folders in /tmp: %s\n", std::strerror(errno));
      _exit(1);
    }
    root_ = pattern;
    owner_ = getpid();
    const char* const vars[][2] = {{"HOME", "home"},
                                   {"XDG_CONFIG_HOME", "home/.config"},
                                   {"XDG_CACHE_HOME", "home/.cache"},
                                   {"XDG_DATA_HOME", "home/.local/share"},
                                   {"XDG_STATE_HOME", "home/.local/state"}};
    for (const auto& [name, sub] : vars) {
      const std::string path = root_ + "/" + sub;
      std::error_code ignored;
      std::filesystem::create_directories(path, ignored);
      setenv(name, path.c_str(), 1);
    }
  }
  ~OwnFolders() {
    // A forked child that ends through exit() leaves its parent's folders.
    if (root_.empty() || getpid() != owner_) return;
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  OwnFolders(const OwnFolders&) = delete;
  OwnFolders& operator=(const OwnFolders&) = delete;

 private:
  std::string root_;
  pid_t owner_ = 0;
};

const OwnFolders kOwnFolders;

}  // namespace
