// Runs gyrelle and stops it with a signal once it reaches a chosen point of
// its work, timing the rest of the run; the large panoramas such runs need.
#pragma once

#include <functional>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowdown = 3.0;  // everything, the teardown included, runs about three times slower
#else
constexpr double kSlowdown = 1.0;
#endif
constexpr double kStopSeconds = 1.0;

// A second of an idle machine: on one loaded beyond its cores (other suites
// running beside this one), or where this process's cores are shared with
// busy programs, everything, the teardown included, takes longer.
double LoadFactor();
// How many times longer than its processor time a fixed piece of work takes
// on the clock here and now (at least 1): the share of a core this process
// and the programs it starts get.
double ShareSlowness();
// The processor time process `pid` has used so far, all its threads, in
// seconds; negative when it cannot be read (the process is gone).
double ProcessorSeconds(int pid);
// Until process `pid` has used, and waited for, (almost) no processor time
// for a while (a dialog waiting for input, its preview made): false when
// `seconds` (of an idle machine, stretched by this one's share of a core)
// ran out first or the process is gone.
bool WaitUntilIdle(int pid, double seconds);
// What `dir` holds besides the run's home, its stderr and its input.
std::string Listing(const std::string& dir);
// A panorama `width` pixels wide (2:1) made once from the built-in one and
// removed when the tests end; empty when it cannot be made.
std::string Panorama(int width);

struct Stopped {
  int status = -1;       // as a shell reports it
  double seconds = -1;   // from the signal to the end of the process
  bool reached = false;  // the point was reached before the run ended
  std::string err;
};

// Whether the run has reached the point to stop it at, from its stderr so
// far and its folder.
using StopPoint = std::function<bool(const std::string& err, const std::string& dir)>;

// Starts gyrelle in `dir` with stderr to dir/err.txt, a home of its own
// (dir/home) and no display; the child's process id.
int StartGyrelleIn(const std::string& dir, const std::vector<std::string>& args);

// Runs gyrelle in `dir` with stderr to a file (a log), waits until `point`
// holds and then `settle` seconds more, sends `signal` and times the rest
// of the run.
Stopped RunAndStop(const std::string& dir, const std::vector<std::string>& args, const StopPoint& point, double settle,
                   int signal);
// The same, the point being the first appearance of `marker` on stderr.
Stopped RunAndStop(const std::string& dir, const std::vector<std::string>& args, const std::string& marker,
                   double settle, int signal);
