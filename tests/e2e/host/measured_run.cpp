/*
 * Starts gyrelle in a forked child so that the limits a test asks for (address space, CPU
 * affinity, a stderr file, a configuration folder) fall on that child alone. The parent reaps it
 * with wait4, which yields both the exit status and the child's peak resident size, and then reads
 * the stderr file. WritePng builds the inputs for such runs with libpng, one row at a time, either
 * one grey or deterministic noise, optionally carrying an uncompressed XMP packet.
 */
#include "measured_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace gyhost_e2e {

int CpusAllowed() {
  cpu_set_t set;
  CPU_ZERO(&set);
  // CPU_COUNT counts the bits set in the mask the kernel returned; a failed sched_getaffinity
  // gives 0.
  return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

MeasuredRun RunMeasured(const std::vector<std::string>& args, const std::string& limit, const ScratchDir& dir,
                        int64_t addressSpaceKiB, int cpus) {
  std::vector<std::string> all = {GYRELLE_EXE, "--plugin", GYRELLE_PLUGIN};
  if (!limit.empty()) all.insert(all.end(), {"--memory-limit", limit});
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // argv points into the strings of `all`, so `all` must stay alive until execv.
  for (std::string& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  // stderr goes to a file rather than a pipe and is read only once the child has ended, so a long
  // message cannot fill a pipe and stall the child.
  const std::string errPath = dir / ".measured-err";
  const pid_t pid = fork();
  if (pid == 0) {
    // If the open fails, the child keeps the test's own stderr.
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (err >= 0) dup2(err, 2);
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    if (addressSpaceKiB > 0) {
      rlimit space{};
      // KiB become bytes, soft and hard limit alike: 2097152 KiB gives 2 GiB.
      space.rlim_cur = space.rlim_max = rlim_t(addressSpaceKiB) * 1024;
      // 126 marks a failed setup in the child, apart from 127 for a failed execv.
      if (setrlimit(RLIMIT_AS, &space) != 0) _exit(126);
    }
    if (cpus > 0) {
      cpu_set_t allowed, taken;
      CPU_ZERO(&allowed);
      CPU_ZERO(&taken);
      if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) _exit(126);
      // Takes the lowest-numbered allowed CPUs: with {2, 3, 5} allowed and cpus 2, the child gets
      // {2, 3}; asking for more than are allowed takes them all.
      for (int cpu = 0, left = cpus; cpu < CPU_SETSIZE && left > 0; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
          CPU_SET(cpu, &taken);
          --left;
        }
      if (sched_setaffinity(0, sizeof taken, &taken) != 0) _exit(126);
    }
    execv(argv[0], argv.data());
    _exit(127);
  }
  MeasuredRun run;
  int raw = 0;
  rusage usage{};
  // If fork or wait4 fails, the run keeps status -1 and peakBytes 0. ru_maxrss is counted in
  // kilobytes on Linux, hence the factor of 1024.
  if (pid > 0 && wait4(pid, &raw, 0, &usage) == pid) {
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.peakBytes = int64_t(usage.ru_maxrss) * 1024;
  }
  run.err = ReadFile(errPath);
  return run;
}

void WritePng(const std::string& path, int width, int height, int depth, bool noise, size_t xmpBytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_init_io(png, f);
  png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), depth, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-"
                    "syntax-ns#\"><rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\">"
                    "<dc:description>";
  const std::string end = "</dc:description></rdf:Description></rdf:RDF></x:xmpmeta>";
  if (xmpBytes > 0) {
    // Pads the description with 'A' so that the whole packet comes to exactly xmpBytes.
    xmp.append(xmpBytes - xmp.size() - end.size(), 'A');
    xmp += end;
    png_text text{};
    // Stored uncompressed, so the file carries the packet at its full size.
    text.compression = PNG_ITXT_COMPRESSION_NONE;
    text.key = const_cast<char*>("XML:com.adobe.xmp");
    text.text = xmp.data();
    text.itxt_length = xmp.size();
    png_set_text(png, info, &text, 1);
  }
  png_set_compression_level(png, 1);
  png_write_info(png, info);
  // Bytes per row are width × 3 × depth/8: 8192 wide at 16 bits gives 49152, and every byte is
  // 0x80, so each sample is the same grey.
  std::vector<png_byte> row(size_t(width) * 3 * size_t(depth / 8), 0x80);
  // A fixed seed gives the same noise on every run. Each row continues the linear congruential
  // sequence, and only its top byte is used.
  uint32_t state = 12345;
  for (int y = 0; y < height; ++y) {
    if (noise)
      for (png_byte& b : row) {
        state = state * 1664525u + 1013904223u;
        b = png_byte(state >> 24);
      }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
}

}  // namespace gyhost_e2e
