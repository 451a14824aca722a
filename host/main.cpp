// gyrelle: the command-line host of the Gyrelle 2 filter plug-in.
#include <malloc.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "host/callbacks.h"
#include "host/output_file.h"
#include "host/progress.h"
#include "host/run_host.h"
#include "host/std_streams.h"
#include "platform/thread_stacks.h"

namespace {

std::terminate_handler g_usualTerminate = nullptr;

// A failure the library throws for memory the system refused: ENOMEM, or a
// thread that could not start (EAGAIN) under an address-space limit, which
// had no room for its stack.
bool RefusedMemory(const std::system_error& failure) {
  const int code = failure.code().value();
  const bool errnoCode =
      failure.code().category() == std::generic_category() || failure.code().category() == std::system_category();
  return errnoCode && (code == ENOMEM || (code == EAGAIN && AddressSpaceLimit() > 0));
}

// An allocation that fails on a thread of the run's (a coder's, the
// plug-in's) ends the run as one on the main thread does: in words, with
// the memory status, leaving no temporary. Anything else ends it as before.
[[noreturn]] void OnTerminate() {
  if (const std::exception_ptr failure = std::current_exception()) {
    try {
      std::rethrow_exception(failure);
    } catch (const std::bad_alloc&) {
      gyhost::SayOutOfMemory();
      _exit(gyhost::kExitBadInput);
    } catch (const std::system_error& e) {
      if (RefusedMemory(e)) {
        gyhost::SayOutOfMemory();
        _exit(gyhost::kExitBadInput);
      }
    } catch (...) {
    }
  }
  if (g_usualTerminate) g_usualTerminate();
  std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  // A standard stream the run was started without gets a stand-in before
  // anything opens a file, which would otherwise take its number.
  if (const int closed = gyhost::OpenClosedStandardStreams(); closed >= 0) {
    static constexpr char kWhy[] = "gyrelle: a standard stream is closed and /dev/null cannot stand in for it\n";
    if (closed != 2) (void)!write(2, kWhy, sizeof kWhy - 1);
    return closed == 0 ? gyhost::kExitBadInput : gyhost::kExitCannotWrite;
  }
  // Before anything is said: a log reader that leaves early ends no run.
  gyhost::IgnoreBrokenPipes();
  g_usualTerminate = std::set_terminate(OnTerminate);
  // Under an address-space limit (ulimit -v) every thread's own allocation
  // arena would reserve 64 MiB of addresses, used or not, beyond any plan:
  // the run's threads share one, as they allocate nothing per pixel.
  if (AddressSpaceLimit() > 0) mallopt(M_ARENA_MAX, 1);
  // A large block freed (a picture's metadata, a coder's copy of it) would
  // raise the size under which blocks come from the heap, and the heap
  // keeps what is freed in it: the run would go on holding the pictures and
  // rows it let go of, beyond its plan. Large blocks keep addresses of their
  // own, given back when freed.
  mallopt(M_MMAP_THRESHOLD, 128 << 10);
  try {
    int status = gyhost::RunHost(argc, argv);
    std::string why;
    if (!gyhost::FlushStandardOutput(&why) && status == gyhost::kExitOK) {
      gyhost::WriteMessageLine(("gyrelle: cannot write to the standard output: " + why).c_str());
      status = gyhost::kExitCannotWrite;
    }
    return status;
  } catch (const std::bad_alloc&) {
    // The memory status, as for a run refused by its plan.
    gyhost::SayOutOfMemory();
    return gyhost::kExitBadInput;
  } catch (const std::system_error& e) {
    if (RefusedMemory(e)) {
      gyhost::SayOutOfMemory();
      return gyhost::kExitBadInput;
    }
    gyhost::WriteMessageLine((std::string("gyrelle: ") + e.what()).c_str());
  } catch (const std::exception& e) {
    gyhost::WriteMessageLine((std::string("gyrelle: ") + e.what()).c_str());
  } catch (...) {
    gyhost::WriteMessageLine("gyrelle: unexpected failure");
  }
  return gyhost::kExitFilterFailed;
}
