#include "host/input_notes.h"

#include <cmath>
#include <cstring>

namespace gyhost {

uint64_t CountNonFiniteSamples(const HostImage& image) {
  if (image.type != SampleType::F32) return 0;
  const size_t perRow = size_t(image.width) * size_t(PlaneCount(image));
  uint64_t count = 0;
  for (int32_t y = 0; y < image.height; ++y) {
    const uint8_t* row = PixelAddress(image, 0, y);
    for (size_t i = 0; i < perRow; ++i) {
      float v;
      std::memcpy(&v, row + i * sizeof v, sizeof v);
      count += std::isfinite(v) ? 0 : 1;
    }
  }
  return count;
}

std::string NonFiniteSamplesNote(const HostImage& image) {
  const uint64_t count = CountNonFiniteSamples(image);
  if (count == 0) return {};
  // The filter's intake reads them so (the nearest values its image
  // levels keep), rather than let one spread over the picture.
  return "note: the input holds " + std::to_string(count) + (count == 1 ? " sample" : " samples") +
         " that " + (count == 1 ? "is" : "are") +
         " not a finite number (NaN or infinity); the filter reads NaN and -infinity as 0 and +infinity as 65535";
}

}  // namespace gyhost
