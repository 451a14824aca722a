// What a run is started with, it keeps: a standard stream closed by whoever
// started it (`2>&-`, a service manager) never becomes the number of a file
// the run writes, so every file is the one a run with its streams open
// writes; a stop signal ignored from the start (nohup, a shell's background
// job) stays ignored, and one that is not still stops the run.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "plugin_fixture.h"
#include "tests/support/default_stops.h"

namespace gyhost_e2e {
namespace {

struct Start {
  std::vector<std::string> argv;  // the program first, looked for on PATH
  std::string folder;             // where it runs
  int closed = -1;                // a standard descriptor it starts without
  std::vector<int> ignored;       // stop signals it starts with ignored
  std::vector<std::string> env;   // NAME=VALUE added
};

// Starts a program as described, its stdin /dev/null and its stdout and
// stderr into out.txt and err.txt beside its folder (so that they are not
// among the files it writes there), every stop signal handled by default
// and unblocked but those `ignored`, and no display.
pid_t Spawn(const Start& s) {
  std::vector<char*> argv;
  for (const std::string& a : s.argv) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const std::string out = s.folder + ".out.txt", err = s.folder + ".err.txt";
  const pid_t pid = fork();
  if (pid != 0) return pid;
  DefaultStopsHere();
  for (int sig : s.ignored) signal(sig, SIG_IGN);
  const int in = open("/dev/null", O_RDONLY);
  const int outFd = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const int errFd = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || outFd < 0 || errFd < 0 || dup2(in, 0) < 0 || dup2(outFd, 1) < 0 || dup2(errFd, 2) < 0) _exit(126);
  close(in);
  close(outFd);
  close(errFd);
  if (s.closed >= 0) close(s.closed);
  if (chdir(s.folder.c_str()) != 0) _exit(126);
  for (const std::string& e : s.env) putenv(const_cast<char*>(e.c_str()));
  unsetenv("DISPLAY");
  execvp(argv[0], argv.data());
  _exit(127);
}

int Wait(pid_t pid) {
  int raw = 0;
  if (pid <= 0 || waitpid(pid, &raw, 0) != pid) return -1;
  return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
}

// Every file under `folder` by its path there, its bytes with a model's
// date line left out (the one line a run writes differently every second).
std::map<std::string, std::string> Files(const std::string& folder) {
  static const std::regex dated(".* on [0-9]+ [A-Za-z]+ [0-9]+ at [0-9:]+\r?\n");
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    const std::string name = e.path().lexically_relative(folder).string();
    std::string bytes = ReadFile(e.path().string());
    const std::string tail = name.size() > 4 ? name.substr(name.size() - 4) : "";
    if (tail == ".ldr" || tail == ".obj")
      bytes = std::regex_replace(bytes, dated, "", std::regex_constants::format_first_only);
    files[name] = bytes;
  }
  return files;
}

class Given : public PluginOnPlasma {
 protected:
  // A fresh folder holding the input, for one run.
  std::string Folder(const std::string& name) {
    const std::string folder = dir_ / name;
    std::filesystem::remove_all(folder);
    std::filesystem::remove_all(folder + ".config");
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(in_, folder + "/plasma.png");
    WriteFile(folder + "/steps.txt", "window xparams\nclick 2\n");
    return folder;
  }
  std::vector<std::string> Gyrelle(const std::string& args) {
    std::vector<std::string> argv = {GYRELLE_EXE, "--plugin", GYRELLE_PLUGIN};
    std::istringstream words(args);
    for (std::string w; words >> w;) argv.push_back(w);
    return argv;
  }
  // A configuration folder of the run's own: what a dialog accepted in one
  // run is not where the next starts.
  std::vector<std::string> Env(const std::string& folder) {
    return {"HOME=" + dir_.Home(), "XDG_CONFIG_HOME=" + folder + ".config"};
  }
};

TEST_F(Given, AClosedStandardStreamChangesNoFileTheRunWrites) {
  const struct {
    const char* what;
    const char* args;       // aloud, so that every phase says its progress
    bool toStdout = false;  // a product for the standard output, which fails without it (exit 4)
  } runs[] = {
      {"a PNG result, a record and --save files of seven kinds",
       "--threads 2 --set Foky=Fo07 --record r.txt --save settings=s.q2q "
       "--save psd=doc.psd,size=custom,width=64,height=32 --save faces=f.psd,size=64 --save polymap=m.psd,size=64 "
       "--save cubemap=c.psd,face=32 --save ldraw=b.ldr,layers=3,plan=p.psd --save obj=m.obj,size=64 plasma.png "
       "o.png"},
      {"a JPEG result", "--set Foky=Fo45 plasma.png o.jpg"},
      {"a batch", "--set Foky=Fo45 -o b plasma.png"},
      {"a dialog script's export", "--dialog-script steps.txt --save psd=d.psd plasma.png o.png"},
      {"a record to the standard output", "--set Foky=Fo45 --record /dev/stdout plasma.png o.png", true},
  };
  for (const auto& run : runs) {
    const std::string open = Folder("open");
    ASSERT_EQ(Wait(Spawn({Gyrelle(run.args), open, -1, {}, Env(open)})), 0) << run.what << ReadFile(open + ".err.txt");
    const std::map<std::string, std::string> written = Files(open);
    for (const int closed : {0, 1, 2}) {
      SCOPED_TRACE(std::string(run.what) + ", descriptor " + std::to_string(closed) + " closed");
      const std::string folder = Folder("closed");
      EXPECT_EQ(Wait(Spawn({Gyrelle(run.args), folder, closed, {}, Env(folder)})), closed == 1 && run.toStdout ? 4 : 0)
          << ReadFile(folder + ".err.txt");
      const std::map<std::string, std::string> got = Files(folder);
      ASSERT_EQ(got.size(), written.size());
      for (const auto& [name, bytes] : written) {
        const auto it = got.find(name);
        ASSERT_NE(it, got.end()) << name << " was not written";
        EXPECT_TRUE(it->second == bytes) << name << " differs from the run with its streams open; it begins "
                                         << it->second.substr(0, 40);
      }
    }
  }
}

// A stop that lands midway (while the finished result waits, held by the
// writers' test hook, to be put in place): ignored from the start (nohup,
// `trap '' INT`, a background job) it is no stop, and the run ends as one
// without it; any other still stops the run, which writes nothing.
TEST_F(Given, AStopIgnoredFromTheStartStaysIgnored) {
  const std::vector<std::string> nohup = {"nohup"};
  const std::vector<std::string> trapInt = {"/bin/sh", "-c", "trap '' INT; exec \"$@\"", "sh"};
  const struct {
    const char* what;
    std::vector<std::string> wrapper;  // before the gyrelle command
    std::vector<int> ignored;          // as the test starts it
    const char* args;
    int sent;
    int status;
  } cases[] = {
      {"nohup, SIGHUP", nohup, {}, "plasma.png o.png", SIGHUP, 0},
      {"trap '' INT, SIGINT", trapInt, {}, "plasma.png o.png", SIGINT, 0},
      {"SIGHUP ignored, a dialog script", {}, {SIGHUP}, "--dialog-script steps.txt plasma.png o.png", SIGHUP, 0},
      {"SIGINT and SIGTERM ignored, a batch", {}, {SIGINT, SIGTERM}, "-o b plasma.png", SIGTERM, 0},
      {"nohup, SIGINT", nohup, {}, "plasma.png o.png", SIGINT, 130},
      {"trap '' INT, SIGTERM", trapInt, {}, "plasma.png o.png", SIGTERM, 143},
      {"nothing ignored, SIGHUP", {}, {}, "plasma.png o.png", SIGHUP, 129},
      {"nothing ignored, SIGINT", {}, {}, "--dialog-script steps.txt plasma.png o.png", SIGINT, 130},
  };
  const std::string reference = Folder("reference");
  ASSERT_EQ(Wait(Spawn({Gyrelle("-q plasma.png o.png"), reference, -1, {}, Env(reference)})), 0);
  const std::string written = ReadFile(reference + "/o.png");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Folder("run");
    std::vector<std::string> argv = c.wrapper;
    for (const std::string& a : Gyrelle(std::string("-q ") + c.args)) argv.push_back(a);
    std::vector<std::string> env = Env(folder);
    env.push_back("GYRELLE_TEST_HOLD_BEFORE_PLACE=0.5");
    const pid_t pid = Spawn({argv, folder, -1, c.ignored, env});
    // Sent once the result's temporary is there.
    bool seen = false;
    for (int i = 0; i < 3000 && !seen; ++i) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        seen = seen || Contains(e.path().filename().string(), ".gyrelle-");
      if (!seen) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seen) << "the run wrote no temporary";
    kill(pid, c.sent);
    EXPECT_EQ(Wait(pid), c.status) << ReadFile(folder + ".err.txt");
    const std::string result = folder + (Contains(c.args, "-o b") ? "/b/plasma.png" : "/o.png");
    if (c.status == 0) {
      EXPECT_TRUE(ReadFile(result) == written) << "the result is not the one a run without the signal writes";
    } else {
      EXPECT_TRUE(Contains(ReadFile(folder + ".err.txt"), "cancelled")) << ReadFile(folder + ".err.txt");
      EXPECT_FALSE(Exists(result));
    }
  }
}

}  // namespace
}  // namespace gyhost_e2e
