// Any bytes as an input's EXIF block, edited as a result's is: the walk
// reads and writes only inside the block, and what it leaves is walked again
// the same way.
#include <cstdint>
#include <vector>

#include "host/io/exif_edit.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // An exact-size copy, so that any access past the end is caught.
  std::vector<uint8_t> block(data, data + size);
  gyhost::ExifOrientation(block);
  gyhost::ExifDescription(block, 4096);
  gyhost::ExifHasThumbnail(block);
  gyhost::ExifEdits edits;
  edits.upright = edits.dropThumbnail = edits.dropDescription = true;
  edits.width = size > 0 ? 1 + data[0] * 300 : 800;
  edits.height = 400;
  edits.software = "gyrelle";
  if (gyhost::EditExif(&block, edits)) {
    block.shrink_to_fit();
    gyhost::EditExif(&block, edits);
    gyhost::ExifOrientation(block);
  }
  return 0;
}
