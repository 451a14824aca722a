// A desktop of its own for a test: a virtual X server on a display number
// it picks itself (no two tests collide), a window manager when asked, and
// the X tools to press keys, move windows and read the screen, each bounded
// in time so that no test waits for ever. Every time limit here is in
// seconds of an idle machine, stretched by a sanitized build's pace and by
// the load or share of a core measured as it is taken. Whatever a test
// starts here (the server, the window manager, each Child) ends with the
// test however the test ends, a SIGKILL included.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

struct DeskWindow {
  int64_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // the content, inside any frame
};

class Desk {
 public:
  ~Desk();
  // False, with the reason, when the server (or the window manager) is
  // missing here or does not start.
  bool Start(int width, int height, bool windowManager, std::string* why);
  const std::string& display() const { return display_; }

  // A shell command with DISPLAY set, cut off after `seconds`; its output.
  std::string Run(const std::string& command, double seconds = 10, int* status = nullptr) const;
  // The first visible window whose name is exactly `name`, waited for.
  bool FindWindow(const std::string& name, DeskWindow* out, double seconds = 10) const;
  bool Geometry(DeskWindow* window) const;
  // The screen as RGB bytes, row after row.
  bool Screenshot(std::vector<uint8_t>* rgb, const std::string& keepAsPng = "") const;
  int width() const { return width_; }
  // The virtual X server, for a test that stops or ends it itself.
  pid_t server() const { return server_; }
  pid_t manager() const { return manager_; }
  int height() const { return height_; }

 private:
  pid_t server_ = 0, manager_ = 0;
  std::string display_;
  int width_ = 0, height_ = 0;
};

// A program that runs beside the test: its stderr in a file, ended by
// Stop() (or when it goes out of scope).
class Child {
 public:
  ~Child();
  // argv[0] is the path; `env` lines ("NAME=value") are added to the test's.
  bool Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& errPath);
  // Waits until stderr holds `text`; false when it never came or the child ended.
  bool WaitForErr(const std::string& text, double seconds) const;
  std::string Err() const;
  // Waits for the end: true with the exit status (128 + signal for a signal).
  bool Wait(double seconds, int* status);
  void Signal(int sig) const;
  pid_t pid() const { return pid_; }

 private:
  pid_t pid_ = 0;
  std::string errPath_;
};

// Milliseconds since an arbitrary start.
double NowMs();
bool ProgramInstalled(const char* name);
