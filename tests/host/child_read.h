// Reading an image file in a child process, whose peak memory is measured:
// a file that lies about its size must be refused before the reader touches
// what it claims.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "host/io/image_io.h"

namespace gyhost {

struct ChildRead {
  bool read = false;
  std::string error;
  long peakKiB = 0;      // the child's peak resident memory
  long startKiB = 0;     // this process's, which the child starts with
};

inline long ResidentKiB() {
  long pages = 0, resident = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// Reads `path` in a child process, on `threads` threads where the file's
// layout allows, and measures its peak memory.
inline ChildRead ReadInChild(const std::string& path, int32_t threads = 1) {
  ChildRead r;
  int pipeEnds[2];
  if (pipe(pipeEnds) != 0) return r;
  r.startKiB = ResidentKiB();
  const pid_t child = fork();
  if (child == 0) {
    close(pipeEnds[0]);
    HostImage image;
    std::string error;
    const bool ok = ReadImageFile(path, &image, &error, threads);
    if (write(pipeEnds[1], error.data(), error.size()) < 0) _exit(2);
    _exit(ok ? 0 : 1);
  }
  close(pipeEnds[1]);
  char buffer[512];
  for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) > 0;) r.error.append(buffer, size_t(n));
  close(pipeEnds[0]);
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    r.read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.peakKiB = usage.ru_maxrss;
  }
  return r;
}

// What the child adds to what it started with; and, where no sanitizer keeps
// its own maps, the whole of it.
inline void ExpectSmallPeak(const ChildRead& r) {
  EXPECT_LT(r.peakKiB - r.startKiB, 100 * 1024) << r.peakKiB << " KiB at the peak";
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_LT(r.peakKiB, 100 * 1024);
#endif
}

}  // namespace gyhost
