// gyrelle: the command-line host of the Gyrelle 2 filter plug-in.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "host/callbacks.h"
#include "host/output_file.h"
#include "host/progress.h"
#include "host/run_host.h"

int main(int argc, char** argv) {
  // Before anything is said: a log reader that leaves early ends no run.
  gyhost::IgnoreBrokenPipes();
  try {
    int status = gyhost::RunHost(argc, argv);
    std::string why;
    if (!gyhost::FlushStandardOutput(&why) && status == gyhost::kExitOK) {
      gyhost::WriteMessageLine(("gyrelle: cannot write to the standard output: " + why).c_str());
      status = gyhost::kExitCannotWrite;
    }
    return status;
  } catch (const std::bad_alloc&) {
    gyhost::WriteMessageLine("gyrelle: out of memory");
  } catch (const std::exception& e) {
    gyhost::WriteMessageLine((std::string("gyrelle: ") + e.what()).c_str());
  } catch (...) {
    gyhost::WriteMessageLine("gyrelle: unexpected failure");
  }
  return gyhost::kExitFilterFailed;
}
