// A disk that fills up is told at the last close on some file systems (NFS,
// FUSE): the result's file then fails for its place (exit 4), and no coder
// takes it for the run's memory (exit 3). This binary puts its own fclose
// in front of the C library's (the writers call it unqualified), which can
// make the close of a file in the scratch folder fail with ENOSPC; a test
// binary of its own keeps that away from every other test.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "host/io/image_io.h"
#include "tests/support/scratch_folder.h"

namespace {

// Files under this folder are closed, then said not to have reached it.
std::string g_fullFolder;

std::string PathOfDescriptor(int fd) {
  char link[64], target[PATH_MAX + 1];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, PATH_MAX);
  return n > 0 ? std::string(target, size_t(n)) : std::string();
}

}  // namespace

extern "C" int fclose(FILE* file) {
  static const auto real = reinterpret_cast<int (*)(FILE*)>(dlsym(RTLD_NEXT, "fclose"));
  const bool full = file && !g_fullFolder.empty() && PathOfDescriptor(fileno(file)).rfind(g_fullFolder + "/", 0) == 0;
  const int closed = real(file);
  if (!full) return closed;
  errno = ENOSPC;
  return EOF;
}

namespace gyhost {
namespace {

TEST(FullDisk, AFullDiskAtTheLastCloseIsTheFilesNotMemory) {
  ScratchFolder f;
  HostImage image;
  ASSERT_TRUE(ResizeHostImageZeroed(&image, 16, 8, 3, false, SampleType::U8));
  const struct {
    ImageFormat format;
    const char* name;
  } cases[] = {{ImageFormat::Tiff, "o.tif"}, {ImageFormat::Png, "o.png"}, {ImageFormat::Jpeg, "o.jpg"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TakeCoderOutOfMemory();
    std::string error;
    g_fullFolder = f.path;
    const bool written = WriteImageFile(f / c.name, c.format, image, &error);
    g_fullFolder.clear();
    EXPECT_FALSE(written);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_FALSE(TakeCoderOutOfMemory()) << error;
  }
}

}  // namespace
}  // namespace gyhost
