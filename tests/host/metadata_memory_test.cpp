// An input's metadata and the samples its picture leaves out are memory the
// run holds: the plan made where the reader weighs the picture counts them,
// an address-space limit is met in words (never a crash, a file written
// without what it should carry, or a memory failure named as a bad file),
// and a file whose pieces lie on its own header is damaged.
#include <gtest/gtest.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/host_image.h"
#include "host/io/image_io.h"
#include "host/io/jpeg_io.h"
#include "host/memory_plan.h"
#include "host/streamed_output.h"
#include "tests/host/child_read.h"
#include "tests/support/scratch_folder.h"

namespace gyhost {
namespace {

constexpr int64_t kMiB = int64_t(1) << 20;

bool SaveBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

std::vector<uint8_t> Xmp(size_t bytes) {
  const std::string head = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\"><rdf:RDF><rdf:Description dc:title=\"";
  const std::string tail = "\"/></rdf:RDF></x:xmpmeta>";
  std::string text = head + std::string(bytes > head.size() + tail.size() ? bytes - head.size() - tail.size() : 0, 'a') + tail;
  return std::vector<uint8_t>(text.begin(), text.end());
}

// An EXIF block of `bytes` whose one entry (an image description) holds
// nearly all of it.
std::vector<uint8_t> Exif(uint32_t bytes) {
  std::vector<uint8_t> b = {'I', 'I', 42, 0, 8, 0, 0, 0, 1, 0, 0x0e, 0x01, 2, 0};
  const uint32_t count = bytes, at = 26;
  for (uint32_t v : {count, at})
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
  b.insert(b.end(), 4, 0);
  b.insert(b.end(), count - 1, 'x');
  b.push_back(0);
  return b;
}

HostImage Picture(int32_t width, int32_t height) {
  HostImage image;
  EXPECT_TRUE(ResizeHostImage(&image, width, height, 3, false, SampleType::U8));
  for (size_t i = 0; i < image.data.size(); ++i) image.data[i] = uint8_t(i * 7 + i / 1024);
  return image;
}

// An uncompressed little-endian RGB TIFF of 8-bit samples with `extra`
// samples beyond them, `rows` rows a strip and an XMP packet of `xmpBytes`;
// every strip placed at `stripAt` when it is not negative.
std::vector<uint8_t> PlainTiff(uint32_t width, uint32_t height, uint16_t extra, uint32_t rows, size_t xmpBytes,
                               int64_t stripAt = -1) {
  const uint16_t spp = uint16_t(3 + extra);
  const uint32_t strips = (height + rows - 1) / rows, line = width * spp;
  const std::vector<uint8_t> xmp = xmpBytes ? Xmp(xmpBytes) : std::vector<uint8_t>{};
  const uint32_t entries = 11 + (extra ? 1 : 0) + (xmp.empty() ? 0 : 1);
  const uint32_t bitsAt = 8 + 2 + 12 * entries + 4, offsetsAt = bitsAt + 2 * spp, countsAt = offsetsAt + 4 * strips,
                 extraAt = countsAt + 4 * strips, xmpAt = extraAt + 2 * extra,
                 dataAt = xmpAt + uint32_t(xmp.size());
  std::vector<uint8_t> f = {'I', 'I', 42, 0, 8, 0, 0, 0};
  const auto put = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) f.push_back(uint8_t(v >> (8 * i)));
  };
  put(entries, 2);
  const auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    put(tag, 2), put(type, 2), put(count, 4), put(value, 4);
  };
  entry(256, 4, 1, width);
  entry(257, 4, 1, height);
  entry(258, 3, spp, bitsAt);
  entry(259, 3, 1, 1);
  entry(262, 3, 1, 2);
  entry(273, 4, strips, offsetsAt);
  entry(277, 3, 1, spp);
  entry(278, 4, 1, rows);
  entry(279, 4, strips, countsAt);
  entry(284, 3, 1, 1);
  if (extra) entry(338, 3, extra, extra > 2 ? extraAt : 0);
  entry(339, 3, 1, 1);
  if (!xmp.empty()) entry(700, 1, uint32_t(xmp.size()), xmpAt);
  put(0, 4);
  for (uint16_t i = 0; i < spp; ++i) put(8, 2);
  for (uint32_t s = 0; s < strips; ++s) put(stripAt >= 0 ? uint32_t(stripAt) : dataAt + s * rows * line, 4);
  for (uint32_t s = 0; s < strips; ++s) put(std::min(rows, height - s * rows) * line, 4);
  for (uint16_t i = 0; i < extra; ++i) put(0, 2);
  f.insert(f.end(), xmp.begin(), xmp.end());
  EXPECT_EQ(f.size(), dataAt);
  f.resize(size_t(dataAt) + size_t(line) * height);
  for (size_t i = dataAt; i < f.size(); ++i) f[i] = uint8_t(i * 13 + i / 4096);
  return f;
}

// What this process maps now, as an address-space limit counts it.
int64_t MappedBytes() {
  long pages = 0;
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (f) {
    if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
    std::fclose(f);
  }
  return int64_t(pages) * sysconf(_SC_PAGESIZE);
}

// Runs `setup` and then `body` in a child, `body` under an address-space
// limit of what the child maps after `setup` and `room` bytes more; the
// child's answer (0 for what the test wants), 101 when `body` threw, or -1
// when the child did not end by itself (a crash, an exception on a thread).
template <typename Setup, typename Body>
int UnderAddressLimit(int64_t room, Setup setup, Body body) {
  const pid_t child = fork();
  if (child == 0) {
    // As in a new process, a large block takes addresses of its own.
    mallopt(M_MMAP_THRESHOLD, 128 << 10);
    setup();
    // The blocks the heaps of this test's earlier work left free are taken
    // first, at the limit of what is mapped now: the body has `room` and no
    // more, as in a new process. A thread takes those of the heap a new
    // thread is given (the one of a thread gone), where a coder's thread
    // would find them.
    // Each block holds the one taken before it: taking them allocates
    // nothing else.
    const auto takeFreeBlocks = [] {
      static std::atomic<void*> taken{nullptr};
      for (void* p; (p = std::malloc(64 << 10)) != nullptr;) {
        *static_cast<void**>(p) = taken.load();
        taken.store(p);
      }
    };
    std::atomic<bool> go{false};
    std::thread other([&] {
      go.wait(false);
      takeFreeBlocks();
    });
    const rlim_t now = rlim_t(MappedBytes());
    rlimit limit{now, now + rlim_t(room)};
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
    takeFreeBlocks();
    go.store(true);
    go.notify_all();
    other.join();
    limit.rlim_cur = limit.rlim_max;
    if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(100);
    try {
      _exit(body());
    } catch (...) {
      _exit(101);
    }
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child) return -2;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A 256 x 128 picture with a 10 MB XMP.
HostImage PictureWithLargeXmp() {
  HostImage image = Picture(256, 128);
  image.meta.xmp = Xmp(size_t(10) << 20);
  return image;
}

struct PlannedRead {
  bool read = false;
  int64_t readingPlan = 0;  // the input, the decoder's buffers and the metadata, as the plan counts them
  long growthKiB = 0;       // what the child's resident memory grew by at its peak
  std::string error;
};

// Reads `path` as a run's input in a child, on `threads` threads, with the
// run's plan made where the reader weighs the picture.
PlannedRead ReadPlannedInChild(const std::string& path, int32_t threads) {
  PlannedRead r;
  int ends[2];
  if (pipe(ends) != 0) return r;
  const long startKiB = ResidentKiB();
  const pid_t child = fork();
  if (child == 0) {
    close(ends[0]);
    RunRequest run;
    run.input = path;
    run.output = ImageFormat::Png;
    run.threads = threads;
    ExpectRunInput(run);
    HostImage image;
    std::string error;
    const bool ok = ReadImageFile(path, &image, &error, threads);
    const RunPlanOutcome outcome = TakeRunPlan();
    const int64_t plan = outcome.plan.input + outcome.plan.reading + outcome.plan.metadata;
    if (write(ends[1], &plan, sizeof plan) != sizeof plan || write(ends[1], error.data(), error.size()) < 0)
      _exit(2);
    _exit(ok ? 0 : 1);
  }
  close(ends[1]);
  if (read(ends[0], &r.readingPlan, sizeof r.readingPlan) != sizeof r.readingPlan) r.readingPlan = -1;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) r.error.append(buffer, size_t(n));
  close(ends[0]);
  int status = 0;
  rusage usage{};
  if (child > 0 && wait4(child, &status, 0, &usage) == child) {
    r.read = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    r.growthKiB = usage.ru_maxrss - startKiB;
  }
  return r;
}

// The plan holds what reading takes: every copy of the metadata (libpng's
// and libtiff's, each decoding thread's handle, the picture's own) and the
// strips of samples the picture leaves out, on one thread and on four.
TEST(MetadataMemory, ThePlanHoldsWhatReadingTakes) {
  struct Case {
    const char* name;
    const char* file;
    size_t xmp = 0;
    uint32_t exif = 0;
    uint16_t extra = 0;
  };
  const Case cases[] = {
      {"a PNG with a 10 MB XMP", "x.png", 10 << 20},  {"a PNG with a 4 MB eXIf", "e.png", 0, 4 << 20},
      {"a TIFF with a 10 MB XMP", "x.tif", 10 << 20}, {"a TIFF with 5 extra samples", "c5.tif", 0, 0, 5},
      {"a TIFF with 10 extra samples", "c10.tif", 0, 0, 10},
      {"a TIFF with 16 extra samples", "c16.tif", 0, 0, 16},
      {"a TIFF with 17 extra samples", "c17.tif", 0, 0, 17},
  };
  const ScratchFolder scratch;
  const std::string& folder = scratch.path;
  for (const Case& c : cases) {
    const std::string path = folder + "/" + c.file;
    if (c.extra > 0 || std::strstr(c.file, ".tif")) {
      ASSERT_TRUE(SaveBytes(path, PlainTiff(1024, c.extra ? 1024 : 512, c.extra, 8, c.xmp))) << c.name;
    } else {
      HostImage image = Picture(1024, 512);
      if (c.xmp) image.meta.xmp = Xmp(c.xmp);
      if (c.exif) image.meta.exif = Exif(c.exif);
      std::string error;
      ASSERT_TRUE(WriteImageFile(path, ImageFormat::Png, image, &error)) << c.name << ": " << error;
    }
    for (int32_t threads : {1, 4}) {
      const PlannedRead r = ReadPlannedInChild(path, threads);
      ASSERT_TRUE(r.read) << c.name << ": " << r.error;
#if !defined(__SANITIZE_ADDRESS__)
      // A little beside the plan's parts is the libraries' own state, which
      // the plan's base holds.
      EXPECT_LE(int64_t(r.growthKiB) * 1024, r.readingPlan + 4 * kMiB)
          << c.name << " on " << threads << " threads: the reading grew by " << r.growthKiB << " KiB, planned "
          << r.readingPlan / 1024 << " KiB";
#endif
      // The picture's copy and the library's, at the least.
      if (c.xmp || c.exif) {
        EXPECT_GE(r.readingPlan, int64_t(2 * (c.xmp + c.exif))) << c.name;
      }
    }
    std::remove(path.c_str());
  }
}

// A picture whose samples fit, with a 10 MB XMP its coder cannot copy: the
// file fails in words, noted as the run's memory, and nothing leaves the
// coder (libpng's copy threw, and libtiff wrote the packet from no bytes).
TEST(MetadataMemory, ACoderWithoutMemoryForTheMetadataFailsInWords) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit means nothing under AddressSanitizer";
#endif
  const ScratchFolder scratch;
  const std::string& folder = scratch.path;
  HostImage image;
  for (const ImageFormat format : {ImageFormat::Png, ImageFormat::Tiff}) {
    const std::string path = folder + "/out." + (format == ImageFormat::Png ? "png" : "tif");
    const int answer = UnderAddressLimit(6 * kMiB, [&] { image = PictureWithLargeXmp(); }, [&] {
      std::string error;
      TakeCoderOutOfMemory();
      if (WriteImageFile(path, format, image, &error)) return 1;
      if (error.find("out of memory") == std::string::npos) return 2;
      return TakeCoderOutOfMemory() ? 0 : 3;
    });
    EXPECT_EQ(answer, 0) << FormatName(format) << " (1: written without its XMP, 2: not said as memory, 3: not "
                                                  "noted, -1: crashed)";
    std::remove(path.c_str());
  }
}

// The result's PNG coded on a thread of its own while the rows come: an
// allocation that fails there drops the stream and its temporary, and the
// run goes on to code the file at the end.
TEST(MetadataMemory, AStreamWithoutMemoryForTheMetadataIsDropped) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit means nothing under AddressSanitizer";
#endif
  const ScratchFolder scratch;
  const std::string& folder = scratch.path;
  HostImage image;
  std::unique_ptr<StreamedOutput> stream;
  // The stream's own copy is the run's, made before the filter starts; the
  // limit leaves room for the coder's thread and its buffer, not for its
  // library's copy.
  const auto setup = [&] {
    image = PictureWithLargeXmp();
    stream = std::make_unique<StreamedOutput>(ImageFormat::Png, image.meta, WriteOptions{}, folder + "/out.png");
  };
  const int answer = UnderAddressLimit(14 * kMiB, setup, [&] {
    stream->Begin(&image);
    stream->Wrote(0, image.height, 0, image.width);
    if (stream->Finish(image.meta)) return 1;
    return scratch.Entries().empty() ? 0 : 2;
  });
  EXPECT_EQ(answer, 0) << "1: coded, 2: a temporary left, -1: crashed";
}

// A run's input of 17 extra samples that passed its check (against a
// --memory-limit) under an address-space limit that holds the picture but
// not the file mapped whole: it is read, or refused as memory, never as a
// bad file.
TEST(MetadataMemory, AMemoryFailureWhileReadingIsSaidAsMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit means nothing under AddressSanitizer";
#endif
  const ScratchFolder scratch;
  const std::string& folder = scratch.path;
  const std::string path = folder + "/c17.tif";
  const std::vector<uint8_t> file = PlainTiff(2048, 1024, 17, 8, 0);
  ASSERT_TRUE(SaveBytes(path, file));
  const int64_t picture = 2048 * 1024 * 4;
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  const int answer = UnderAddressLimit(int64_t(file.size()) + picture / 2, [] {}, [&] {
    RunRequest run;
    run.input = path;
    run.threads = 1;
    run.memoryLimit = int64_t(1) << 30;
    ExpectRunInput(run);
    HostImage image;
    std::string error;
    const bool ok = ReadImageFile(path, &image, &error, 1);
    TakeRunPlan();
    if (write(ends[1], error.data(), error.size()) < 0) return 3;
    return ok || error.find("memory") != std::string::npos ? 0 : 1;
  });
  close(ends[1]);
  std::string error;
  char buffer[512];
  for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;) error.append(buffer, size_t(n));
  close(ends[0]);
  EXPECT_EQ(answer, 0) << error;
}

// Strips placed on the file's header or on its directory's entries would be
// read as pixels made of those bytes.
TEST(MetadataMemory, StripsOnTheHeaderOrDirectoryAreDamage) {
  const ScratchFolder scratch;
  const std::string path = scratch / "h.tif";
  constexpr int64_t kDirectory = 20;  // inside the table of entries, which starts at byte 8
  for (const int64_t at : {int64_t(0), int64_t(1), int64_t(6), kDirectory}) {
    ASSERT_TRUE(SaveBytes(path, PlainTiff(64, 32, 0, 8, 0, at)));
    HostImage image;
    std::string error;
    EXPECT_FALSE(ReadImageFile(path, &image, &error, 1)) << "strips at byte " << at;
    EXPECT_NE(error.find("damaged"), std::string::npos) << "strips at byte " << at << ": " << error;
  }
  ASSERT_TRUE(SaveBytes(path, PlainTiff(64, 32, 0, 8, 0)));
  HostImage image;
  std::string error;
  EXPECT_TRUE(ReadImageFile(path, &image, &error, 1)) << error;
}

// A JPEG segment holds 64 KiB: EXIF or XMP beyond it cannot go into the
// file, and that is said, naming what is left out.
TEST(MetadataMemory, WhatAJpegCannotCarryIsNamed) {
  struct Case {
    size_t exif, xmp, icc;
    const char* said;  // nullptr: nothing is left out
  };
  // A profile goes over at most 255 numbered segments of 65519 bytes.
  constexpr size_t kMostIcc = 255 * 65519;
  const Case cases[] = {
      {0, 0, 0, nullptr},
      {60000, 65000, kMostIcc, nullptr},
      {0, 70000, 0, "the XMP (70000 bytes) left out"},
      {70000, 10, 0, "the EXIF (70000 bytes) left out"},
      {70000, 10 << 20, 0, "the EXIF (70000 bytes) and the XMP (10485760 bytes) left out"},
      {0, 0, kMostIcc + 1, "the colour profile (16707346 bytes) left out of the JPEG file"},
      {70000, 0, kMostIcc + 1, "the EXIF (70000 bytes) left out of the JPEG file (a JPEG segment holds at most 64 "
                               "KiB), and the colour profile (16707346 bytes) (a JPEG file holds at most"}};
  for (const Case& c : cases) {
    ImageMetadata meta;
    meta.exif.assign(c.exif, 'e');
    meta.xmp.assign(c.xmp, 'x');
    meta.icc.assign(c.icc, 'i');
    const std::string left = JpegMetadataLeftOut(meta);
    if (!c.said) {
      EXPECT_EQ(left, "") << c.exif << " + " << c.xmp << " + " << c.icc;
    } else {
      EXPECT_EQ(left.rfind(c.said, 0), 0u) << left;
    }
  }
  // The file carries the profile whole up to that size and not at all past
  // it, never with its segments' numbers wrapped.
  const ScratchFolder dir;
  for (const size_t icc : {kMostIcc, kMostIcc + 1}) {
    HostImage image;
    ASSERT_TRUE(ResizeHostImageZeroed(&image, 16, 16, 3, false, SampleType::U8));
    image.meta.icc.resize(icc);
    for (size_t i = 0; i < icc; ++i) image.meta.icc[i] = uint8_t(i * 31 / 7);
    std::string error;
    const std::string path = dir / "p.jpg";
    ASSERT_TRUE(WriteImageFile(path, ImageFormat::Jpeg, image, &error)) << error;
    HostImage back;
    ASSERT_TRUE(ReadImageFile(path, &back, &error)) << error;
    if (icc == kMostIcc) {
      EXPECT_TRUE(back.meta.icc == image.meta.icc) << back.meta.icc.size();
    } else {
      EXPECT_TRUE(back.meta.icc.empty()) << back.meta.icc.size();
    }
  }
}

}  // namespace
}  // namespace gyhost
