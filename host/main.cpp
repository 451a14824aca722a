// gyrelle: the command-line host of the Gyrelle 2 filter plug-in.
#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "host/progress.h"
#include "host/run_host.h"

int main(int argc, char** argv) {
  try {
    return gyhost::RunHost(argc, argv);
  } catch (const std::bad_alloc&) {
    gyhost::WriteMessageLine("gyrelle: out of memory");
  } catch (const std::exception& e) {
    gyhost::WriteMessageLine((std::string("gyrelle: ") + e.what()).c_str());
  } catch (...) {
    gyhost::WriteMessageLine("gyrelle: unexpected failure");
  }
  return gyhost::kExitFilterFailed;
}
