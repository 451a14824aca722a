// gyrelle with the real plug-in under a memory limit of the test's choosing,
// and the pictures of known size and content such runs are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "e2e_run.h"

namespace gyhost_e2e {

struct MeasuredRun {
  int status = -1;
  std::string err;
  int64_t peakBytes = 0;
};

// gyrelle with the real plug-in, planned against `limit` (--memory-limit;
// empty: the machine's memory), under an address-space limit of
// `addressSpaceKiB` (ulimit -v; 0: none), on the first `cpus` of the CPUs
// this process may run on (as taskset leaves it; 0: all of them), and its
// own peak resident size.
MeasuredRun RunMeasured(const std::vector<std::string>& args, const std::string& limit, const ScratchDir& dir,
                        int64_t addressSpaceKiB = 0, int cpus = 0);

// The CPUs this process may run on, as nproc counts them.
int CpusAllowed();

// An RGB PNG of `depth` bits written a row at a time: of one grey (201 MB
// of 16-bit samples at 8192x4096 in a file of a few hundred kilobytes), or
// of noise, which no coder makes smaller than its samples; with an
// uncompressed XMP packet of `xmpBytes` unless 0, as a camera's or an
// editor's metadata may grow.
void WritePng(const std::string& path, int width, int height, int depth = 16, bool noise = false,
              size_t xmpBytes = 0);

}  // namespace gyhost_e2e
