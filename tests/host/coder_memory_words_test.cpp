// A coder's failure is the run's memory only when its words say so: a full
// disk is the file's place (exit 4), never the memory status (exit 3).
#include <gtest/gtest.h>

#include <string>

#include "host/io/image_io.h"

namespace gyhost {
namespace {

TEST(CoderMemoryWords, OnlyTheLibrariesMemoryWordsAreMemory) {
  const struct {
    const char* text;
    bool memory;
  } cases[] = {
      {"out of memory for the colour profile (300 bytes)", true},  // our coders
      {"Out of memory", true},                                     // libtiff, libpng
      {"Out of Memory", true},                                     // libpng
      {"Insufficient memory (case 4)", true},                      // libjpeg
      {"Insufficient memory for save_buffer", true},               // libpng
      {"Not enough memory", true},                                 // libtiff
      {"Failed to allocate memory for to read TIFF directory (3 elements of 12 bytes each)", true},
      {"No space for output buffer", true},  // libtiff
      {"No space for LZW state block", true},
      {"cannot write the TIFF file: Cannot allocate memory", true},  // ENOMEM
      {"cannot write the TIFF file: No space left on device", false},  // ENOSPC at the last flush or close
      {"No space left on device", false},
      {"cannot write the TIFF file: Disk quota exceeded", false},
      {"Output file write error --- out of disk space?", false},  // libjpeg
      {"Write Error", false},                                     // libpng
      {"cannot write PNG", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(SaysOutOfMemory(c.text), c.memory) << c.text;
}

}  // namespace
}  // namespace gyhost
